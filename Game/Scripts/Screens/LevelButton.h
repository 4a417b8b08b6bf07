#pragma once
// One numbered level button of the chapter screen: locked, open or current, and when playable it
// starts its level through the scene flow.
#include "Game/Scripts/Flow/LevelRecords.h"
#include "Game/Scripts/Flow/SceneHost.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Text/Text.h"

struct LevelButton : OrvixEngine::MonoBehaviour
{
    // The states Refresh computes.
    enum Look : int32_t
    {
        kLocked = 1,
        kLockedMarked = 2,
        kOpen = 3,
        kOpenMarked = 4,
        kCurrent = 5,
    };
    static constexpr const char* kLockedPrefix = "The level ";
    static constexpr const char* kLockedSuffix = " is locked";

    OrvixEngine::UI::Image* image;
    OrvixEngine::Sprite* openSprite;
    OrvixEngine::Sprite* lockedSprite;
    OrvixEngine::UI::Text* label;
    OrvixEngine::Color lockedColour;
    OrvixEngine::Color openColour;
    OrvixEngine::GameObject* currentMarker;
    OrvixEngine::GameObject* lockedMarkedMarker;
    OrvixEngine::GameObject* openMarkedMarker;
    bool canPlay;
    HostCallback* onClick;
    bool clickable;
    LevelEntry* level;

    static KestromClass* ManagedClass();
    void Construct() { clickable = true; }
    void Setup(LevelEntry* entry, int32_t number, HostCallback* action);
    // Returns the look it showed.
    int32_t Refresh();
    void OnClick();
};
