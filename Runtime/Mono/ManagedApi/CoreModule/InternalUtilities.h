#pragma once
// The core module's engine-internal helpers: FloatLimits (the single-precision limits the math
// class reads: the smallest normal and denormal values, and whether denormals flush to zero),
// ObjectStack (the class library's stack of objects, made with room for 16) and two attributes only
// the runtime's attribute construction makes, TypeRuleAttribute (a rule text) and MarkerAttribute
// (no values).
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromThreading.h"

namespace OrvixEngine
{
struct FloatLimits
{
    static KestromClass* ManagedClass();

    static float SmallestNormal();
    static float SmallestDenormal();
    static bool FlushToZero();
};

struct ObjectStack : KestromStack
{
    static KestromClass* ManagedClass();
    static ObjectStack* New();
    void Construct();
};

struct TypeRuleAttribute : KestromObject
{
    KestromString* m_Rule;

    static KestromClass* ManagedClass();
    static TypeRuleAttribute* New(KestromString* rule);
    void Construct(KestromString* rule) { m_Rule = rule; }
    KestromString* ToString() { return m_Rule; }
};

struct MarkerAttribute : KestromObject
{
    static KestromClass* ManagedClass();
    static MarkerAttribute* New();
};
} // namespace OrvixEngine
