#pragma once
#include <QString>
#include <cstdint>
#include <optional>

namespace velmo {

// Money in whole cents. Shown "0.00"; never held in a double.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(int64_t c) { Money m; m.cents_ = c; return m; }
    static constexpr Money fromYuan(int64_t y) { return fromCents(y * 100); }

    // The largest amount parse() takes (15 whole digits): what a money box holds.
    static constexpr int64_t kLargestTypedCents = 99'999'999'999'999'999;
    // True when a money box can show and take this amount back.
    constexpr bool fitsABox() const { return cents_ <= kLargestTypedCents && cents_ >= -kLargestTypedCents; }

    // Parses "12", "12.5", "12.50", "-3.1", " 7 ". More than two decimals are
    // rounded half-even to the cent. Empty or malformed text gives nullopt.
    static std::optional<Money> parse(const QString& text);
    // Like parse, but empty or malformed text is 0 (the boxes' own rule).
    static Money parseOrZero(const QString& text) { return parse(text).value_or(Money()); }

    constexpr int64_t cents() const { return cents_; }
    QString toString() const;          // "1234.50", "-0.05"
    QString toYuanText() const { return toString() + QStringLiteral("元"); }

    // this × factor, rounded half-even to the cent. The factor is taken exact to
    // six decimals (rates such as 0.85 and quantities such as 1.5 are exact).
    Money times(double factor) const;
    // this × a × b with one rounding at the end (price × quantity × rate).
    Money times(double a, double b) const;
    // Number of whole units of `unit` in this (floor); 0 when unit <= 0.
    int64_t floorDiv(Money unit) const;

    constexpr Money operator+(Money o) const { return fromCents(cents_ + o.cents_); }
    constexpr Money operator-(Money o) const { return fromCents(cents_ - o.cents_); }
    constexpr Money operator-() const { return fromCents(-cents_); }
    Money& operator+=(Money o) { cents_ += o.cents_; return *this; }
    Money& operator-=(Money o) { cents_ -= o.cents_; return *this; }
    constexpr auto operator<=>(const Money&) const = default;
    constexpr bool isZero() const { return cents_ == 0; }

private:
    int64_t cents_ = 0;
};

// Half-even division: checked::divRoundHalfEven and checked::mulDivRoundHalfEven.
// A double to micro-units (exact for values typed with up to six decimals).
int64_t toMicros(double v);

} // namespace velmo
