#pragma once
// Shows a hint popup for its time: a clone of the popup prefab, the template asset's when the
// action names none.
#include "Game/Scripts/Actions/ActionAsset.h"

struct TimedPopupAction : PlainAction<false, true>
{
    static constexpr const char* kTemplate = "game/actions/timed-popup";

    float showTime;
    OrvixEngine::GameObject* popupPrefab;

    static KestromClass* ManagedClass();
    void Prepare(EventArgs* args, KestromObject* source);
    void Execute(EventArgs* args, KestromObject* source);
};
