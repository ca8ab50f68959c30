/*
 * Pins Money's arithmetic to whole cents: how text is read and printed, how products with
 * fractional factors round, and how often one amount fits into another.
 */
#include "platform/money.h"

#include <gtest/gtest.h>

using velmo::Money;

TEST(Money, ParsesAndFormats) {
    struct Case { const char* in; bool ok; const char* out; };
    // Ties go to the even cent: 0.015 lies between 1 and 2 cents and gives 0.02, while 0.025 also
    // gives 0.02. Full-width digits are refused like letters.
    const Case cases[] = {
        {"12", true, "12.00"},     {"12.5", true, "12.50"},   {" 7 ", true, "7.00"},
        {"-3.1", true, "-3.10"},   {".5", true, "0.50"},      {"0.005", true, "0.00"},
        {"0.015", true, "0.02"},   {"0.025", true, "0.02"},   {"1.2345", true, "1.23"},
        {"", false, ""},           {"abc", false, ""},        {"1.2.3", false, ""},
        {"-", false, ""},          {"１２", false, ""},
    };
    for (const auto& c : cases) {
        auto m = Money::parse(QString::fromUtf8(c.in));
        EXPECT_EQ(m.has_value(), c.ok) << c.in;
        if (m) {
            EXPECT_EQ(m->toString(), QString::fromUtf8(c.out)) << c.in;
        }
    }
    EXPECT_EQ(Money::parseOrZero("x").cents(), 0);
    EXPECT_EQ(Money::fromCents(-5).toString(), "-0.05");
}

TEST(Money, ProductsRoundHalfEvenOnTheExactValue) {
    // 0.85 × 0.50 = 0.425 -> 0.42; × 0.70 = 0.595 -> 0.60 (a double would drift).
    EXPECT_EQ(Money::fromCents(50).times(0.85).cents(), 42);
    EXPECT_EQ(Money::fromCents(70).times(0.85).cents(), 60);
    EXPECT_EQ(Money::fromCents(1999).times(3, 0.9).cents(), 5397);  // 53.973
    // Minus 42.5 cents goes to the even -42.
    EXPECT_EQ(Money::fromCents(-50).times(0.85).cents(), -42);
    EXPECT_EQ(Money::fromCents(3000).floorDiv(Money::fromCents(10)), 300);  // 30.00 at 0.10/pt
    // A zero divisor gives 0 instead of a division fault.
    EXPECT_EQ(Money::fromCents(3000).floorDiv(Money()), 0);
    // 29.99 holds 10.00 twice; the remainder is dropped.
    EXPECT_EQ(Money::fromCents(2999).floorDiv(Money::fromYuan(10)), 2);
}
