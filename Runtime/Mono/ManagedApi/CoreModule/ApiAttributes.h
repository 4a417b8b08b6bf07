#pragma once
// Two marker attributes of the managed API, applied to members through attribute metadata only:
// ParameterDefaultAttribute (the default value of an optional parameter) and DocsHiddenAttribute
// (no values).
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngine
{
struct ParameterDefaultAttribute : KestromObject
{
    KestromObject* m_Value;

    static KestromClass* ManagedClass();
    static ParameterDefaultAttribute* New(KestromObject* value);

    void Construct(KestromObject* value) { m_Value = value; }
    // Equal to an attribute of the same class whose value this value's own Equals accepts (or when
    // both values are null).
    bool Equals(KestromObject* other);
    // The value's hash; without a value, the attribute's own (the object's) hash.
    int32_t GetHashCode();
};
static_assert(sizeof(ParameterDefaultAttribute) == 24, "the value follows the header");

struct DocsHiddenAttribute : KestromObject
{
    static KestromClass* ManagedClass();
    static DocsHiddenAttribute* New();
};
} // namespace OrvixEngine
