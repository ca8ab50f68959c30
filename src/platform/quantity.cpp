/*
 * Converts decimals between text, stored values and whole micro-units, and does the rounding and
 * pricing arithmetic on those integers. Text is parsed digit by digit without passing through a
 * double; a double appears just where a stored value is read. Sums, differences and line amounts
 * go through the checked helpers and report overflow as nullopt. Rounding is half-even in both
 * quantities and amounts, so the two agree on ties.
 */
#include "platform/quantity.h"

#include "platform/checked.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmo {

namespace {
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

int64_t pow10(int n) {
    int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}
} // namespace

std::optional<Quantity> Quantity::parse(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return Quantity();
    bool neg = false;
    if (t.startsWith('-')) {
        neg = true;
        t.remove(0, 1);
    }
    const int dot = t.indexOf('.');
    const QString whole = dot < 0 ? t : t.left(dot);
    const QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    if (whole.isEmpty() && frac.isEmpty()) return std::nullopt;   // "-", ".", "-."
    if (frac.size() > 6) return std::nullopt;
    for (QChar c : whole + frac)
        if (c < '0' || c > '9') return std::nullopt;               // "1-2", "1.2.3"
    // This is 9223372036853, one unit below the largest whole part, so w * kUnit + f cannot
    // overflow whatever the fraction. Testing after each digit also keeps w * 10 in range for long
    // input.
    const int64_t maxWhole = kMax / kUnit - 1;
    int64_t w = 0;
    for (QChar c : whole) {
        w = w * 10 + (c.unicode() - '0');
        if (w > maxWhole) return std::nullopt;
    }
    int64_t f = 0;
    // Missing places count as zeros, so ".5" gives 500000 and ".05" gives 50000.
    for (int i = 0; i < 6; ++i) f = f * 10 + (i < frac.size() ? frac[i].unicode() - '0' : 0);
    const int64_t v = w * kUnit + f;
    return fromMicros(neg ? -v : v);
}

Quantity Quantity::fromStored(const QVariant& v) {
    if (v.isNull()) return Quantity();
    // Integers skip the double, which cannot hold every 64-bit value exactly.
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return whole(v.toLongLong());
    const double d = v.toDouble();
    if (!std::isfinite(d)) return Quantity();
    return fromMicros(static_cast<int64_t>(std::llround(d * double(kUnit))));
}

QString Quantity::toString() const {
    const bool neg = micros_ < 0;
    // Negating the smallest int64 would overflow, so one is added before the sign change and given
    // back in unsigned arithmetic.
    const uint64_t a = neg ? uint64_t(-(micros_ + 1)) + 1 : uint64_t(micros_);
    QString s = QString::number(a / uint64_t(kUnit));
    if (const uint64_t f = a % uint64_t(kUnit)) {
        // Leading zeros hold the place value: 1.05 leaves f = 50000, padded to "050000" and
        // trimmed to "05".
        QString frac = QStringLiteral("%1").arg(f, 6, 10, QChar('0'));
        while (frac.endsWith('0')) frac.chop(1);
        s += '.' + frac;
    }
    return neg ? '-' + s : s;
}

Quantity Quantity::rounded(int decimals) const {
    if (decimals >= 6) return *this;
    if (decimals < 0) decimals = 0;
    const int64_t step = pow10(6 - decimals);
    // For 2.345 at two places the step is 10000; 234.5 steps tie to the even 234, giving 2.34.
    return fromMicros(checked::divRoundHalfEven(micros_, step) * step);
}

QString Quantity::toFixed(int decimals) const {
    decimals = std::clamp(decimals, 0, 6);
    // The sign is taken after rounding, so -0.004 at two places prints "0.00" without a minus.
    const int64_t r = rounded(decimals).micros_;
    const bool neg = r < 0;
    const uint64_t a = neg ? uint64_t(-(r + 1)) + 1 : uint64_t(r);
    QString s = QString::number(a / uint64_t(kUnit));
    if (decimals > 0) {
        const uint64_t f = (a % uint64_t(kUnit)) / uint64_t(pow10(6 - decimals));
        s += '.' + QStringLiteral("%1").arg(f, decimals, 10, QChar('0'));
    }
    return neg ? '-' + s : s;
}

std::optional<Quantity> Quantity::add(Quantity a, Quantity b) {
    const auto r = checked::add(a.micros_, b.micros_);
    if (!r) return std::nullopt;
    return fromMicros(*r);
}

std::optional<Quantity> Quantity::sub(Quantity a, Quantity b) {
    const auto r = checked::sub(a.micros_, b.micros_);
    if (!r) return std::nullopt;
    return fromMicros(*r);
}

// Example: 10.00 × 1.5 × 0.85 is 1000 × 1500000 × 850000 / 10^12 = 1275 cents, rounded once at the
// end.
std::optional<Money> lineAmount(Money price, Quantity quantity, Quantity rate) {
    // cents × micros × micros in 128 bits; the 10^12 divisor brings it back to cents.
    const auto cents = checked::mulDivRoundHalfEven(price.cents(), quantity.micros(), rate.micros(),
                                                    Quantity::kUnit * Quantity::kUnit);
    if (!cents) return std::nullopt;
    return Money::fromCents(*cents);
}

int64_t pointsOf(Money total, Money rate) {
    // This also keeps a zero rate away from the division.
    if (rate.cents() <= 0) return 0;
    return total.cents() / rate.cents();   // C++ division truncates toward zero
}

} // namespace velmo
