// Fraction values and the snap to the nearest allowed one.
#include "Game/Scripts/Amounts/Fraction.h"

#include <charconv>
#include <cmath>
#include <string>

#include "Game/Scripts/Amounts/FractionException.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

// The class is built on the first call and reused afterwards; the registrar at the end makes sure
// it gets registered even if no fraction is ever created.
KestromClass* Fraction::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<Fraction>(GameImage(), "", "Fraction", nullptr)
                                       .Field<&Fraction::numerator>("numerator", kKestromFieldPrivate)
                                       .Field<&Fraction::denominator>("denominator", kKestromFieldPrivate)
                                       .Field<&Fraction::value>("value", kKestromFieldPrivate)
                                       .Method<&Fraction::Construct>(".ctor")
                                       .Method<&Fraction::get_Numerator>("get_Numerator")
                                       .Method<&Fraction::get_Denominator>("get_Denominator")
                                       .Method<&Fraction::get_Value>("get_Value")
                                       .Method<&Fraction::EqualsValue>("EqualsValue")
                                       .Method<&Fraction::Copy>("Copy")
                                       .Method<&Fraction::FromValue>("FromValue")
                                       .Method<&Fraction::NearestAllowed>("NearestAllowed")
                                       .Done();
    return s_Class;
}

Fraction* Fraction::New(int32_t numerator, int32_t denominator)
{
    auto* fraction = static_cast<Fraction*>(KestromAllocateObject(ManagedClass()));
    fraction->Construct(numerator, denominator);
    return fraction;
}

void Fraction::Construct(int32_t n, int32_t d)
{
    numerator = n;
    denominator = d;
    // Zero is tested first, so 0/0 gets 0.0 instead of the NaN that the division would give.
    if (n == 0)
        value = 0.0;
    else if (n == d)
        value = 1.0;
    else
        value = double(n) / double(d);
}

Fraction* Fraction::FromValue(int32_t denominator, double x)
{
    // The result keeps the given denominator and is not reduced: denominator 8 and x 0.3 give 2.4,
    // which rounds to 2, hence 2/8.
    const double numerator = std::round(double(denominator) * x);
    // Negating the in-range test lets NaN, which fails every comparison, raise as well. The check
    // must precede the cast, since converting an out-of-range double to int32_t is undefined.
    if (!(numerator >= -2147483648.0 && numerator <= 2147483647.0))
        FractionException::Throw("The fraction's numerator does not fit 32 bits");
    return New(int32_t(numerator), denominator);
}

Fraction* Fraction::NearestAllowed(ManagedList<Fraction>* list, double x)
{
    // The list must have an entry. An x below the first one snaps up to it, however far away, so
    // from here on the first entry is not above x.
    if ((*list)[0]->value > x)
        return (*list)[0];
    int32_t i = 1;
    while (i < list->Count() && (*list)[i]->value < x)
        ++i;
    if (i == list->Count())
    {
        // No terminator is written by to_chars, so the text's length comes from written.ptr.
        char text[32];
        const std::to_chars_result written = std::to_chars(text, text + sizeof(text), x);
        FractionException::Throw(
            ("The amount " + std::string(text, written.ptr) + " is above every allowed fraction").c_str());
    }
    Fraction* lower = (*list)[i - 1];
    Fraction* upper = (*list)[i];
    // For the entries 0, 1/4, 1/2, 1 and x 0.3, the loop stops at 1/2; the distances are 0.2 and
    // 0.05, so 1/4 wins. What is returned is the list's own object, not a copy.
    return upper->value - x > x - lower->value ? lower : upper;
}

namespace
{
const KestromImageRegistrar s_FractionRegistrar([] { Fraction::ManagedClass(); });
} // namespace
