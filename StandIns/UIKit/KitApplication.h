#pragma once
// The application's run loop: a main queue for work posted "later", a display link that fires every
// N-th screen refresh, and the source of the delegate's events. This build drives a virtual screen
// headless or in a window: refreshes count 1/60 s each (paced by the window's timer when there is
// one), and events come from an input script and the window.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "StandIns/UIKit/InputScript.h"
#include "StandIns/UIKit/KitEvents.h"

struct KitApplicationOptions
{
    int32_t screenWidth = 1280;
    int32_t screenHeight = 720;
    std::vector<ScriptEvent> script;
    // Display-link firings before the application terminates; negative runs until a quit.
    int64_t maximumLinkFirings = -1;
    // Open a window when a display exists (resizable: its shape is the orientation); its events join
    // the script's and it paces the refreshes.
    bool window = false;
    const char* windowTitle = "Orvix Player";
};

class KitWindow;

// While one of these lives, SIGTERM and SIGINT ask the application to end as a quit does, at the
// start of its next refresh; one that came before Run (during start-up) ends the run at its first
// refresh, once the launch is done. A second signal before the outermost one ends stops the process
// at once, as the signal's default action would. The handlers before the outermost come back after
// it. Run holds one; a caller that starts things before Run holds one around all of it.
class KitStopSignals
{
public:
    KitStopSignals();
    ~KitStopSignals();
    KitStopSignals(const KitStopSignals&) = delete;
    KitStopSignals& operator=(const KitStopSignals&) = delete;
};

class KitApplication
{
public:
    static constexpr double kRefreshSeconds = 1.0 / 60.0;

    explicit KitApplication(const KitApplicationOptions& options);
    ~KitApplication();

    // Launch, first activation, then refreshes until a quit, termination or nothing left to do.
    // SIGTERM and SIGINT end the run as a quit does; a second one before Run returns ends the
    // process at once. The exit status: 0, or what Exit or a failed launch gave.
    int Run(KitApplicationDelegate& delegate);

    void PostToMainQueue(std::function<void()> task);
    void CreateDisplayLink(std::function<void()> tick);
    // Fires every interval-th refresh (1 or more).
    void SetDisplayLinkInterval(int32_t interval);
    int32_t GetDisplayLinkInterval() const { return m_LinkInterval; }
    void SetDisplayLinkPaused(bool paused);
    void InvalidateDisplayLink();
    bool HasDisplayLink() const { return static_cast<bool>(m_LinkTick); }
    // Ends the run after the current callback, without the termination event.
    void Exit(int status);
    // Takes events that are already due; the in-tick pump of the frame.
    void PumpEvents();

    double Now() const;
    int64_t LinkFirings() const { return m_LinkFirings; }
    // The firing whose tick runs now, counted from 1; 0 outside a tick (launch, lifecycle repaints).
    int64_t CurrentLinkFiring() const { return m_InLinkTick ? m_LinkFirings + 1 : 0; }
    int32_t ScreenWidth() const { return m_Options.screenWidth; }
    int32_t ScreenHeight() const { return m_Options.screenHeight; }
    bool IsActive() const { return m_Active; }
    bool HasWindow() const { return static_cast<bool>(m_Window); }
    // The window system's window; null headless.
    void* NativeWindow() const;
    // Switches the window's text input; headless only the state is kept.
    void SetTextInputActive(bool active);
    bool IsTextInputActive() const { return m_TextInputActive; }

    // The one application of the process while it runs; null otherwise.
    static KitApplication* Current();

private:
    void Deliver(const ScriptEvent& event);
    void Touch(const ScriptEvent& event, KitTouchPhase phase);
    void RunMainQueue();
    void Terminate();

    KitApplicationOptions m_Options;
    std::unique_ptr<KitWindow> m_Window;
    std::vector<ScriptEvent> m_WindowEvents;
    KitApplicationDelegate* m_Delegate = nullptr;
    std::vector<std::function<void()>> m_MainQueue;
    std::function<void()> m_LinkTick;
    int32_t m_LinkInterval = 1;
    bool m_LinkPaused = false;
    int64_t m_LinkFirings = 0;
    bool m_InLinkTick = false;
    int64_t m_Refreshes = 0;
    size_t m_NextEvent = 0;
    bool m_Active = false;
    bool m_TextInputActive = false;
    bool m_Ended = false;
    int m_Status = 0;
    uintptr_t m_NextTouchObject = 1;
    // Script finger id to the touch object of the finger that is down, with its last location.
    struct Finger
    {
        uintptr_t object;
        float x, y;
    };
    std::map<int32_t, Finger> m_Fingers;
};
