#pragma once
// Placed first in every scene's execution order: makes the persistent objects (the application
// root, the loading overlay and the popups) from their prefabs when a scene is started on its
// own; a scene loaded after them finds them and makes nothing.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct ServicesBootstrap : OrvixEngine::MonoBehaviour
{
    OrvixEngine::GameObject* rootPrefab;
    OrvixEngine::GameObject* overlayPrefab;
    OrvixEngine::GameObject* thirdPrefab;

    static constexpr const char* kPopupsName = "Popups";

    static KestromClass* ManagedClass();
    void Awake() { EnsureServices(); }
    // A missing object without its prefab raises.
    void EnsureServices();
    static void StripCloneSuffix(OrvixEngine::Object* object);

private:
    static void Make(OrvixEngine::GameObject* prefab, const char* missing);
};
