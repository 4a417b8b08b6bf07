#pragma once
// A condition an action asset may carry: asked with the event's arguments whether the action runs.
// The conditions are scriptable objects chosen by the action's condition kind.
#include "Game/Scripts/Actions/EventValue.h"

// The kinds: 0 is none, every other member is named after its condition class.
enum class ConditionKind : int32_t
{
    None = 0,
    FractionCondition = 1,
    ComponentCondition = 2,
    CountRangeCondition = 3,
    ValueListCondition = 4,
};
KestromClass* ConditionKindClass();

template <> struct ManagedTypeOf<ConditionKind>
{
    static KestromClass* Class() { return ConditionKindClass(); }
    static std::string Name() { return "ConditionKind"; }
};

struct ActionCondition : OrvixEngine::ScriptableObject
{
    static KestromClass* ManagedClass();

    // The condition's own answer (a virtual call).
    static bool Check(ActionCondition* condition, EventArgs* args);
    bool BaseCheck(EventArgs*) { return true; }
};
