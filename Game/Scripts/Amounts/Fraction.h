#pragma once
// One fraction value: numerator, denominator and the value computed once (0 for a zero numerator,
// exactly 1 for equal parts). A zero denominator is kept here; amounts refuse it.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"
#include "StandIns/Kestrom/KestromLayout.h"

struct Fraction : KestromObject
{
    int32_t numerator;
    int32_t denominator;
    double value;

    static KestromClass* ManagedClass();
    static Fraction* New(int32_t numerator, int32_t denominator);
    void Construct(int32_t numerator, int32_t denominator);

    int32_t get_Numerator() const { return numerator; }
    int32_t get_Denominator() const { return denominator; }
    double get_Value() const { return value; }
    bool EqualsValue(Fraction* other) const { return value == other->value; }
    Fraction* Copy() const { return New(numerator, denominator); }

    // The numerator for x over the denominator, halves away from zero; FractionException when it
    // does not fit 32 bits.
    static Fraction* FromValue(int32_t denominator, double x);
    // The entry of an ascending list nearest to x, ties to the larger; FractionException above the
    // last entry.
    static Fraction* NearestAllowed(ManagedList<Fraction>* list, double x);
};
static_assert(sizeof(Fraction) == 32, "numerator, denominator and value follow the header");
