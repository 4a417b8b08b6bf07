// Amount arithmetic: snap to the allowed fractions where the result is close to one, else the exact
// reduced fraction.
#include "Game/Scripts/Amounts/FractionAmount.h"

#include <cmath>
#include <cstdlib>

#include "Game/Scripts/Amounts/FloatCompare.h"
#include "Game/Scripts/Amounts/FractionException.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace
{
// Euclid's algorithm on the magnitudes, so the signs of the inputs do not matter. 12 and 18 become
// 18 and 12, then 12 and 6, then 6 and 0, which gives 6. With one input 0 the result is the
// other's magnitude, and two zeros give 0.
int64_t GcdWide(int64_t a, int64_t b)
{
    a = std::llabs(a);
    b = std::llabs(b);
    if (a < b)
        std::swap(a, b);
    while (b != 0)
    {
        const int64_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}
} // namespace

KestromClass* FractionAmount::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<FractionAmount>(GameImage(), "", "FractionAmount", nullptr)
                                       .Field<&FractionAmount::fraction>("fraction", kKestromFieldPrivate)
                                       .Field<&FractionAmount::allowed>("allowed", kKestromFieldPrivate)
                                       .Field<&FractionAmount::option>("option", kKestromFieldPrivate)
                                       .Method<&FractionAmount::Construct>(".ctor")
                                       .Method<&FractionAmount::FromValue>("FromValue")
                                       .Method<&FractionAmount::FromParts>("FromParts")
                                       .Method<&FractionAmount::FromRatio>("FromRatio")
                                       .Method<&FractionAmount::get_Numerator>("get_Numerator")
                                       .Method<&FractionAmount::get_Denominator>("get_Denominator")
                                       .Method<&FractionAmount::get_Value>("get_Value")
                                       .Method<&FractionAmount::get_Option>("get_Option")
                                       .Method<&FractionAmount::EqualsValue>("EqualsValue")
                                       .Method<&FractionAmount::Subtract>("Subtract")
                                       .Method<&FractionAmount::Add>("Add")
                                       .Method<&FractionAmount::Scale>("Scale")
                                       .Method<&FractionAmount::SplitAt>("SplitAt")
                                       .Method<&FractionAmount::Reduce>("Reduce")
                                       .Method<&FractionAmount::Gcd>("Gcd")
                                       .Done();
    return s_Class;
}

FractionAmount* FractionAmount::New(Fraction* fraction, ManagedList<Fraction>* allowed, bool option)
{
    auto* amount = static_cast<FractionAmount*>(KestromAllocateObject(ManagedClass()));
    amount->Construct(fraction, allowed, option);
    return amount;
}

// Both checks come before the assignments, so a refused fraction leaves the fields as they were.
// That matters because FromRatio calls this again on a finished amount to replace its fraction.
// The allowed list is kept by reference, not copied.
void FractionAmount::Construct(Fraction* newFraction, ManagedList<Fraction>* newAllowed, bool newOption)
{
    if (newFraction == nullptr)
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
    if (newFraction->denominator == 0)
        FractionException::Throw("A fractional amount cannot have the denominator 0");
    fraction = newFraction;
    allowed = newAllowed;
    option = newOption;
}

FractionAmount* FractionAmount::FromValue(ManagedList<Fraction>* allowed, bool option, double x)
{
    // The amount holds the list's own entry, so amounts that snap to the same allowed value share
    // one Fraction object.
    return New(Fraction::NearestAllowed(allowed, x), allowed, option);
}

FractionAmount* FractionAmount::FromParts(int32_t numerator, int32_t denominator, ManagedList<Fraction>* allowed,
                                          bool option)
{
    return New(Fraction::New(numerator, denominator), allowed, option);
}

FractionAmount* FractionAmount::FromRatio(int32_t numerator, int32_t denominator, ManagedList<Fraction>* allowed,
                                          bool option)
{
    // Checked before the division, which would otherwise hand an infinity or NaN to the snap.
    if (denominator == 0)
        FractionException::Throw("A ratio cannot have the denominator 0");
    const double x = double(numerator) / double(denominator);
    // The snap runs even when the caller's parts are used in the end, so a ratio above every
    // allowed fraction raises here.
    FractionAmount* amount = FromValue(allowed, option, x);
    // The caller's own parts when they are the allowed value: 2/4 stays 2/4 beside an allowed 1/2.
    if (FloatCompare::NearlyEqual(x, amount->get_Value()))
        amount->Construct(Fraction::New(numerator, denominator), allowed, option);
    return amount;
}

FractionAmount* FractionAmount::SnapOrExact(double target, bool snap, int64_t exactNumerator, int64_t exactDenominator)
{
    Fraction* candidate =
        snap ? Fraction::NearestAllowed(allowed, target) : Fraction::FromValue(fraction->denominator, target);
    if (FloatCompare::NearlyEqual(candidate->value, target))
        return New(candidate, allowed, option);
    return ReduceWide(exactNumerator, exactDenominator);
}

