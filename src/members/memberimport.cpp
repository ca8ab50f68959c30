/*
 * Imports members from CSV text in two steps. planImport parses the text, matches the headings to
 * the schema's columns, checks each data row and sorts it into accepted or refused with a reason,
 * reading the database but writing nothing. runImport then inserts the accepted lines and a log
 * entry in one transaction. The password column is left out on both sides: memberFileColumns does
 * not list it and planImport skips its heading.
 */
#include "members/memberimport.h"

#include "data/auditlog.h"

#include "data/cardtype.h"
#include "data/schema.h"
#include "data/words.h"
#include "members/enrolment.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/money.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QTime>
#include <optional>

namespace velmo::members {

// Walks the text one character at a time. Commas and line breaks inside quotes belong to the cell;
// outside them they end the cell or the row. The rows may differ in length, which planImport
// allows for.
std::vector<QStringList> parseCsv(const QString& input) {
    QString text = input;
    // A leading byte order mark would otherwise become part of the first heading, which would then
    // match no column.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    std::vector<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false, wasQuoted = false, any = false;
    // Drops an apostrophe that stands before =, +, - or @, quoted or not: '-5 becomes -5, while
    // 'abc keeps its apostrophe.
    auto endCell = [&] {
        if (!wasQuoted && cell.size() > 1 && cell[0] == '\'' && QStringLiteral("=+-@").contains(cell[1]))
            cell.remove(0, 1);
        if (wasQuoted && cell.size() > 1 && cell[0] == '\'' && QStringLiteral("=+-@").contains(cell[1]))
            cell.remove(0, 1);
        row << cell;
        cell.clear();
        wasQuoted = false;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        any = true;
        if (quoted) {
            if (ch == '"') {
                // A doubled quote inside quotes is one literal quote, so "a""b" reads as a"b; a
                // single one ends the quoted part.
                if (i + 1 < text.size() && text[i + 1] == '"') { cell += '"'; ++i; }
                else quoted = false;
            } else cell += ch;
        } else if (ch == '"') {
            quoted = wasQuoted = true;
        } else if (ch == ',') {
            endCell();
        } else if (ch == '\r' || ch == '\n') {
            // CR LF counts as one line break; without the skip each such line would be followed by
            // an empty row.
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endCell();
            rows.push_back(row);
            row.clear();
            any = false;
        } else cell += ch;
    }
    // Picks up a last line that has no line break. After a final line break any is false, so no
    // extra row is added.
    if (any) {
        endCell();
        rows.push_back(row);
    }
    return rows;
}

QStringList memberFileColumns() {
    QStringList out;
    for (const auto& col : data::findTable(QStringLiteral("会员信息"))->columns)
        if (col.name != QStringLiteral("会员密码")) out << col.name;
    return out;
}

namespace {

const QString kState = QStringLiteral("会员状态");
const QString kBirthday = QStringLiteral("会员生日");
const QString kCountLimited = QStringLiteral("次数有效");
const QString kBalance = QStringLiteral("卡内余额");

// "yyyy-MM-dd", also with a time of day as older rows hold it; the day is kept.
std::optional<QDate> readDay(const QString& v) {
    // Accepts "2024-03-05", "2024-03-05 08:30" and "2024-03-05 08:30:15". Anything else after the
    // tenth character refuses the value instead of being cut off.
    const QDate d = QDate::fromString(v.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) return std::nullopt;
    if (v.size() == 10) return d;
    const QString rest = v.mid(10);
    if (QTime::fromString(rest, QStringLiteral(" hh:mm:ss")).isValid() ||
        QTime::fromString(rest, QStringLiteral(" hh:mm")).isValid())
        return d;
    return std::nullopt;
}

// "mm-dd" as the enrolment dialog writes it; empty is no birthday.
std::optional<QString> readBirthday(const QString& v) {
    if (v.isEmpty()) return birthdayText(0, 0);
    if (v.size() != 5 || v[2] != '-') return std::nullopt;
    // Checked digit by digit because toInt also takes a sign: "+3-05" would otherwise pass as
    // March 5.
    for (int i : {0, 1, 3, 4})
        if (v[i] < '0' || v[i] > '9') return std::nullopt;
    const int month = v.left(2).toInt(), day = v.mid(3).toInt();
    if (!isBirthday(month, day)) return std::nullopt;
    return v;
}

// The value of one cell for its column, or the reason the line is refused.
struct Cell {
    QVariant value;
    QString reason;
};

// The state and the birthday are recognised by name, ahead of the general rules by column type. An
// empty reason means the cell is accepted, even when the value is empty too, as for a blank date.
Cell readCell(const data::Column& col, const QString& v) {
    using T = data::ColumnType;
    const QString& name = col.name;
    if (name == kState) {
        if (v.isEmpty()) return {data::words::kMemberUsable, {}};
        if (v != data::words::kMemberUsable && v != data::words::kMemberDisabled)
            return {{}, name + QStringLiteral("只能是“可用”或“禁用”")};
        return {v, {}};
    }
    if (name == kBirthday) {
        const auto b = readBirthday(v);
        if (!b) return {{}, name + QStringLiteral("不是有效的生日（月-日，如03-05）")};
        return {*b, {}};
    }
    switch (col.type) {
    case T::Date:
    case T::DateTime: {
        if (v.isEmpty()) return {};
        const auto d = readDay(v);
        if (!d) return {{}, name + QStringLiteral("不是有效的日期")};
        return {*d, {}};
    }
    case T::Money: {
        const auto m = Money::parse(v.isEmpty() ? QStringLiteral("0") : v);
        if (!m) return {{}, name + QStringLiteral("不是有效的金额")};
        // A third decimal would be rounded away unseen: the file is wrong.
        if (const int dot = v.indexOf('.'); dot >= 0 && v.size() - dot - 1 > 2)
            return {{}, name + QStringLiteral("不能超过两位小数")};
        // The sign is checked for the balance alone; other money columns are not tested here.
        if (name == kBalance && m->cents() < 0) return {{}, name + QStringLiteral("不能为负数")};
        return {QVariant::fromValue(*m), {}};
    }
    case T::Integer: {
        // Starts true because a blank cell skips toLongLong and counts as a valid 0.
        bool ok = true;
        const qint64 n = v.isEmpty() ? 0 : v.toLongLong(&ok);
        if (!ok) return {{}, name + QStringLiteral("不是有效的整数")};
        return {n, {}};
    }
    case T::Bool: {
        const QString l = v.toLower();
        if (l.isEmpty() || l == "0" || l == "false" || l == QStringLiteral("否")) return {false, {}};
        if (l == "1" || l == "true" || l == QStringLiteral("是")) return {true, {}};
        return {{}, name + QStringLiteral("不是有效的是否值")};
    }
    default: return {v, {}};
    }
}

} // namespace

ImportPlan planImport(db::Connection& c, const QString& csvText) {
    ImportPlan plan;
    const auto rows = parseCsv(csvText);
    if (rows.empty()) {
        plan.error = QStringLiteral("文件中没有数据！");
        return plan;
    }
    const data::Table* table = data::findTable(QStringLiteral("会员信息"));
    std::vector<std::pair<int, const data::Column*>> cols;
    const QStringList& head = rows[0];
    for (int i = 0; i < head.size(); ++i) {
        const QString name = head[i].trimmed();
        if (name == QStringLiteral("会员密码")) continue;
        // Keeps the cell's position in the file with its column, so the file may order its columns
        // freely. Headings that match no column are ignored.
        for (const auto& col : table->columns)
            if (col.name == name) cols.push_back({i, &col});
    }
    auto has = [&](const QString& n) {
        for (const auto& [i, col] : cols) if (col->name == n) return true;
        return false;
    };
    if (!has(QStringLiteral("会员卡号")) || !has(QStringLiteral("会员类型"))) {
        plan.error = QStringLiteral("文件中没有会员卡号或会员类型列！");
        return plan;
    }
    // Whether a card counts visits, by type, for a file that does not say.
    QHash<QString, bool> types;
    for (const data::CardType& t : data::cardTypes(c)) types.insert(t.name, t.countLimited());
    QSet<QString> seen;
    for (size_t r = 1; r < rows.size(); ++r) {
        const QStringList& cells = rows[r];
        const int lineNo = static_cast<int>(r) + 1;
        if (cells.size() == 1 && cells[0].trimmed().isEmpty()) continue;
        ImportLine line;
        line.line = lineNo;
        QString reason;
        QSet<QString> given;   // columns with a value in this line
        for (const auto& [i, col] : cols) {
            // A row shorter than the heading reads as blank in its missing cells.
            const QString v = i < cells.size() ? cells[i].trimmed() : QString();
            Cell cell = readCell(*col, v);
            if (!cell.reason.isEmpty()) {
                reason = cell.reason;
                break;
            }
            // Remembers which cells held text. readCell turns a blank into a default such as
            // false, and the value alone could not tell that from a typed 0.
            if (!v.isEmpty()) given.insert(col->name);
            line.values.insert(col->name, cell.value);
        }
        line.card = line.values.value(QStringLiteral("会员卡号")).toString();
        line.name = line.values.value(QStringLiteral("会员姓名")).toString();
        const QString type = line.values.value(QStringLiteral("会员类型")).toString();
        // Runs only when every cell could be read, and the first failing test gives the reason.
        // The database is asked after the two tests that need no query.
        if (reason.isEmpty()) {
            if (line.card.isEmpty()) reason = QStringLiteral("会员卡号为空");
            else if (seen.contains(line.card)) reason = QStringLiteral("会员卡号在文件中重复");
            else if (db::Query::scalar(c, "select count(*) from [会员信息] where [会员卡号]=:k", {{"k", line.card}}).toInt() > 0)
                reason = QStringLiteral("会员卡号已存在");
            else if (!types.contains(type)) reason = QStringLiteral("会员类型不存在");
        }
        if (!reason.isEmpty()) {
            plan.refused.push_back({lineNo, reason});
            continue;
        }
        // What the file leaves out is what an enrolment would write.
        if (!given.contains(kState)) line.values.insert(kState, data::words::kMemberUsable);
        if (!given.contains(kBirthday)) line.values.insert(kBirthday, birthdayText(0, 0));
        // A blank or absent 次数有效 follows the card type, while a typed 否 stays false. The type is
        // known to be in the table, since unknown ones were refused above.
        if (!given.contains(kCountLimited)) line.values.insert(kCountLimited, types.value(type));
        seen.insert(line.card);
        plan.accepted.push_back(line);
    }
    return plan;
}

// The rows and the log entry share one transaction, and commit comes last, so neither is committed
// without the other. An empty plan still writes a log entry, for 0 members.
int runImport(db::Connection& c, const ImportPlan& plan) {
    db::Transaction tx(c);
    for (const ImportLine& line : plan.accepted) {
        QStringList names, params;
        QVariantMap p;
        int n = 0;
        for (auto it = line.values.begin(); it != line.values.end(); ++it) {
            // Column names cannot be bound, so they go into the statement text; they are the
            // schema's names chosen in planImport, not the file's headings. The values are bound
            // as p0, p1 and so on, starting again for each line.
            names << "[" + it.key() + "]";
            const QString param = QStringLiteral("p%1").arg(n++);
            params << ":" + param;
            p.insert(param, it.value());
        }
        db::Query::run(c, "insert into [会员信息] (" + names.join(',') + ") values(" + params.join(',') + ")", p);
    }
    // The cards named, up to a page of them: the rows themselves say the rest.
    QStringList cards;
    for (const ImportLine& line : plan.accepted) {
        if (cards.size() == 200) break;
        cards << line.card;
    }
    QString what = QStringLiteral("导入会员 %1 名：%2").arg(plan.accepted.size()).arg(cards.join(QStringLiteral("，")));
    // With 250 members the entry gives the full count, the first 200 card numbers and then 等.
    if (qsizetype(plan.accepted.size()) > cards.size()) what += QStringLiteral(" 等");
    data::logOperation(c, data::logcat::kEdit, QStringLiteral("会员信息"), what);
    tx.commit();
    return static_cast<int>(plan.accepted.size());
}

} // namespace velmo::members
