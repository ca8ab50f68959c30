#include "members/cardtypes.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <limits>

namespace velmo::members {

namespace {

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

std::optional<CardType> readOne(db::Connection& c, const QString& sql, const QString& param, const QVariant& v) {
    db::Query q(c, sql);
    q.bind(param, v);
    if (!q.next()) return std::nullopt;
    return readRow(q);
}

bool exists(db::Connection& c, const QString& column, const QString& value) {
    return db::Query::scalar(c, "select count(*) from [会员卡类型] where [" + column + "]=:v", {{"v", value}})
               .toLongLong() > 0;
}

CardTypeOutcome refuse(const QString& text, CardTypeField f, bool business = false) {
    CardTypeOutcome o;
    o.message = text;
    o.field = f;
    o.business = business;
    return o;
}

// Whole numbers as the boxes hold them: digits only, within the 32-bit range
// every later sum and product is computed from.
std::optional<qint64> readCount(const QString& text) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < 0) return std::nullopt;
    return v;
}

std::optional<double> readDiscount(const QString& text) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || v < 0) return std::nullopt;
    return v;
}

} // namespace

QString notANumberText(const QString& text) { return QStringLiteral("“%1”不是有效的数值！").arg(text); }

std::optional<CardType> findCardType(db::Connection& c, const QString& name) {
    return readOne(c, "select * from [会员卡类型] where [类型名称]=:lxmc", "lxmc", name);
}

std::optional<CardType> cardTypeById(db::Connection& c, qint64 id) {
    return readOne(c, "select * from [会员卡类型] where [编号]=:bh", "bh", id);
}

QString countBoxLeft(const QString& text) { return text.isEmpty() ? QStringLiteral("0") : text; }

QString discountBoxLeft(const QString& text) {
    if (text.isEmpty()) return QStringLiteral("1");
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (ok && v > 1) return QStringLiteral("1.00");
    return text;
}

QString weekdayMask(const std::array<bool, 7>& days) {
    QString m;
    for (bool d : days) m += d ? QLatin1Char('1') : QLatin1Char('0');
    return m;
}

std::array<bool, 7> weekdaysOf(const QString& mask) {
    std::array<bool, 7> d{};
    for (int i = 0; i < 7; ++i) d[i] = i < mask.size() && mask[i] == QLatin1Char('1');
    return d;
}

CardTypeOutcome saveCardType(db::Connection& c, const CardTypeForm& form, EditMode mode, qint64 id) {
    const QString code = form.code.trimmed();
    const QString name = form.name.trimmed();
    if (code.isEmpty()) return refuse(kCodeEmpty, CardTypeField::Code);
    if (name.isEmpty()) return refuse(kNameEmpty, CardTypeField::Name);

    // The duplicate check and the insert stand or fall together.
    db::Transaction tx(c);
    if (mode == EditMode::Add) {
        if (exists(c, "类型编号", code)) return refuse(kCodeExists, CardTypeField::Code, true);
        if (exists(c, "类型名称", name)) return refuse(kNameExists, CardTypeField::Name, true);
    }

    const QString visitsText = countBoxLeft(form.visits);
    const QString daysText = countBoxLeft(form.days);
    const QString pointsText = countBoxLeft(form.points);
    const QString discountText = discountBoxLeft(form.discount);
    const auto visits = readCount(visitsText);
    if (!visits) return refuse(notANumberText(visitsText), CardTypeField::Visits);
    const auto days = readCount(daysText);
    if (!days) return refuse(notANumberText(daysText), CardTypeField::Days);
    const QString priceText = form.price.trimmed();
    const auto price = priceText.isEmpty() ? std::optional<Money>(Money()) : Money::parse(priceText);
    if (!price || price->cents() < 0) return refuse(notANumberText(form.price), CardTypeField::Price);
    auto discount = readDiscount(discountText);
    if (!discount) return refuse(notANumberText(discountText), CardTypeField::Discount);
    if (*discount > 1) discount = 1.0;
    const auto points = readCount(pointsText);
    if (!points) return refuse(notANumberText(pointsText), CardTypeField::Points);

    int kind = 0;
    QString t1, t2, t3;
    if (form.useWindow) {
        if (form.daily) {
            kind = 1;
            t1 = form.time1;
            t2 = form.time2;
        } else {
            kind = 2;
            t3 = weekdayMask(form.weekdays);
        }
    }

    db::Query q(c);
    if (mode == EditMode::Add)
        q.setSql("insert into [会员卡类型] ([类型编号],[类型名称],[有效次数],[有效天数],[售价],[折扣率],"
                 "[是否有时间段],[时间段类型],[时间1],[时间2],[时间3],[办卡积分]) "
                 "values(:lxbh,:lxmc,:yxcs,:yxts,:sj,:zkl,:sjd,:sjdlx,:sj1,:sj2,:sj3,:bkjf)");
    else
        q.setSql("update [会员卡类型] set [类型编号]=:lxbh,[类型名称]=:lxmc,[有效次数]=:yxcs,[有效天数]=:yxts,"
                 "[售价]=:sj,[折扣率]=:zkl,[是否有时间段]=:sjd,[时间段类型]=:sjdlx,[时间1]=:sj1,[时间2]=:sj2,"
                 "[时间3]=:sj3,[办卡积分]=:bkjf where [编号]=:bh");
    q.bind("lxbh", code).bind("lxmc", name).bind("yxcs", *visits).bind("yxts", *days);
    q.bind("sj", *price).bind("zkl", *discount).bind("sjd", form.useWindow).bind("sjdlx", kind);
    q.bind("sj1", t1).bind("sj2", t2).bind("sj3", t3).bind("bkjf", *points);
    if (mode == EditMode::Modify) q.bind("bh", id);
    const int changed = q.exec();
    // The row was deleted meanwhile: say so instead of closing as if saved.
    if (mode == EditMode::Modify && changed == 0) return refuse(kTypeGone, CardTypeField::None, true);
    CardTypeOutcome o;
    o.ok = true;
    o.id = mode == EditMode::Add ? c.lastInsertId() : id;
    tx.commit();
    return o;
}

bool cardTypeInUse(db::Connection& c, const QString& name) {
    return db::Query::scalar(c, "select count(*) from [会员信息] where [会员类型]=:hylx", {{"hylx", name}})
               .toLongLong() > 0;
}

CardTypeOutcome deleteCardType(db::Connection& c, qint64 id) {
    db::Transaction tx(c);
    const auto t = cardTypeById(c, id);
    if (!t) return refuse(kTypeGone, CardTypeField::None, true);
    if (cardTypeInUse(c, t->name)) return refuse(kTypeInUse, CardTypeField::None, true);
    db::Query::run(c, "delete from [会员卡类型] where [编号]=:bh", {{"bh", id}});
    tx.commit();
    CardTypeOutcome o;
    o.ok = true;
    o.id = id;
    return o;
}

} // namespace velmo::members
