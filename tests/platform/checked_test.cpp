/*
 * Checks 64-bit arithmetic and date steps at the edges of their range, where a result is either
 * exact or refused. A refusal is a result that tests false, so EXPECT_FALSE covers overflow, a
 * zero divisor and an invalid date alike, while EXPECT_EQ compares the value itself. The cases
 * share just the two limits below, so the tests can run in any order.
 */
#include "platform/checked.h"

#include <gtest/gtest.h>
#include <limits>

using namespace velmo;

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

TEST(Checked, SumsDifferencesAndProductsRefuseOverflow) {
    EXPECT_EQ(checked::add(kMax - 1, 1), kMax);
    EXPECT_FALSE(checked::add(kMax, 1));
    EXPECT_FALSE(checked::add(kMin, -1));
    EXPECT_EQ(checked::sub(kMin + 1, 1), kMin);
    EXPECT_FALSE(checked::sub(kMin, 1));
    // 0 - kMin would be 2^63, one more than kMax.
    EXPECT_FALSE(checked::sub(0, kMin));
    // 3037000499 is the largest integer whose square fits; the next one gives 9223372037000250000,
    // above kMax at 9223372036854775807.
    EXPECT_EQ(checked::mul(3'037'000'499, 3'037'000'499), 9'223'372'030'926'249'001);
    EXPECT_FALSE(checked::mul(3'037'000'500, 3'037'000'500));
    EXPECT_EQ(checked::mul(kMin, 1), kMin);
    EXPECT_FALSE(checked::mul(kMin, -1));
    EXPECT_EQ(checked::mul(-4, 5), -20);
}

TEST(Checked, RoundingHalfToEven) {
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and 7/-2 = -3.5 gives -4. Off a tie
    // the nearest wins, so 2.51 gives 3.
    struct Case { qint64 num, den, want; } cases[] = {
        {250, 100, 2}, {350, 100, 4}, {-250, 100, -2}, {-350, 100, -4}, {251, 100, 3},
        {249, 100, 2}, {-251, 100, -3}, {7, -2, -4}, {0, 5, 0}, {kMax, 1, kMax}, {kMin, 1, kMin},
    };
    for (const Case& c : cases) EXPECT_EQ(checked::divRoundHalfEven(c.num, c.den), c.want) << c.num << "/" << c.den;
}

TEST(Checked, ProductThenQuotientIsExactPast64Bits) {
    // 10^12 × 10^12 / 10^12: the product needs 80 bits.
    EXPECT_EQ(checked::mulDivRoundHalfEven(1'000'000'000'000, 1'000'000'000'000, 1'000'000'000'000),
              1'000'000'000'000);
    EXPECT_EQ(checked::mulDivRoundHalfEven(kMax, kMax, kMax), kMax);
    EXPECT_EQ(checked::mulDivRoundHalfEven(kMin, kMax, kMax), kMin);
    EXPECT_EQ(checked::mulDivRoundHalfEven(-5, 1, 2), -2);   // -2.5 → -2
    EXPECT_EQ(checked::mulDivRoundHalfEven(15, 1, 10), 2);   // 1.5 → 2
    // A wide product is not enough: the quotient, here 2 × kMax, must fit 64 bits as well.
    EXPECT_FALSE(checked::mulDivRoundHalfEven(kMax, 2, 1));
    EXPECT_FALSE(checked::mulDivRoundHalfEven(1, 1, 0));
    // Three factors: 1 000 000.00 cents × 1.5 × 1.5 (micros) / 10^12.
    EXPECT_EQ(checked::mulDivRoundHalfEven(100'000'000, 1'500'000, 1'500'000, 1'000'000'000'000), 225'000'000);
    EXPECT_FALSE(checked::mulDivRoundHalfEven(kMax, kMax, kMax, 1));
    EXPECT_EQ(checked::mulDivRoundHalfEven(0, kMax, kMax, 3), 0);
}

TEST(Checked, DaysStopAtTheLastDate) {
    const QDate from(2026, 12, 20);
    // Computed rather than written out, so fits and fits + 1 lie exactly on either side of the
    // limit.
    const qint64 fits = from.daysTo(QDate(9999, 12, 31));
    EXPECT_EQ(checked::addDays(from, fits), QDate(9999, 12, 31));
    EXPECT_FALSE(checked::addDays(from, fits + 1));
    EXPECT_FALSE(checked::addDays(from, kMax));
    EXPECT_FALSE(checked::addDays(from, kMin));
    EXPECT_FALSE(checked::addDays(QDate(), 1));
    EXPECT_EQ(checked::addDays(from, -20), QDate(2026, 11, 30));
    EXPECT_TRUE(checked::fitsDays(from, 0));
    EXPECT_EQ(checked::lastDate(), QDate(9999, 12, 31));
}

} // namespace
