/*
 * Reads and writes the card type table. The readers that return whole types pass each row through
 * readRow, and insert and update share bindRow, so a new column has to be added to both helpers
 * and both statements. Members refer to a type by its name, not by its key, which is why lookups
 * exist for both. Lists are sorted by the key, so they keep creation order.
 */
#include "data/cardtype.h"

#include "platform/db/query.h"

namespace velmo::data {

namespace {

// Fetches columns by name, so the query must select all of those used here; the callers do so with
// "select *".
CardType readRow(const db::Query& q) {
    CardType t;
    t.id = q.integer("编号");
    t.code = q.text("类型编号");
    t.name = q.text("类型名称");
    t.visits = q.integer("有效次数");
    t.days = q.integer("有效天数");
    t.price = q.money("售价");
    t.discount = q.real("折扣率");
    t.hasWindow = q.boolean("是否有时间段");
    t.windowKind = static_cast<int>(q.integer("时间段类型"));
    t.time1 = q.text("时间1");
    t.time2 = q.text("时间2");
    t.time3 = q.text("时间3");
    t.points = q.integer("办卡积分");
    return t;
}

// Runs a query with one parameter and returns its first row, or nullopt when there is none.
// Further rows are ignored, so the sort order of the SQL decides which duplicate wins.
std::optional<CardType> readOne(db::Connection& c, const QString& sql, const QString& param, const QVariant& v) {
    db::Query q(c, sql);
    q.bind(param, v);
    if (!q.next()) return std::nullopt;
    return readRow(q);
}

// The names bound here must match the placeholders in both the insert and the update. The key is
// left out because only the update has a :bh.
void bindRow(db::Query& q, const CardType& t) {
    q.bind("lxbh", t.code).bind("lxmc", t.name).bind("yxcs", t.visits).bind("yxts", t.days);
    q.bind("sj", t.price).bind("zkl", t.discount).bind("sjd", t.hasWindow).bind("sjdlx", t.windowKind);
    q.bind("sj1", t.time1).bind("sj2", t.time2).bind("sj3", t.time3).bind("bkjf", t.points);
}

} // namespace

std::optional<CardType> findCardType(db::Connection& c, const QString& name) {
    // The first created, should older data hold the same name twice.
    const db::Ahead read = findCardTypeRead(name);
    // The SQL comes from findCardTypeRead, so a read sent ahead and the one run here have the same
    // text and parameter name.
    return readOne(c, read.sql, "lxmc", name);
}

db::Ahead findCardTypeRead(const QString& name) {
    return {QStringLiteral("select * from [会员卡类型] where [类型名称]=:lxmc order by [编号]"), {{"lxmc", name}}};
}

std::optional<CardType> cardTypeById(db::Connection& c, qint64 id) {
    return readOne(c, "select * from [会员卡类型] where [编号]=:bh", "bh", id);
}

std::vector<CardType> cardTypes(db::Connection& c) {
    std::vector<CardType> all;
    db::Query q(c, "select * from [会员卡类型] order by [编号]");
    while (q.next()) all.push_back(readRow(q));
    return all;
}

QStringList cardTypeNames(db::Connection& c) {
    QStringList names;
    db::Query q(c, "select [类型名称] from [会员卡类型] order by [编号]");
    while (q.next()) names << q.text("类型名称");
    return names;
}

bool cardTypeCodeTaken(db::Connection& c, const QString& code) {
    // Counts every row with this code, including the one being edited; a caller checking an
    // unchanged code will get true.
    return db::Query::scalar(c, "select count(*) from [会员卡类型] where [类型编号]=:v", {{"v", code}}).toLongLong() > 0;
}

bool cardTypeNameTaken(db::Connection& c, const QString& name) {
    return db::Query::scalar(c, "select count(*) from [会员卡类型] where [类型名称]=:v", {{"v", name}}).toLongLong() > 0;
}

qint64 insertCardType(db::Connection& c, const CardType& t) {
    db::Query q(c, "insert into [会员卡类型] ([类型编号],[类型名称],[有效次数],[有效天数],[售价],[折扣率],"
                   "[是否有时间段],[时间段类型],[时间1],[时间2],[时间3],[办卡积分]) "
                   "values(:lxbh,:lxmc,:yxcs,:yxts,:sj,:zkl,:sjd,:sjdlx,:sj1,:sj2,:sj3,:bkjf)");
    bindRow(q, t);
    q.exec();
    // Asked on the same connection straight after the insert, since another insert in between
    // would change the answer.
    return c.lastInsertId();
}

// Touches the type table only. Members store the type's name, so a new name here does not alter
// what their rows say.
int updateCardType(db::Connection& c, const CardType& t) {
    db::Query q(c, "update [会员卡类型] set [类型编号]=:lxbh,[类型名称]=:lxmc,[有效次数]=:yxcs,[有效天数]=:yxts,"
                   "[售价]=:sj,[折扣率]=:zkl,[是否有时间段]=:sjd,[时间段类型]=:sjdlx,[时间1]=:sj1,[时间2]=:sj2,"
                   "[时间3]=:sj3,[办卡积分]=:bkjf where [编号]=:bh");
    bindRow(q, t);
    q.bind("bh", t.id);
    return q.exec();
}

int removeCardType(db::Connection& c, qint64 id) {
    return db::Query::run(c, "delete from [会员卡类型] where [编号]=:bh", {{"bh", id}});
}

// Takes the name, not the key, because that is what [会员信息].[会员类型] holds.
bool cardTypeInUse(db::Connection& c, const QString& name) {
    return db::Query::scalar(c, "select count(*) from [会员信息] where [会员类型]=:hylx", {{"hylx", name}})
               .toLongLong() > 0;
}

} // namespace velmo::data
