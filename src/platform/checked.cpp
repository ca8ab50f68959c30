/*
 * Does 64-bit arithmetic that reports overflow instead of wrapping, and date steps that stay
 * within years 1 to 9999. Multiply-then-divide works on magnitudes: the factors' absolute values
 * are multiplied into a U128, divideRounded divides and rounds, and the sign is put back last.
 * That way rounding happens once, on the exact product, and the minimum qint64 needs no special
 * path.
 */
#include "platform/checked.h"

#include <limits>

namespace velmo::checked {

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// An unsigned 128-bit value as two halves: the portable stand-in for a wide
// integer type, enough for one product and one division.
struct U128 {
    uint64_t hi = 0, lo = 0;
};

// Long multiplication on 32-bit halves. For a = b = 2^32 both high halves are 1, so p11 = 1 and
// the result is hi = 1, lo = 0.
U128 mul64(uint64_t a, uint64_t b) {
    const uint64_t a0 = a & 0xffffffffu, a1 = a >> 32;
    const uint64_t b0 = b & 0xffffffffu, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // A sum of three values below 2^32, so it cannot overflow; its upper half is the carry into
    // r.hi.
    const uint64_t mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    U128 r;
    r.lo = (mid << 32) | (p00 & 0xffffffffu);
    r.hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
    return r;
}

// x × m, or false when it needs more than 128 bits.
bool mulBy(U128& x, uint64_t m) {
    // x is hi·2^64 + lo, so the upper half of hi × m would lie beyond bit 127. x is changed only
    // on success.
    const U128 lo = mul64(x.lo, m);
    const U128 hi = mul64(x.hi, m);
    if (hi.hi != 0) return false;
    const uint64_t top = lo.hi + hi.lo;
    // An unsigned sum smaller than one of its terms has wrapped.
    if (top < lo.hi) return false;
    x.lo = lo.lo;
    x.hi = top;
    return true;
}

// x / d and x % d, bit by bit (d ≠ 0).
void divmod(const U128& x, uint64_t d, U128& q, uint64_t& r) {
    q = U128{};
    r = 0;
    for (int i = 127; i >= 0; --i) {
        const uint64_t bit = i >= 64 ? (x.hi >> (i - 64)) & 1u : (x.lo >> i) & 1u;
        // r can be as large as d - 1, so doubling it may push out bit 63. The lost bit means the
        // true value exceeds d, and the wrapping subtraction still leaves the right remainder.
        const bool carry = (r >> 63) != 0;
        r = (r << 1) | bit;
        if (carry || r >= d) {
            r -= d;
            if (i >= 64) q.hi |= uint64_t(1) << (i - 64);
            else q.lo |= uint64_t(1) << i;
        }
    }
}

// Negating in unsigned arithmetic gives 2^63 for the minimum, where -v would overflow.
uint64_t magnitude(qint64 v) { return v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v); }

// |product| / |den| rounded half to even, with the sign applied.
std::optional<qint64> divideRounded(const U128& num, bool negative, uint64_t den) {
    U128 q;
    uint64_t r = 0;
    divmod(num, den, q, r);
    if (q.hi != 0) return std::nullopt;
    uint64_t mag = q.lo;
    // Compare 2r with den without overflowing: r ≥ den - r.
    const uint64_t rest = den - r;
    // On a tie only an odd quotient moves up: 5 / 2 has q = 2, r = 1, rest = 1 and stays 2, while
    // 7 / 2 has q = 3 and becomes 4.
    if (r > rest || (r == rest && (mag & 1u))) {
        if (mag == std::numeric_limits<uint64_t>::max()) return std::nullopt;
        ++mag;
    }
    if (negative) {
        if (mag > uint64_t(kMax) + 1) return std::nullopt;
        // The negative side reaches one further than the positive; 2^63 is returned as kMin
        // because it cannot be cast and then negated.
        return mag == uint64_t(kMax) + 1 ? kMin : -qint64(mag);
    }
    if (mag > uint64_t(kMax)) return std::nullopt;
    return qint64(mag);
}

} // namespace

std::optional<qint64> add(qint64 a, qint64 b) {
#if defined(__GNUC__) || defined(__clang__)
    qint64 r;
    if (__builtin_add_overflow(a, b, &r)) return std::nullopt;
    return r;
#else
    // Tested before adding, since signed overflow is undefined. The subtraction below follows the
    // same pattern.
    if ((b > 0 && a > kMax - b) || (b < 0 && a < kMin - b)) return std::nullopt;
    return a + b;
#endif
}

std::optional<qint64> sub(qint64 a, qint64 b) {
#if defined(__GNUC__) || defined(__clang__)
    qint64 r;
    if (__builtin_sub_overflow(a, b, &r)) return std::nullopt;
    return r;
#else
    if ((b < 0 && a > kMax + b) || (b > 0 && a < kMin + b)) return std::nullopt;
    return a - b;
#endif
}

std::optional<qint64> mul(qint64 a, qint64 b) {
#if defined(__GNUC__) || defined(__clang__)
    qint64 r;
    if (__builtin_mul_overflow(a, b, &r)) return std::nullopt;
    return r;
#else
    const U128 p = mul64(magnitude(a), magnitude(b));
    const bool negative = (a < 0) != (b < 0);
    if (p.hi != 0) return std::nullopt;
    if (negative) {
        if (p.lo > uint64_t(kMax) + 1) return std::nullopt;
        return p.lo == uint64_t(kMax) + 1 ? kMin : -qint64(p.lo);
    }
    if (p.lo > uint64_t(kMax)) return std::nullopt;
    return qint64(p.lo);
#endif
}

qint64 divRoundHalfEven(qint64 num, qint64 den) {
    const U128 n{0, magnitude(num)};
    // |num| / |den| always fits unless num is the minimum and den is -1.
    return divideRounded(n, (num < 0) != (den < 0), magnitude(den)).value_or(kMax);
}

std::optional<qint64> mulDivRoundHalfEven(qint64 a, qint64 b, qint64 den) {
    if (den == 0) return std::nullopt;
    const U128 p = mul64(magnitude(a), magnitude(b));
    const bool negative = ((a < 0) != (b < 0)) != (den < 0);
    return divideRounded(p, negative && (a != 0 && b != 0), magnitude(den));
}

std::optional<qint64> mulDivRoundHalfEven(qint64 a, qint64 b, qint64 c, qint64 den) {
    if (den == 0) return std::nullopt;
    U128 p = mul64(magnitude(a), magnitude(b));
    // Three factors can need up to 189 bits. A product beyond 128 bits gives nullopt even if the
    // division would have brought it back into range.
    if (!mulBy(p, magnitude(c))) return std::nullopt;
    const bool zero = a == 0 || b == 0 || c == 0;
    const bool negative = (((a < 0) != (b < 0)) != (c < 0)) != (den < 0);
    return divideRounded(p, negative && !zero, magnitude(den));
}

QDate lastDate() { return QDate(9999, 12, 31); }

std::optional<QDate> addDays(const QDate& from, qint64 days) {
    if (!from.isValid()) return std::nullopt;
    // Past the whole span QDate can reach between year 1 and 9999: no need to try.
    constexpr qint64 kSpan = 3'700'000;
    if (days > kSpan || days < -kSpan) return std::nullopt;
    const QDate d = from.addDays(days);
    // QDate also knows years before 1, which are refused here.
    if (!d.isValid() || d > lastDate() || d.year() < 1) return std::nullopt;
    return d;
}

} // namespace velmo::checked
