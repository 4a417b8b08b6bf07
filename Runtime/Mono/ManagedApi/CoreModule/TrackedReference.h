#pragma once
// OrvixEngine.TrackedReference: the base of wrappers that name a native item by a raw handle rather
// than an engine object. A zero handle names nothing and compares equal to null.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngine
{
struct TrackedReference : KestromObject
{
    void* m_NativeHandle;

    static KestromClass* ManagedClass();

    static bool op_Equality(TrackedReference* x, TrackedReference* y);
    static bool op_Inequality(TrackedReference* x, TrackedReference* y) { return !op_Equality(x, y); }
    // Anything that is not a tracked reference counts as null.
    bool Equals(KestromObject* other);
    int32_t GetHashCode();
};
static_assert(sizeof(TrackedReference) == 24, "the handle follows the header");
} // namespace OrvixEngine
