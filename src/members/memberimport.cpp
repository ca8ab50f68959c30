/*
 * Reads members from CSV text, checks them and inserts the accepted ones. parseCsv splits the text
 * into rows, planImport matches the header with the schema's columns and turns each row into typed
 * values or a refusal, and runImport writes the accepted lines. Planning only reads the database,
 * so a plan can be shown before anything is stored. runImport does not repeat the checks, so it
 * relies on the database not having changed in between.
 */
#include "members/memberimport.h"

#include "data/schema.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/money.h"

#include <QDate>
#include <QSet>

namespace velmo::members {

std::vector<QStringList> parseCsv(const QString& input) {
    QString text = input;
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    std::vector<QStringList> rows;
    QStringList row;
    QString cell;
    // quoted is true between quotes; wasQuoted remembers that the cell had them. any tells whether
    // text follows the last line break, so "a,b" with or without a final break gives one row.
    bool quoted = false, wasQuoted = false, any = false;
    // Drops a leading ' only before = + - or @: '-5 becomes -5, while 'abc stays.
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
                // Inside quotes a doubled quote is one character: "a""b" gives a"b. A single one
                // ends the quoted part. Commas and line breaks met here belong to the cell.
                if (i + 1 < text.size() && text[i + 1] == '"') { cell += '"'; ++i; }
                else quoted = false;
            } else cell += ch;
        } else if (ch == '"') {
            quoted = wasQuoted = true;
        } else if (ch == ',') {
            endCell();
        } else if (ch == '\r' || ch == '\n') {
            // CR LF is one break; without the skip, LF would add an empty row.
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endCell();
            rows.push_back(row);
            row.clear();
            any = false;
        } else cell += ch;
    }
    if (any) {
        endCell();
        rows.push_back(row);
    }
    return rows;
}

ImportPlan planImport(db::Connection& c, const QString& csvText) {
    ImportPlan plan;
    const auto rows = parseCsv(csvText);
    if (rows.empty()) {
        plan.error = QStringLiteral("文件中没有数据！");
        return plan;
    }
    const data::Table* table = data::findTable(QStringLiteral("会员信息"));
    // Pairs a cell position with its schema column, so the file may order its columns freely.
    std::vector<std::pair<int, const data::Column*>> cols;
    const QStringList& head = rows[0];
    for (int i = 0; i < head.size(); ++i) {
        const QString name = head[i].trimmed();
        if (name == QStringLiteral("会员密码")) continue;
        for (const auto& col : table->columns)
            if (col.name == name) cols.push_back({i, &col});
    }
    auto has = [&](const char* n) {
        for (const auto& [i, col] : cols) if (col->name == QString::fromUtf8(n)) return true;
        return false;
    };
    if (!has("会员卡号") || !has("会员类型")) {
        plan.error = QStringLiteral("文件中没有会员卡号或会员类型列！");
        return plan;
    }
    QSet<QString> types;
    {
        db::Query q(c, "select [类型名称] from [会员卡类型]");
        while (q.next()) types.insert(q.value(0).toString());
    }
    QSet<QString> seen;
    for (size_t r = 1; r < rows.size(); ++r) {
        const QStringList& cells = rows[r];
        // The header is row 1, so the first data row is 2. Blank rows are skipped but still
        // counted.
        const int lineNo = static_cast<int>(r) + 1;
        if (cells.size() == 1 && cells[0].trimmed().isEmpty()) continue;
        ImportLine line;
        line.line = lineNo;
        QString reason;
        for (const auto& [i, col] : cols) {
            // A row shorter than the header reads as empty in the missing cells.
            const QString v = i < cells.size() ? cells[i].trimmed() : QString();
            using T = data::ColumnType;
            QVariant value = v;
            switch (col->type) {
            case T::Date:
            case T::DateTime: {
                if (v.isEmpty()) { value = QVariant(); break; }
                // Only the day is kept. "2024-05-01 08:30" is accepted for a DateTime column as
                // 2024-05-01 but refused for a Date column, which must be exactly ten characters.
                // An empty cell is stored as null.
                const QDate d = QDate::fromString(v.left(10), QStringLiteral("yyyy-MM-dd"));
                if (!d.isValid() || (v.size() != 10 && col->type == T::Date)) reason = col->name + QStringLiteral("不是有效的日期");
                else value = d;
                break;
            }
            case T::Money: {
                const auto m = Money::parse(v.isEmpty() ? QStringLiteral("0") : v);
                if (!m) reason = col->name + QStringLiteral("不是有效的金额");
                else value = QVariant::fromValue(*m);
                break;
            }
            case T::Integer: {
                bool ok = true;
                // Empty counts as 0; "12.5" is refused.
                const qint64 n = v.isEmpty() ? 0 : v.toLongLong(&ok);
                if (!ok) reason = col->name + QStringLiteral("不是有效的整数");
                else value = n;
                break;
            }
            case T::Bool: {
                const QString l = v.toLower();
                if (l.isEmpty() || l == "0" || l == "false" || l == QStringLiteral("否")) value = false;
                else if (l == "1" || l == "true" || l == QStringLiteral("是")) value = true;
                else reason = col->name + QStringLiteral("不是有效的是否值");
                break;
            }
            default: break;
            }
            // The first bad cell ends the row and leaves values incomplete, so the checks below
            // run only when reason is still empty.
            if (!reason.isEmpty()) break;
            line.values.insert(col->name, value);
        }
        line.card = line.values.value(QStringLiteral("会员卡号")).toString();
        line.name = line.values.value(QStringLiteral("会员姓名")).toString();
        const QString type = line.values.value(QStringLiteral("会员类型")).toString();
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
        if (!line.values.contains(QStringLiteral("会员状态")) || line.values.value(QStringLiteral("会员状态")).toString().isEmpty())
            line.values.insert(QStringLiteral("会员状态"), QStringLiteral("可用"));
        // Only accepted cards are remembered, so a card refused on one row can still be accepted
        // on a later one.
        seen.insert(line.card);
        plan.accepted.push_back(line);
    }
    return plan;
}

int runImport(db::Connection& c, const ImportPlan& plan) {
    db::Transaction tx(c);
    for (const ImportLine& line : plan.accepted) {
        QStringList names, params;
        QVariantMap p;
        int n = 0;
        // Two values give "([a],[b]) values(:p0,:p1)". Column names cannot be bound, so they go
        // into the SQL text; planImport takes them from the schema, not from the file. Cell
        // contents are bound as parameters.
        for (auto it = line.values.begin(); it != line.values.end(); ++it) {
            names << "[" + it.key() + "]";
            const QString param = QStringLiteral("p%1").arg(n++);
            params << ":" + param;
            p.insert(param, it.value());
        }
        db::Query::run(c, "insert into [会员信息] (" + names.join(',') + ") values(" + params.join(',') + ")", p);
    }
    tx.commit();
    return static_cast<int>(plan.accepted.size());
}

} // namespace velmo::members
