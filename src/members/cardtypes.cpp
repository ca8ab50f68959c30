/*
 * Saves and deletes card types and holds the text rules of the editor's boxes. saveCardType trims
 * the form, applies those same rules, converts the texts to numbers and writes the row together
 * with its log entry; deleteCardType removes a row and logs it. Both work in one transaction whose
 * commit is the last step, so each refusal after it is opened returns with nothing committed.
 */
#include "members/cardtypes.h"

#include "data/auditlog.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <limits>

namespace velmo::members {

namespace {

CardTypeOutcome refuse(const QString& text, CardTypeField f, bool business = false) {
    return CardTypeOutcome::refused(text, business ? Icon::Warning : Icon::Error, f);
}

// Whole numbers as the boxes hold them: digits only, within the 32-bit range
// every later sum and product is computed from.
std::optional<qint64> readCount(const QString& text) {
    // toInt reports overflow as a failure, so "2147483648" is refused rather than wrapped; "-1"
    // converts but falls to the sign test.
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < 0) return std::nullopt;
    return v;
}

// Values above 1 are accepted here; the limit is applied by discountBoxLeft and again in
// saveCardType.
std::optional<double> readDiscount(const QString& text) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || v < 0) return std::nullopt;
    return v;
}

} // namespace

QString notANumberText(const QString& text) { return QStringLiteral("“%1”不是有效的数值！").arg(text); }

// Only a truly empty text is replaced. A box holding just blanks stays as it is and is refused
// when it is read as a number.
QString countBoxLeft(const QString& text) { return text.isEmpty() ? QStringLiteral("0") : text; }

QString discountBoxLeft(const QString& text) {
    if (text.isEmpty()) return QStringLiteral("1");
    bool ok = false;
    const double v = text.toDouble(&ok);
    // Text that cannot be read is passed on unchanged so that the refusal can quote it. "1.5"
    // becomes "1.00", while "0.85" stays.
    if (ok && v > 1) return QStringLiteral("1.00");
    return text;
}

// Monday and Wednesday alone give "1010000".
QString weekdayMask(const std::array<bool, 7>& days) {
    QString m;
    for (bool d : days) m += d ? QLatin1Char('1') : QLatin1Char('0');
    return m;
}

std::array<bool, 7> weekdaysOf(const QString& mask) {
    std::array<bool, 7> d{};
    // A mask that is too short leaves the remaining days off, and any character other than "1"
    // counts as off: "11" switches on Monday and Tuesday only.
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
        if (data::cardTypeCodeTaken(c, code)) return refuse(kCodeExists, CardTypeField::Code, true);
        if (data::cardTypeNameTaken(c, name)) return refuse(kNameExists, CardTypeField::Name, true);
    }

    // The box rules are applied again here, so the defaults hold even for a box that was never
    // left. A refusal quotes the text after its rule, not the raw entry.
    const QString visitsText = countBoxLeft(form.visits);
    const QString daysText = countBoxLeft(form.days);
    const QString pointsText = countBoxLeft(form.points);
    const QString discountText = discountBoxLeft(form.discount);
    const auto visits = readCount(visitsText);
    if (!visits) return refuse(notANumberText(visitsText), CardTypeField::Visits);
    const auto days = readCount(daysText);
    if (!days) return refuse(notANumberText(daysText), CardTypeField::Days);
    const QString priceText = form.price.trimmed();
    // The price has no box rule, so its blank case is handled here as zero. An unreadable price
    // leaves the optional empty, and a negative one is refused with the same text.
    const auto price = priceText.isEmpty() ? std::optional<Money>(Money()) : Money::parse(priceText);
    if (!price || price->cents() < 0) return refuse(notANumberText(form.price), CardTypeField::Price);
    auto discount = readDiscount(discountText);
    if (!discount) return refuse(notANumberText(discountText), CardTypeField::Discount);
    if (*discount > 1) discount = 1.0;
    const auto points = readCount(pointsText);
    if (!points) return refuse(notANumberText(pointsText), CardTypeField::Points);

    // Kind 0 is no window, 1 uses the two times and 2 uses the weekday mask. The texts of the
    // kinds not chosen stay empty, so a changed choice does not carry old values along.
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

    CardType t;
    t.id = id;
    t.code = code;
    t.name = name;
    t.visits = *visits;
    t.days = *days;
    t.price = *price;
    t.discount = *discount;
    t.hasWindow = form.useWindow;
    t.windowKind = kind;
    t.time1 = t1;
    t.time2 = t2;
    t.time3 = t3;
    t.points = *points;
    const bool adding = mode == EditMode::Add;
    const QString typeTable = QStringLiteral("会员卡类型");
    // The snapshot has to be taken before the update, or the log would show the new values as the
    // old ones. A new row has no earlier state.
    const QVariantMap before = adding ? QVariantMap() : data::rowSnapshot(c, typeTable, QStringLiteral("编号"), id);
    const qint64 newId = adding ? data::insertCardType(c, t) : 0;
    const int changed = adding ? 1 : data::updateCardType(c, t);
    // The row was deleted meanwhile: say so instead of closing as if saved.
    if (mode == EditMode::Modify && changed == 0) return refuse(kTypeGone, CardTypeField::None, true);
    data::logRowChange(c, data::logcat::kSettings, name, adding ? QStringLiteral("增加会员卡类型") : QStringLiteral("修改会员卡类型"),
                       before, data::rowSnapshot(c, typeTable, QStringLiteral("编号"), adding ? newId : id));
    tx.commit();
    return CardTypeOutcome::ok(adding ? newId : id);
}

CardTypeOutcome deleteCardType(db::Connection& c, qint64 id) {
    db::Transaction tx(c);
    // The row is read before it is removed because members refer to a type by its name, which the
    // check for use needs, and because the log text quotes its fields.
    const auto t = cardTypeById(c, id);
    if (!t) return refuse(kTypeGone, CardTypeField::None, true);
    if (cardTypeInUse(c, t->name)) return refuse(kTypeInUse, CardTypeField::None, true);
    data::removeCardType(c, id);
    data::logOperation(c, data::logcat::kSettings, t->name,
                       QStringLiteral("删除会员卡类型 %1（类型编号 %2，售价 %3，有效次数 %4，有效天数 %5）")
                           .arg(t->name, t->code, t->price.toString()).arg(t->visits).arg(t->days));
    tx.commit();
    return CardTypeOutcome::ok(id);
}

} // namespace velmo::members
