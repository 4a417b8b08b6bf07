// Fraction values and amount arithmetic over the list 0, 1/4, 1/2, 3/4, 1: snapping, ratios, splits,
// reduction and the exact fallbacks, with the values the amount model documents.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "Game/Scripts/Amounts/FloatCompare.h"
#include "Game/Scripts/Amounts/FractionAmount.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"

namespace
{
// Builds a fresh list on each call, in ascending order from 0/1 to 1/1, so a test can change its
// own list without touching another's.
ManagedList<Fraction>* Quarters()
{
    auto* list = ManagedList<Fraction>::New();
    for (auto [n, d] : {std::pair{0, 1}, {1, 4}, {1, 2}, {3, 4}, {1, 1}})
        list->Add(Fraction::New(n, d));
    return list;
}

// The default list is built anew for each call that omits it, so two amounts made this way hold
// equal but separate lists. The parts are kept as given, neither reduced nor snapped, which lets
// tests start from values outside the list such as 1/3 or 1000/2000.
FractionAmount* Amount(int32_t n, int32_t d, ManagedList<Fraction>* allowed = Quarters())
{
    return FractionAmount::FromParts(n, d, allowed, false);
}

// Compares the parts and not the value, so 2/4 does not pass for 1/2 and a missing reduction shows
// up.
void ExpectParts(const FractionAmount* amount, int32_t n, int32_t d)
{
    EXPECT_EQ(amount->get_Numerator(), n);
    EXPECT_EQ(amount->get_Denominator(), d);
}

std::string RaisedClass(const std::function<void()>& body)
{
    return CatchRaised(body).className;
}
} // namespace

TEST(FractionTest, ValueIsComputedOnce)
{
    // Zero over zero has the value 0, not NaN, while 1/0 below is infinite. A fraction may hold
    // that infinity; the raise comes only when an amount is made from it.
    EXPECT_EQ(Fraction::New(0, 0)->value, 0.0);
    EXPECT_EQ(Fraction::New(3, 3)->value, 1.0);
    EXPECT_EQ(Fraction::New(1, 4)->value, 0.25);
    EXPECT_TRUE(std::isinf(Fraction::New(1, 0)->value));
    EXPECT_EQ(RaisedClass([] { FractionAmount::New(Fraction::New(1, 0), Quarters(), false); }), "FractionException");
    EXPECT_EQ(RaisedClass([] { FractionAmount::New(nullptr, Quarters(), false); }), "NullReferenceException");
}

TEST(FractionTest, NearestAllowed)
{
    // 0.375 lies midway between 1/4 and 1/2 and goes to the larger, while 0.3749 falls back to
    // 1/4. A value below the list, -0.2, gets the first entry.
    struct Case
    {
        double x;
        int32_t n, d;
    } cases[] = {{0.375, 1, 2}, {0.3749, 1, 4}, {-0.2, 0, 1}, {1.0, 1, 1}, {0.76, 3, 4}};
    ManagedList<Fraction>* list = Quarters();
    for (const Case& c : cases)
    {
        Fraction* nearest = Fraction::NearestAllowed(list, c.x);
        EXPECT_EQ(nearest->numerator, c.n) << c.x;
        EXPECT_EQ(nearest->denominator, c.d) << c.x;
    }
    // The top end is strict where the bottom is not: 1.0 is accepted, the slightest excess raises.
    // The message must print enough digits to tell the value from 1.
    const RaisedException above = CatchRaised([&] { Fraction::NearestAllowed(list, 1.0000001); });
    EXPECT_EQ(above.className, "FractionException");
    EXPECT_NE(above.message.find("1.0000001"), std::string::npos) << above.message;
}

