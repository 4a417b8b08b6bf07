#pragma once
// The screen cover shown from the moment a level is chosen until the next scene has loaded: one
// for the whole run, kept across scene loads, hidden when not in use.
#include "Runtime/Mono/ManagedApi/CoreModule/SceneManagement.h"

struct LoadingOverlay : OrvixEngine::MonoBehaviour
{
    static KestromClass* ManagedClass();
    // The registered live overlay, or null.
    static LoadingOverlay* get_Instance();
    static void ClearInstance();

    // A second overlay logs an error and destroys itself.
    void Awake();
    void Show();
    void OnSceneLoaded(OrvixEngine::SceneManagement::Scene scene, OrvixEngine::SceneManagement::LoadSceneMode mode);
    void OnDestroy();

private:
    OrvixEngine::SceneManagement::SceneManager::SceneLoadedHandler* Handler();
};
