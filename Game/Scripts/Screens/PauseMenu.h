#pragma once
// The in-game pause panel: game time and pointer input stop while it is open; its three external
// links each pass the grown-up gate first, and the back key closes it.
#include "Game/Scripts/Flow/SceneHost.h"

struct PauseMenu : OrvixEngine::MonoBehaviour
{
    // The menu's own link, beside the two platform ones.
    static constexpr const char* kOwnLink = "https://example.org/more";

    bool confirmationPending;
    HostCallback* Closed;

    static KestromClass* ManagedClass();
    static void Pause();
    void Resume();
    // The resume button's handler.
    void OnResume() { Resume(); }
    void Update() { CheckBack(); }
    void CheckBack();
    void Close();
    void add_Closed(HostCallback* handler);
    void remove_Closed(HostCallback* handler);

    void RequestLinkA();
    void RequestLinkB();
    void RequestLinkC();
    void Confirm(HostCallback* action);
    void OpenPlatformLinkA();
    void OpenPlatformLinkB();
    void OpenLink();
};

// One link request waiting at the gate.
struct PauseMenuConfirmation : KestromObject
{
    HostCallback* action;
    PauseMenu* menu;

    static KestromClass* ManagedClass();
    static PauseMenuConfirmation* New(HostCallback* action, PauseMenu* menu);
    void Confirmed();
    void Cancelled();
};