TEST(FractionTest, FromValueRoundsHalvesAwayFromZero)
{
    // 8 x 0.3125 is exactly 2.5, so this pair tests the tie in both directions: 3 and -3. 8 x 0.3
    // = 2.4 is no tie and gives 2.
    EXPECT_EQ(Fraction::FromValue(8, 0.3125)->numerator, 3);
    EXPECT_EQ(Fraction::FromValue(8, -0.3125)->numerator, -3);
    EXPECT_EQ(Fraction::FromValue(8, 0.3)->numerator, 2);
    // Twice INT32_MAX does not fit the numerator, and is refused rather than wrapped.
    EXPECT_EQ(RaisedClass([] { Fraction::FromValue(INT32_MAX, 2.0); }), "FractionException");
}

TEST(FractionAmountTest, FromRatioKeepsOwnPartsOnlyWhenAllowed)
{
    // 2/4 has the value of the allowed 1/2, so its own parts stay, unreduced. 1/3 matches no entry
    // and takes the nearest: 1/4 is about 0.083 away, 1/2 about 0.167.
    ExpectParts(FractionAmount::FromRatio(2, 4, Quarters(), false), 2, 4);
    ExpectParts(FractionAmount::FromRatio(1, 3, Quarters(), false), 1, 4);
    EXPECT_EQ(RaisedClass([] { FractionAmount::FromRatio(5, 0, Quarters(), false); }), "FractionException");
}

TEST(FractionAmountTest, Reduce)
{
    struct Case
    {
        int32_t n, d, rn, rd;
    } cases[] = {{6, 8, 3, 4}, {-6, 8, 3, 4}, {6, -8, 3, -4}, {5, 5, 1, 1}};
    // Reduce works on the parts passed in; the 1/2 is only an object to call it on. 6/8 has the
    // common divisor 2 and becomes 3/4.
    for (const Case& c : cases)
        ExpectParts(Amount(1, 2)->Reduce(c.n, c.d), c.rn, c.rd);
    // Zero is refused in either position, the numerator included, so a caller must deal with a
    // zero result before reducing.
    EXPECT_EQ(RaisedClass([] { Amount(1, 2)->Reduce(0, 5); }), "FractionException");
    EXPECT_EQ(RaisedClass([] { Amount(1, 2)->Reduce(5, 0); }), "FractionException");
    // The divisor comes out positive even when an operand is negative.
    EXPECT_EQ(FractionAmount::Gcd(-12, 18), 6);
}

TEST(FractionAmountTest, SubtractAndAdd)
{
    // Itself with snap: the table's first entry.
    ExpectParts(Amount(1, 2)->Subtract(Amount(1, 2), true), 0, 1);
    // A larger amount throws even when the difference is below the tolerance.
    EXPECT_EQ(RaisedClass([] { Amount(1000, 2000)->Subtract(Amount(1001, 2000), true); }), "FractionException");
    // Without snap the candidate keeps this denominator: 3/4 - 1/4 = 2/4.
    ExpectParts(Amount(3, 4)->Subtract(Amount(1, 4), false), 2, 4);
    // 1/3 - 1/5 is near no allowed value: the exact reduced difference 2/15.
    ExpectParts(Amount(1, 3)->Subtract(Amount(1, 5), true), 2, 15);
    // With snap the sum 0.75 lands on the allowed 3/4. Without it, 1/3 + 1/5 = 5/15 + 3/15 stays
    // exact at 8/15.
    ExpectParts(Amount(1, 4)->Add(Amount(1, 2), true), 3, 4);
    ExpectParts(Amount(1, 3)->Add(Amount(1, 5), false), 8, 15);
}

// The exact fallbacks form their cross products in 64 bits: parts near the 32-bit limit reduce to
// the right fraction instead of a wrapped one, and a result beyond 32 bits is refused.
TEST(FractionAmountTest, ExactFallbacksDoNotWrap)
{
    // 21846/65536 + 1/65536 = 21847/65536: the 32-bit denominator product 65536 x 65536 wraps to 0.
    ExpectParts(Amount(21846, 65536)->Add(Amount(1, 65536), true), 21847, 65536);
    // 16667/50000 + 1/65537 is exact only over 50000 x 65537, beyond 32 bits.
    EXPECT_EQ(RaisedClass([] { Amount(16667, 50000)->Add(Amount(1, 65537), true); }), "FractionException");
    // Here the numerator, 16667 x 65537 - 50000 = 1092255179, would fit in 32 bits; the
    // denominator 3276850000 alone forces the refusal.
    EXPECT_EQ(RaisedClass([] { Amount(16667, 50000)->Subtract(Amount(1, 65537), true); }), "FractionException");
}

