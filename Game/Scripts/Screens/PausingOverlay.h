#pragma once
// The in-level panel that pauses the game (the exit scene's), with one link behind the grown-up
// gate; and the two small panels beside it: a start-up visibility switch and a persistent panel.
#include "Game/Scripts/Flow/SceneHost.h"

struct PausingOverlay : OrvixEngine::MonoBehaviour
{
    static constexpr const char* kAddress = "https://example.org/more";

    static KestromClass* ManagedClass();
    void Start();
    void AskForLink();
    // Idempotent: a confirmed link resumes twice (its confirm, then the gate's closed callback).
    void Resume();
    void OpenAndResume();
    // The overlay's three buttons.
    void OnContinue() { Resume(); }
    void OnBack() { Resume(); }
    void OnVisit() { OpenAndResume(); }
};

// Stays shown unless compiled-in switch 2 or 3 is on (neither is).
struct PlatformVisibility : OrvixEngine::MonoBehaviour
{
    static KestromClass* ManagedClass();
    void Start();
};

struct PersistentPanel : OrvixEngine::MonoBehaviour
{
    static constexpr const char* kMissing = "PersistentPanel: there is no panel in the loaded scenes";
    static constexpr const char* kDuplicate = "PersistentPanel: a second panel was loaded; it removes itself";

    static KestromClass* ManagedClass();
    static PersistentPanel* get_Instance();
    static void ClearInstance();
    void Awake();
};
