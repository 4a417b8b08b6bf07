#pragma once
// A piece's fractional amount: a fraction (never over 0) with the list of allowed fractions it snaps
// to, handed on unchanged to every amount derived from it. Operations return new amounts.
#include <cstdint>

#include "Game/Scripts/Amounts/Fraction.h"

struct FractionAmount : KestromObject
{
    Fraction* fraction;
    ManagedList<Fraction>* allowed;
    bool option;

    // The whole shape's area: an outline's ratio is its area over this.
    static constexpr double UnitScale = 16.0;

    static KestromClass* ManagedClass();
    // A null fraction raises NullReferenceException, a zero denominator FractionException.
    static FractionAmount* New(Fraction* fraction, ManagedList<Fraction>* allowed, bool option);
    void Construct(Fraction* fraction, ManagedList<Fraction>* allowed, bool option);

    static FractionAmount* FromValue(ManagedList<Fraction>* allowed, bool option, double x);
    static FractionAmount* FromParts(int32_t numerator, int32_t denominator, ManagedList<Fraction>* allowed,
                                     bool option);
    // The nearest allowed fraction, unless n/d itself is within 0.001 of it: then n/d as given.
    static FractionAmount* FromRatio(int32_t numerator, int32_t denominator, ManagedList<Fraction>* allowed,
                                     bool option);

    int32_t get_Numerator() const { return fraction->numerator; }
    int32_t get_Denominator() const { return fraction->denominator; }
    double get_Value() const { return fraction->value; }
    bool get_Option() const { return option; }
    bool EqualsValue(FractionAmount* other) const { return get_Value() == other->get_Value(); }

    FractionAmount* Subtract(FractionAmount* other, bool snap);
    FractionAmount* Add(FractionAmount* other, bool snap);
    FractionAmount* Scale(double x);
    // Two amounts: element 0 for the side whose share is x, element 1 for the rest.
    ManagedList<FractionAmount>* SplitAt(double x);
    FractionAmount* Reduce(int32_t numerator, int32_t denominator);
    static int32_t Gcd(int32_t a, int32_t b);

private:
    // The exact fallbacks form their products in 64 bits and refuse a result beyond 32.
    FractionAmount* ReduceWide(int64_t numerator, int64_t denominator);
    FractionAmount* SnapOrExact(double target, bool snap, int64_t exactNumerator, int64_t exactDenominator);
};
static_assert(sizeof(FractionAmount) == 40, "fraction, allowed and option follow the header");
