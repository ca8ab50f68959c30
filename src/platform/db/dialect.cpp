#include "platform/db/dialect.h"

namespace velmo::db {

namespace {
bool identStart(QChar c) { return c.isLetter() || c == '_' || c.unicode() > 0x7f; }
bool identPart(QChar c) { return identStart(c) || c.isDigit() || c == '$'; }
} // namespace

ServerStatement translateForServer(const QString& sql) {
    ServerStatement out;
    QString t;
    t.reserve(sql.size() + 16);
    const qsizetype n = sql.size();
    QStringList words;           // the first few words and names, for the statement's kind
    QString previousWord;
    auto noteWord = [&](const QString& w) {
        if (words.size() < 3) words << w;
        previousWord = w;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') {
            // A literal or a quoted name: copied whole, doubled quotes included.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            t += QStringView(sql).mid(i, qMin(j + 1, n) - i);
            if (c == '"') noteWord(sql.mid(i + 1, j - i - 1));
            i = j + 1;
        } else if (c == '[') {
            qsizetype j = sql.indexOf(']', i + 1);
            if (j < 0) j = n;
            QString name = sql.mid(i + 1, j - i - 1);
            noteWord(name);
            name.replace('"', QStringLiteral("\"\""));
            t += '"' + name + '"';
            i = j + 1;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            qsizetype j = sql.indexOf('\n', i);
            if (j < 0) j = n;
            t += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            t += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == ':' && i + 1 < n && identPart(sql[i + 1]) && sql[i + 1] != '$' &&
                   (i == 0 || sql[i - 1] != ':')) {
            qsizetype j = i + 1;
            while (j < n && identPart(sql[j]) && sql[j] != '$') ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            qsizetype k = out.paramIndex.value(name, -1);
            if (k < 0) {
                k = out.params.size();
                out.params << name;
                out.paramIndex.insert(name, k);
            }
            t += '$' + QString::number(k + 1);
            i = j;
        } else if (identStart(c)) {
            qsizetype j = i + 1;
            while (j < n && identPart(sql[j])) ++j;
            const QString w = sql.mid(i, j - i);
            i = j;
            if (w.compare(QLatin1String("like"), Qt::CaseInsensitive) == 0) {
                t += QLatin1String("ILIKE");
            } else if (previousWord.compare(QLatin1String("begin"), Qt::CaseInsensitive) == 0 &&
                       (w.compare(QLatin1String("immediate"), Qt::CaseInsensitive) == 0 ||
                        w.compare(QLatin1String("deferred"), Qt::CaseInsensitive) == 0 ||
                        w.compare(QLatin1String("exclusive"), Qt::CaseInsensitive) == 0)) {
                // The server's BEGIN has no lock modes; rows are locked where they are decided on.
            } else {
                t += w;
            }
            noteWord(w);
        } else {
            if (c == ';') { words.clear(); previousWord.clear(); }
            t += c;
            ++i;
        }
    }
    if (!words.isEmpty()) {
        out.select = words[0].compare(QLatin1String("select"), Qt::CaseInsensitive) == 0;
        if (words.size() >= 3 && words[0].compare(QLatin1String("insert"), Qt::CaseInsensitive) == 0 &&
            words[1].compare(QLatin1String("into"), Qt::CaseInsensitive) == 0)
            out.insertTable = words[2];
    }
    out.text = t.toUtf8();
    return out;
}

} // namespace velmo::db
