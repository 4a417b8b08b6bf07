#pragma once
// OrvixEngine.PropertyName, a name kept as the engine's 32-bit checksum of its text, and
// OrvixEngine.PropertyNameUtils, which asks the engine for that checksum.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngine
{
struct PropertyName
{
    int32_t id;

    static KestromClass* ManagedClass();

    static PropertyName FromString(KestromString* name);
    static PropertyName FromId(int32_t value) { return {value}; }

    static bool op_Equality(PropertyName left, PropertyName right) { return left.id == right.id; }
    static bool op_Inequality(PropertyName left, PropertyName right) { return left.id != right.id; }
    int32_t GetHashCode() const { return id; }
    // True for a boxed property name (exactly) with the same id.
    bool Equals(KestromObject* other) const;
    static PropertyName op_Implicit(KestromString* name) { return FromString(name); }
    static PropertyName op_Implicit(int32_t value) { return FromId(value); }
    KestromString* ToString() const;
};
static_assert(sizeof(PropertyName) == 4, "one int32");

struct PropertyNameUtils
{
    static KestromClass* ManagedClass();

    static PropertyName PropertyNameFromString(KestromString* name);
    static void PropertyNameFromString_Injected(KestromString* name, PropertyName* result);
};
} // namespace OrvixEngine
