#pragma once
// The behaviour that starts the game's first visible scene: it fades in the start overlay, lays the
// main menu over the level until the player has pressed Play once in the run, and hosts what data
// assets cannot run themselves: the delayed calls of the listeners and the actions' coroutines.
#include "Game/Scripts/Actions/DelayedCallRunner.h"
#include <string>

#include "StandIns/Kestrom/KestromDelegates.h"

// A parameterless callback handed to the host.
struct HostCallback : KestromDelegate
{
    static KestromClass* ManagedClass();
};

// What an action hands the host to run as a coroutine: called once, it makes the routine.
struct HostedRoutineMaker : KestromDelegate
{
    static KestromClass* ManagedClass();
};

struct SceneHost : OrvixEngine::MonoBehaviour
{
    static constexpr const char* kStartOverlay = "game/start-overlay";
    static constexpr const char* kMainMenuScene = "MainMenu";
    // The preference flag that, when on, keeps the main menu away.
    static constexpr const char* kNoMenuFlag = "no-main-menu";

    KestromString* activeSceneName;
    DelayedCallRunner* runner;
    bool introShown;

    static KestromClass* ManagedClass();
    // The live host (GameServices slot 1), or null.
    static SceneHost* get_Instance();

    static constexpr int32_t kScreenshotKey = 107;
    static constexpr int32_t kLeftShiftKey = 304;
    static constexpr const char* kScreenshotFolder = "Screenshots/";
    static constexpr const char* kScreenshotLog = "Screenshot: ";

    void Awake();
    void Start();
    // Debug builds: K takes a screenshot, twice the size while the left shift key is held.
    void Update();
    void OnDestroy();
    // "shot-<local time>.png".
    static std::string ScreenshotName();

    void RunDelayed(DelayedCallback* callback, ActionAsset* action, EventArgs* parameters, KestromObject* source,
                    KestromString* name, int32_t unused, float delay, float interval);
    void CancelDelayed(KestromString* name, bool prefixMode);
    // Starts the routine the maker (a HostedRoutineMaker) makes, through the host's entry by name.
    void StartCoroutineByName(KestromObject* maker);
    // The coroutine entry: the routine the maker makes.
    KestromObject* RunHosted(KestromObject* maker);
    static void InvokeCallback(HostCallback* callback);

    bool get_IntroShown() { return introShown; }
    void set_IntroShown(bool shown) { introShown = shown; }

    // Play was pressed: no later start lays the menu again in this run.
    static void MenuDismissed();
    static bool IsMenuDismissed();
    // Tests only: a fresh run.
    static void ResetRunForTests();
};
