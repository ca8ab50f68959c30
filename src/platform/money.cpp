#include "platform/money.h"

#include "platform/checked.h"

#include <cmath>
#include <limits>

namespace velmo {


int64_t toMicros(double v) { return static_cast<int64_t>(std::llround(v * 1e6)); }

std::optional<Money> Money::parse(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool neg = false;
    if (t.startsWith('-')) { neg = true; t.remove(0, 1); }
    else if (t.startsWith('+')) t.remove(0, 1);
    if (t.isEmpty()) return std::nullopt;
    const int dot = t.indexOf('.');
    const QString whole = dot < 0 ? t : t.left(dot);
    const QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    if (whole.isEmpty() && frac.isEmpty()) return std::nullopt;
    for (QChar c : whole) if (!c.isDigit() || c.unicode() > 127) return std::nullopt;
    for (QChar c : frac) if (!c.isDigit() || c.unicode() > 127) return std::nullopt;
    if (whole.size() > 15) return std::nullopt;
    const int64_t units = whole.isEmpty() ? 0 : whole.toLongLong();
    // Keep every typed decimal, then round once to the cent. The whole units
    // give an even number of cents, so rounding the fraction alone half to
    // even rounds the whole amount the same way.
    int64_t scale = 1;
    int64_t fracVal = 0;
    for (int i = 0; i < frac.size() && i < 18; ++i) {
        fracVal = fracVal * 10 + (frac[i].unicode() - '0');
        scale *= 10;
    }
    const int64_t cents = units * 100 + checked::mulDivRoundHalfEven(fracVal, 100, scale).value_or(0);
    return fromCents(neg ? -cents : cents);
}

QString Money::toString() const {
    const int64_t a = cents_ < 0 ? -cents_ : cents_;
    return QStringLiteral("%1%2.%3")
        .arg(cents_ < 0 ? "-" : "")
        .arg(a / 100)
        .arg(a % 100, 2, 10, QChar('0'));
}

Money Money::times(double factor) const {
    // A product past the range keeps the largest amount rather than wrapping.
    return fromCents(checked::mulDivRoundHalfEven(cents_, toMicros(factor), 1000000)
                         .value_or(std::numeric_limits<int64_t>::max()));
}

Money Money::times(double a, double b) const {
    return fromCents(checked::mulDivRoundHalfEven(cents_, toMicros(a), toMicros(b), 1'000'000'000'000)
                         .value_or(std::numeric_limits<int64_t>::max()));
}

int64_t Money::floorDiv(Money unit) const {
    if (unit.cents_ <= 0) return 0;
    int64_t q = cents_ / unit.cents_;
    if (cents_ % unit.cents_ != 0 && cents_ < 0) --q;
    return q;
}

} // namespace velmo
