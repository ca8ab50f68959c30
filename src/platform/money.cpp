#include "platform/money.h"

#include <cmath>

namespace velmo {

int64_t divRoundHalfEven(__int128 num, __int128 den) {
    bool neg = (num < 0) != (den < 0);
    if (num < 0) num = -num;
    if (den < 0) den = -den;
    __int128 q = num / den;
    __int128 r = num % den;
    if (2 * r > den || (2 * r == den && (q & 1))) ++q;
    return static_cast<int64_t>(neg ? -q : q);
}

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
    __int128 units = whole.isEmpty() ? 0 : whole.toLongLong();
    // Keep every typed decimal, then round once to the cent.
    __int128 scale = 1;
    __int128 fracVal = 0;
    for (int i = 0; i < frac.size() && i < 18; ++i) {
        fracVal = fracVal * 10 + (frac[i].unicode() - '0');
        scale *= 10;
    }
    __int128 num = units * scale * 100 + fracVal * 100;
    int64_t cents = divRoundHalfEven(num, scale);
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
    return fromCents(divRoundHalfEven(static_cast<__int128>(cents_) * toMicros(factor), 1000000));
}

Money Money::times(double a, double b) const {
    __int128 num = static_cast<__int128>(cents_) * toMicros(a) * toMicros(b);
    return fromCents(divRoundHalfEven(num, static_cast<__int128>(1000000) * 1000000));
}

int64_t Money::floorDiv(Money unit) const {
    if (unit.cents_ <= 0) return 0;
    int64_t q = cents_ / unit.cents_;
    if (cents_ % unit.cents_ != 0 && cents_ < 0) --q;
    return q;
}

} // namespace velmo
