#pragma once
// The event-value conditions of the level listeners: a count within a range, and a value among
// accepted ones (or not among rejected ones). An event without the value refuses, unlogged.
#include "Game/Scripts/Actions/ActionCondition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedValueList.h"

struct CountRangeCondition : ActionCondition
{
    int32_t min;
    int32_t max;

    static KestromClass* ManagedClass();
    void Construct();
    // min <= count < max.
    bool Check(EventArgs* args);
};

struct ValueListCondition : ActionCondition
{
    ManagedValueList<float>* accepted;
    ManagedValueList<float>* rejected;

    static KestromClass* ManagedClass();
    void Construct();
    bool Check(EventArgs* args);
};
