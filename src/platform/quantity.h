#pragma once
#include "platform/money.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace velmo {

// An exact decimal with six places, held as whole micro-units (1.5 =
// 1 500 000): stock, sold counts, line quantities and discount rates. Sums and
// differences never drift; the store keeps the nearest double of the exact
// value and every read rounds back to the micro-unit.
class Quantity {
public:
    static constexpr int64_t kUnit = 1000000;

    constexpr Quantity() = default;
    static constexpr Quantity fromMicros(int64_t m) { Quantity q; q.micros_ = m; return q; }
    static constexpr Quantity whole(int64_t n) { return fromMicros(n * kUnit); }

    // "2", "2.5", "-0.75", ".5", "3." (an empty text is 0). Nullopt for "-",
    // ".", "1-2", "1.2.3", letters, more than six decimals, or a value beyond
    // what 64-bit micro-units hold.
    static std::optional<Quantity> parse(const QString& text);
    // A stored value (REAL, INTEGER or text), rounded to the micro-unit; null is 0.
    static Quantity fromStored(const QVariant& v);

    constexpr int64_t micros() const { return micros_; }
    // What the store keeps: the exact value as a double.
    double toStored() const { return double(micros_) / double(kUnit); }
    QVariant toVariant() const { return QVariant(toStored()); }
    // Shortest form: 2, 2.5, -0.125.
    QString toString() const;
    // With exactly `decimals` places (0..6), rounded half-even: 0.85 → "0.85".
    QString toFixed(int decimals) const;
    // Rounded half-even to `decimals` places (0..6).
    Quantity rounded(int decimals) const;

    constexpr bool isZero() const { return micros_ == 0; }
    constexpr bool isNegative() const { return micros_ < 0; }
    constexpr Quantity operator-() const { return fromMicros(-micros_); }
    constexpr Quantity operator+(Quantity o) const { return fromMicros(micros_ + o.micros_); }
    constexpr Quantity operator-(Quantity o) const { return fromMicros(micros_ - o.micros_); }
    Quantity& operator+=(Quantity o) { micros_ += o.micros_; return *this; }
    Quantity& operator-=(Quantity o) { micros_ -= o.micros_; return *this; }
    constexpr auto operator<=>(const Quantity&) const = default;

    // a + b, a - b; nullopt when the result leaves 64 bits.
    static std::optional<Quantity> add(Quantity a, Quantity b);
    static std::optional<Quantity> sub(Quantity a, Quantity b);

private:
    int64_t micros_ = 0;
};

// price × quantity × rate rounded half-even to the cent, computed on the exact
// values; nullopt when the amount does not fit in 64-bit cents.
std::optional<Money> lineAmount(Money price, Quantity quantity, Quantity rate = Quantity::whole(1));

// Whole points of `total` at `rate` yuan per point, truncated toward zero (a
// −25 sale at 10 gives −2, as a return of 25 takes back 2); 0 when the rate
// is not above 0.
int64_t pointsOf(Money total, Money rate);

} // namespace velmo