TEST(FractionAmountTest, ScaleSnapsOrGoesToThousandths)
{
    // 1/2 x 0.5 = 0.25 is an allowed value, so the thousandths are not used.
    ExpectParts(Amount(1, 2)->Scale(0.5), 1, 4);
    // 1/2 x 0.3 = 0.15: 150/1000 reduced.
    ExpectParts(Amount(1, 2)->Scale(0.3), 3, 20);
}

TEST(FractionAmountTest, SplitAt)
{
    // The two sides add up to the amount that was split. Cutting 1 at 0.7 snaps the larger side to
    // 3/4 and leaves 1/4; cutting at 0.3 gives the same pair in the other order.
    struct Case
    {
        int32_t n, d;
        double x;
        int32_t firstN, firstD, secondN, secondD;
    } cases[] = {
        {1, 1, 0.7, 3, 4, 1, 4},
        {1, 1, 0.3, 1, 4, 3, 4},
        {1, 1, 0.5, 1, 2, 1, 2},
    };
    for (const Case& c : cases)
    {
        ManagedList<FractionAmount>* halves = Amount(c.n, c.d)->SplitAt(c.x);
        ASSERT_EQ(halves->Count(), 2);
        ExpectParts((*halves)[0], c.firstN, c.firstD);
        ExpectParts((*halves)[1], c.secondN, c.secondD);
    }
    // 1/4 at 0.9: the larger side snaps to 1/4 and leaves nothing.
    EXPECT_EQ(RaisedClass([] { Amount(1, 4)->SplitAt(0.9); }), "FractionException");
}

TEST(FractionAmountTest, SplitHalvesCarryTheListAndOption)
{
    ManagedList<Fraction>* allowed = Quarters();
    FractionAmount* whole = FractionAmount::FromParts(1, 1, allowed, true);
    ManagedList<FractionAmount>* halves = whole->SplitAt(0.7);
    for (int32_t i = 0; i < 2; ++i)
    {
        // Compares pointers: both halves share the list of the whole, not a copy of it. The option
        // is true here, unlike in Amount, so a half that fell back to false would be noticed.
        EXPECT_EQ((*halves)[i]->allowed, allowed);
        EXPECT_TRUE((*halves)[i]->get_Option());
    }
}

TEST(FloatCompareTest, StrictBoundsOnBothSides)
{
    // The tolerance lies between 0.0009 and 0.0011. Within it both "or nearly" forms hold and both
    // "clearly" forms fail. With NaN all five are false, so no form may be written as the negation
    // of another.
    struct Case
    {
        double a, b;
        bool nearly, lessOrNearly, clearlyLess, greaterOrNearly, clearlyGreater;
    } cases[] = {
        {1.0, 1.0009, true, true, false, true, false},
        {1.0, 1.0011, false, true, true, false, false},
        {1.0011, 1.0, false, false, false, true, true},
        {NAN, 1.0, false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FloatCompare::NearlyEqual(c.a, c.b), c.nearly) << c.a << " " << c.b;
        EXPECT_EQ(FloatCompare::LessOrNearlyEqual(c.a, c.b), c.lessOrNearly) << c.a << " " << c.b;
        EXPECT_EQ(FloatCompare::ClearlyLess(c.a, c.b), c.clearlyLess) << c.a << " " << c.b;
        EXPECT_EQ(FloatCompare::GreaterOrNearlyEqual(c.a, c.b), c.greaterOrNearly) << c.a << " " << c.b;
        EXPECT_EQ(FloatCompare::ClearlyGreater(c.a, c.b), c.clearlyGreater) << c.a << " " << c.b;
    }
}
