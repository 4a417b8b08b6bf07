#pragma once
// The game's empty bases and placeholders: the behaviour base of the event hubs, an asset without
// settings whose static call hides an object, and a plain record with nothing but its constructor.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

// Adds neither fields nor operations; the hubs derive from it so that they share one base.
struct HubBehaviour : OrvixEngine::MonoBehaviour
{
    static KestromClass* ManagedClass();
};

struct HideAsset : OrvixEngine::ScriptableObject
{
    static KestromClass* ManagedClass();

    // Nothing to do: the asset has no settings.
    void Apply() {}
    // Deactivates the object when it exists (null and destroyed objects are left alone).
    static void Hide(OrvixEngine::GameObject* target);
};

struct EmptyRecord : KestromObject
{
    static KestromClass* ManagedClass();
    void Construct() {}
};
