#pragma once
// Passes on the event's value: an accepted value always passes, a rejected one only when it is also
// accepted; with only accepted values given, the value must be one of them. Values match within the
// shared tolerance.
#include "Game/Scripts/Actions/ActionCondition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedValueList.h"

struct FractionCondition : ActionCondition
{
    ManagedValueList<float>* accepted;
    ManagedValueList<float>* rejected;

    static KestromClass* ManagedClass();
    void Construct();

    bool Check(EventArgs* args);
};

// The rule both list conditions share: with only accepted values the value must be one of them; a
// rejected value passes only when it is also accepted (within the shared tolerance).
bool ValueListsAccept(const ManagedValueList<float>* accepted, const ManagedValueList<float>* rejected, float v);

// The message logged when the arguments carry no value.
extern const char* const kMissingValueMessage;