FractionAmount* FractionAmount::Subtract(FractionAmount* other, bool snap)
{
    // The comparison has no tolerance. Equal amounts pass and have the target 0, which must be met
    // by the candidate, because the exact path refuses a zero numerator.
    if (get_Value() < other->get_Value())
        FractionException::Throw("An amount cannot take away a larger one");
    // Cross-multiplied over the product of the denominators: 3/4 - 1/3 gives 9 - 4 = 5 over 12.
    // Widening one factor first makes the multiplication itself run in 64 bits.
    const int64_t n =
        int64_t(get_Numerator()) * other->get_Denominator() - int64_t(get_Denominator()) * other->get_Numerator();
    return SnapOrExact(get_Value() - other->get_Value(), snap, n,
                       int64_t(get_Denominator()) * other->get_Denominator());
}

FractionAmount* FractionAmount::Add(FractionAmount* other, bool snap)
{
    // 1/4 + 1/6 gives 6 + 4 = 10 over 24, which the exact path reduces to 5/12.
    const int64_t n =
        int64_t(get_Numerator()) * other->get_Denominator() + int64_t(other->get_Numerator()) * get_Denominator();
    return SnapOrExact(get_Value() + other->get_Value(), snap, n,
                       int64_t(get_Denominator()) * other->get_Denominator());
}

FractionAmount* FractionAmount::Scale(double x)
{
    const double v = double(get_Numerator()) * x / double(get_Denominator());
    // There is no snap switch here: the allowed list is consulted on each call, so a product above
    // its last entry raises even if its exact parts would fit.
    Fraction* candidate = Fraction::NearestAllowed(allowed, v);
    if (FloatCompare::NearlyEqual(candidate->value, v))
        return New(candidate, allowed, option);
    // The factor has no integer parts, so three decimals of the scaled numerator are kept over a
    // thousandfold denominator and the rest is cut off. 1/3 times 0.25 becomes 250/3000, reduced
    // to 1/12. The range test also stops NaN before the cast.
    const double scaled = std::trunc(double(get_Numerator()) * x * 1000.0);
    if (!(scaled >= -2147483648.0 && scaled <= 2147483647.0))
        FractionException::Throw("The scaled amount does not fit 32 bits");
    return ReduceWide(int64_t(scaled), int64_t(get_Denominator()) * 1000);
}

ManagedList<FractionAmount>* FractionAmount::SplitAt(double x)
{
    // The larger share is the one that snaps, whichever side x names, and the other piece is what
    // remains, so the two stay consistent. Cutting 1 at x 0.3 with 0, 1/4, 1/2, 3/4, 1 allowed
    // gives the share 0.7, big 3/4 and rest 1/4.
    const double share = x > 0.5 ? x : 1.0 - x;
    FractionAmount* big = FromValue(allowed, option, share * get_Value());
    // If the snap lifted big above the whole amount, Subtract raises here.
    FractionAmount* rest = Subtract(big, true);
    if (rest->get_Numerator() == 0 || big->get_Numerator() == 0)
        FractionException::Throw("A cut cannot leave a piece without an amount");
    // Index 1 stands for the smallest piece, which counts on the list opening with 0 and having a
    // second entry.
    if (rest->get_Value() < (*allowed)[1]->value)
        FractionException::Throw("A cut cannot leave a piece smaller than the smallest allowed amount");
    auto* halves = ManagedList<FractionAmount>::New();
    // The same test that chose the share puts the pieces back in the caller's order; at x 0.3
    // element 0 is the smaller piece.
    halves->Add(x > 0.5 ? big : rest);
    halves->Add(x > 0.5 ? rest : big);
    return halves;
}

// The amount's own fraction plays no part; the instance only lends its allowed list and option to
// the result. 6 and 8 give 3/4.
FractionAmount* FractionAmount::Reduce(int32_t numerator, int32_t denominator)
{
    return ReduceWide(numerator, denominator);
}

FractionAmount* FractionAmount::ReduceWide(int64_t n, int64_t d)
{
    // Refusing zeros also keeps the gcd from being 0, so the divisions below are defined.
    if (n == 0 || d == 0)
        FractionException::Throw("A reduced fraction needs a numerator and a denominator other than 0");
    const int64_t g = GcdWide(n, d);
    const int64_t numerator = std::llabs(n / g);
    const int64_t denominator = d / g;
    // The range is tested after reducing, because parts that need 64 bits can still shrink enough:
    // 3000000000/6000000000 becomes 1/2.
    if (numerator > INT32_MAX || denominator > INT32_MAX || denominator < INT32_MIN)
        FractionException::Throw("The exact amount does not fit 32 bits");
    return FromParts(int32_t(numerator), int32_t(denominator), allowed, option);
}

int32_t FractionAmount::Gcd(int32_t a, int32_t b)
{
    return int32_t(GcdWide(a, b));
}

namespace
{
const KestromImageRegistrar s_FractionAmountRegistrar([] { FractionAmount::ManagedClass(); });
} // namespace
