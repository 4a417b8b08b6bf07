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

// A boxed value of any enumeration (System.Enum).
struct BoxedEnum : KestromObject
{
    static KestromClass* ManagedClass() { return KestromCorlib().enumClass; }
};

struct TypeRuleAttribute : KestromObject
{
    KestromString* m_Rule;

    static KestromClass* ManagedClass();
    static TypeRuleAttribute* New(KestromString* rule);
    // The rule as an enumeration value: its text is the value's name as the class library renders it.
    static TypeRuleAttribute* New(BoxedEnum* rule);
    void Construct(KestromString* rule) { m_Rule = rule; }
    void ConstructFromValue(BoxedEnum* rule);
    KestromString* ToString() { return m_Rule; }
};

struct MarkerAttribute : KestromObject
{
    static KestromClass* ManagedClass();
    static MarkerAttribute* New();
};
} // namespace OrvixEngine
