#pragma once
// The button that mutes and unmutes the whole game through the listener's volume.
#include "Managed/UI/Graphics/Image.h"

struct VolumeToggle : OrvixEngine::MonoBehaviour
{
    OrvixEngine::UI::Image* icon;
    OrvixEngine::Sprite* soundOnSprite;
    OrvixEngine::Sprite* soundOffSprite;

    static KestromClass* ManagedClass();
    void Start();
    // The button's handler: any volume above 0 mutes; muted comes back at full volume.
    void Toggle();
    void SetIcon(bool muted);
};
