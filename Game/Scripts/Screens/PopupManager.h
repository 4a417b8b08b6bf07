#pragma once
// The grown-up gate before anything leaves the game: a persistent popup asking for a birth year on
// a digit pad; the confirm action runs a real-time second after a year that makes the player 13 or
// older (and at most 130), a wrong one shakes the panel and the next digit starts afresh.
#include "Game/Scripts/Flow/SceneHost.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"

namespace OrvixEngine::UI
{
struct Graphic;
struct Text;
} // namespace OrvixEngine::UI

struct PopupManager : OrvixEngine::MonoBehaviour
{
    static constexpr const char* kMissing = "PopupManager: there is no popup in the loaded scenes";
    static constexpr const char* kDuplicate = "PopupManager: a second popup was loaded; it removes itself";
    static constexpr int32_t kYoungest = 13;
    static constexpr int32_t kOldest = 130;
    static constexpr float kConfirmWait = 1.0f;

    OrvixEngine::GameObject* panel;
    OrvixEngine::UI::Graphic* background;
    OrvixEngine::UI::Text* digits;
    OrvixEngine::Color successColor;
    OrvixEngine::Color errorColor;
    OrvixEngine::Color normalColor;
    KestromObject* routine;
    HostCallback* onConfirm;
    HostCallback* onClosed;
    bool resetPending;
    bool unlocked;
    // The four digits that open every level; empty (as authored) unlocks nothing, so no number
    // built into the game opens them.
    KestromString* hiddenCode;

    static KestromClass* ManagedClass();
    static PopupManager* get_Instance();

    void Awake();
    void Update();
    bool IsVisible();
    void Show(HostCallback* confirm, HostCallback* closed);
    void Close();
    void Confirmed();
    void AppendDigit(int32_t digit);
    bool get_Unlocked() { return unlocked; }
    void set_Unlocked(bool value) { unlocked = value; }

    // The year the gate judges by: the class library's local date, or the test's.
    static int32_t CurrentYear();
    // Tests only: 0 goes back to the clock.
    static void SetYearForTests(int32_t year);
    static void ClearInstance();
};

// The popup's wait: a second of real time (fractions counted), then the confirmation.
struct PopupConfirmWait : KestromObject
{
    PopupManager* popup;
    float start;
    KestromObject* current;

    static KestromClass* ManagedClass();
    bool MoveNext();
    KestromObject* get_Current() { return current; }
    void Reset() {}
};

// The gate before a link button leaves the game: its owner's static open call is the confirm
// callback (made once and kept in the owner's static field), with no cancel callback.
template <class Owner, auto Open> void AskGateThenRun(KestromField*& cached)
{
    PopupManager* popup = PopupManager::get_Instance();
    if (popup == nullptr)
        return;
    ManagedClassOf<Owner>();
    HostCallback*& confirm = ManagedStatic<HostCallback*>(cached);
    if (confirm == nullptr)
        confirm = ManagedDelegateToStatic<HostCallback, Open, Owner>();
    popup->Show(confirm, nullptr);
}
