#pragma once
// Zooms the main camera's framing from its current zoom to the action's over its duration, a
// value tween whose every step goes to the framing's zoom setter.
#include "Game/Scripts/Actions/ActionAsset.h"

struct CameraZoomAction : PlainAction<false, false>
{
    // The framing's method the tween calls with each value.
    static constexpr const char* kZoomSetter = "UpdateZoom";

    float duration;
    float targetZoom;
    KestromString* ease;

    static KestromClass* ManagedClass();
    void Construct();
    void Execute(EventArgs* args, KestromObject* source);
};
