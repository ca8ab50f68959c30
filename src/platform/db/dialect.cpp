/*
 * Rewrites SQL meant for the embedded SQLite engine into the server's dialect, and turns value
 * lists into array literals. The translation is one pass from left to right, in which each branch
 * of the loop takes a piece of the input, appends its translation to `t` and advances `i`.
 * Parenthesis depth and a stack of open sort lists travel along, so that a null-order rule can
 * still be inserted behind a term already copied. The first words of the statement are kept aside
 * and give its kind and table at the end.
 */
#include "platform/db/dialect.h"

namespace velmo::db {

namespace {
// Code units above 0x7f count as letters, surrogate halves included, so names outside ASCII stay
// in one piece.
bool identStart(QChar c) { return c.isLetter() || c == '_' || c.unicode() > 0x7f; }
bool identPart(QChar c) { return identStart(c) || c.isDigit() || c == '$'; }
bool is(const QString& w, const char* word) { return w.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; }

// Words that end a sort list at its own level of parentheses.
bool endsSortList(const QString& w) {
    // The words rows, range and groups start a window frame, which can follow ORDER BY inside OVER
    // (...). The caller asks only at the list's own depth, so a LIMIT in a nested subquery leaves
    // the outer list open.
    for (const char* e : {"limit", "offset", "for", "fetch", "rows", "range", "groups", "union", "except",
                          "intersect", "window", "returning", "where", "from"})
        if (is(w, e)) return true;
    return false;
}

// A sort list being copied (ORDER BY terms, or an index's columns): the
// embedded file puts nulls first in ascending and last in descending order,
// the server the other way round, so each term without its own NULLS gets the
// file's rule written out.
struct SortList {
    int depth = 0;              // parentheses around its terms
    qsizetype termEnd = -1;     // where the current term's last token ends in the output; -1: no token yet
    bool descending = false;
    bool nulls = false;         // the term says where its nulls go
};
} // namespace

// For example, "where a like :q order by b desc, c" becomes "where a ILIKE $1 order by b desc
// NULLS LAST, c NULLS FIRST".
ServerStatement translateForServer(const QString& sql) {
    ServerStatement out;
    QString t;
    t.reserve(sql.size() + 16);
    const qsizetype n = sql.size();
    QStringList words;           // the first few words and names, for the statement's kind
    QString previousWord;
    auto noteWord = [&](const QString& w) {
        // Three are enough for the longest form tested below, CREATE UNIQUE INDEX.
        if (words.size() < 3) words << w;
        previousWord = w;
    };
    int depth = 0;
    bool indexColumnsNext = false;   // CREATE INDEX ... ON name: its column list comes next
    std::vector<SortList> sorts;
    auto endTerm = [&](SortList& l) {
        if (l.termEnd >= 0 && !l.nulls) {
            const QLatin1String rule(l.descending ? " NULLS LAST" : " NULLS FIRST");
            // Goes where the term's last token ended, not at the end of `t`: text put behind a
            // "--" comment would become part of it. Ends of other lists at or beyond this point
            // move along, by 12 characters for " NULLS FIRST".
            t.insert(l.termEnd, rule);
            for (SortList& o : sorts)
                if (o.termEnd >= l.termEnd && &o != &l) o.termEnd += rule.size();
        }
        l.termEnd = -1;
        l.descending = l.nulls = false;
    };
    // After a token is copied: it belongs to the terms of every list it is inside.
    auto tokenCopied = [&] {
        for (SortList& l : sorts)
            if (depth >= l.depth) l.termEnd = t.size();
    };
    auto inTermsOfTop = [&] { return !sorts.empty() && sorts.back().depth == depth; };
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
            // Without a closing quote `j` equals `n`, and the rest of the text is copied.
            t += QStringView(sql).mid(i, qMin(j + 1, n) - i);
            tokenCopied();
            if (c == '"') noteWord(sql.mid(i + 1, j - i - 1));
            i = j + 1;
        } else if (c == '[') {
            qsizetype j = sql.indexOf(']', i + 1);
            if (j < 0) j = n;
            QString name = sql.mid(i + 1, j - i - 1);
            noteWord(name);
            name.replace('"', QStringLiteral("\"\""));
            // A quote inside the brackets is doubled: [a"b] becomes "a""b".
            t += '"' + name + '"';
            tokenCopied();
            i = j + 1;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            qsizetype j = sql.indexOf('\n', i);
            if (j < 0) j = n;
            // Comments skip tokenCopied, so a term still ends before them.
            t += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            t += QStringView(sql).mid(i, j - i);
            // Looks at both neighbours, so that neither colon of a cast such as x::int is taken
            // for a parameter.
            i = j;
        } else if (c == ':' && i + 1 < n && identPart(sql[i + 1]) && sql[i + 1] != '$' &&
                   (i == 0 || sql[i - 1] != ':')) {
            qsizetype j = i + 1;
            while (j < n && identPart(sql[j]) && sql[j] != '$') ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            qsizetype k = out.paramIndex.value(name, -1);
            // A repeated name keeps its first number: :x, :y, :x become $1, $2, $1, and `params`
            // holds x and y.
            if (k < 0) {
                k = out.params.size();
                out.params << name;
                out.paramIndex.insert(name, k);
            }
            t += '$' + QString::number(k + 1);
            tokenCopied();
            i = j;
        } else if (identStart(c)) {
            qsizetype j = i + 1;
            while (j < n && identPart(sql[j])) ++j;
            const QString w = sql.mid(i, j - i);
            i = j;
            // Judged before the word is copied, so in "order by a limit 5" the rule lands between
            // `a` and `limit`.
            if (inTermsOfTop()) {
                SortList& l = sorts.back();
                if (endsSortList(w)) {
                    endTerm(l);
                    sorts.pop_back();
                } else if (is(w, "desc") || is(w, "asc")) {
                    l.descending = is(w, "desc");
                } else if (is(w, "nulls")) {
                    l.nulls = true;
                }
            }
            bool opensSort = false;
            if (is(w, "by") && is(previousWord, "order")) opensSort = true;
            if (is(w, "on") && words.size() >= 2 && is(words[0], "create") &&
                (is(words[1], "index") || (words.size() >= 3 && is(words[1], "unique") && is(words[2], "index"))))
                indexColumnsNext = true;
            // SQLite's LIKE ignores ASCII case by default, which ILIKE preserves on the server.
            if (is(w, "like")) {
                t += QLatin1String("ILIKE");
            } else if (previousWord.compare(QLatin1String("begin"), Qt::CaseInsensitive) == 0 &&
                       (w.compare(QLatin1String("immediate"), Qt::CaseInsensitive) == 0 ||
                        w.compare(QLatin1String("deferred"), Qt::CaseInsensitive) == 0 ||
                        w.compare(QLatin1String("exclusive"), Qt::CaseInsensitive) == 0)) {
                // The server's BEGIN has no lock modes; rows are locked where they are decided on.
            } else {
                t += w;
            }
            // BY is not part of a term: the new list starts without a token, at the depth where
            // its terms will stand.
            if (!opensSort) tokenCopied();
            else sorts.push_back({depth});
            noteWord(w);
        } else {
            if (c == ';') {
                while (!sorts.empty()) { endTerm(sorts.back()); sorts.pop_back(); }
                words.clear();
                previousWord.clear();
                indexColumnsNext = false;
            } else if (c == ',' && inTermsOfTop()) {
                endTerm(sorts.back());
            } else if (c == ')') {
                // Ended before the parenthesis is copied, so "over (order by x)" becomes "over
                // (order by x NULLS FIRST)".
                while (!sorts.empty() && sorts.back().depth >= depth) { endTerm(sorts.back()); sorts.pop_back(); }
                --depth;
            }
            t += c;
            if (c == '(') {
                ++depth;
                // In "create index i on t(a, b desc)" this parenthesis opens the list, which
                // becomes (a NULLS FIRST, b desc NULLS LAST).
                if (indexColumnsNext && depth == 1) {
                    sorts.push_back({depth});
                    indexColumnsNext = false;
                }
            } else if (!c.isSpace() && c != ';' && c != ',') {
                tokenCopied();
            }
            ++i;
        }
    }
    while (!sorts.empty()) { endTerm(sorts.back()); sorts.pop_back(); }
    // Just these leading forms are recognised; a statement that begins with WITH leaves `select`
    // false and names no table.
    if (!words.isEmpty()) {
        out.select = words[0].compare(QLatin1String("select"), Qt::CaseInsensitive) == 0;
        if (words.size() >= 3 && words[0].compare(QLatin1String("insert"), Qt::CaseInsensitive) == 0 &&
            words[1].compare(QLatin1String("into"), Qt::CaseInsensitive) == 0)
            out.insertTable = words[2];
        if (words.size() >= 3 && is(words[0], "delete") && is(words[1], "from")) out.changedTable = words[2];
        if (words.size() >= 2 && is(words[0], "update")) out.changedTable = words[1];
    }
    out.text = t.toUtf8();
    return out;
}

// Values are quoted, so a comma, a brace or the text NULL stays data, while a real null is written
// bare. The values 7, null and a"b give {"7",NULL,"a\"b"}; an empty list gives {}.
QString serverArray(const QVariantList& values) {
    QString out;
    out.reserve(values.size() * 24 + 2);
    out += '{';
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        const QVariant& v = values[i];
        if (!v.isValid() || v.isNull()) {
            out += QLatin1String("NULL");
            continue;
        }
        out += '"';
        for (const QChar c : v.toString()) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    out += '}';
    return out;
}

} // namespace velmo::db
