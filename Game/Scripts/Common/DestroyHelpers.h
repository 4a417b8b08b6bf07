#pragma once
// Destroy calls for places that hold a function rather than an object: a plain helper whose one call
// destroys its target, and a clean-up that removes a component's object unless it is marked to stay.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct DestroyHelper : KestromObject
{
    static KestromClass* ManagedClass();
    static DestroyHelper* New();

    void DestroyTarget(OrvixEngine::Object* target) { Destroy(target); }
    static void Destroy(OrvixEngine::Object* target);
};

// An object carrying a flag toggle is marked: it survives the clean-up.
struct MarkedObjectCleaner : OrvixEngine::MonoBehaviour
{
    static KestromClass* ManagedClass();
    static void DestroyUnlessMarked(OrvixEngine::Component* component);
};
