// The headless run loop: each refresh delivers the script's due events, runs the main queue and
// fires the display link when its interval is reached; time is the refresh count, never the wall.
#include "StandIns/UIKit/KitApplication.h"

#include <csignal>
#include <iterator>
#include <unistd.h>

#include "StandIns/UIKit/KitWindow.h"

namespace
{
KitApplication* s_Current = nullptr;

// SIGTERM and SIGINT ask the running application to end as a quit event would, at the start of the
// next refresh; a second one while it is still ending ends the process at once, as the signal's
// default action would have.
volatile std::sig_atomic_t s_StopSignal = 0;
const int kStopSignals[] = {SIGTERM, SIGINT};

extern "C" void OnStopSignal(int signal)
{
    if (s_StopSignal != 0)
        _exit(128 + signal);
    s_StopSignal = signal;
}

// The handlers before the outermost scope, and how many scopes are open.
struct sigaction s_PreviousActions[std::size(kStopSignals)];
int s_StopSignalScopes = 0;
} // namespace

KitStopSignals::KitStopSignals()
{
    if (s_StopSignalScopes++ > 0)
        return;
    s_StopSignal = 0;
    struct sigaction action = {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        sigaction(kStopSignals[i], &action, &s_PreviousActions[i]);
}

KitStopSignals::~KitStopSignals()
{
    if (--s_StopSignalScopes > 0)
        return;
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        sigaction(kStopSignals[i], &s_PreviousActions[i], nullptr);
}

KitApplication::KitApplication(const KitApplicationOptions& options) : m_Options(options)
{
    if (options.window && HasDesktopDisplay())
        m_Window = OpenKitWindow(options.screenWidth, options.screenHeight, options.windowTitle);
}

KitApplication::~KitApplication()
{
    if (s_Current == this)
        s_Current = nullptr;
}

KitApplication* KitApplication::Current()
{
    return s_Current;
}

double KitApplication::Now() const
{
    return static_cast<double>(m_Refreshes) * kRefreshSeconds;
}

void* KitApplication::NativeWindow() const
{
    return m_Window ? m_Window->NativeHandle() : nullptr;
}

void KitApplication::SetTextInputActive(bool active)
{
    m_TextInputActive = active;
    if (m_Window)
        m_Window->SetTextInputActive(active);
}

void KitApplication::PostToMainQueue(std::function<void()> task)
{
    m_MainQueue.push_back(std::move(task));
}

void KitApplication::CreateDisplayLink(std::function<void()> tick)
{
    m_LinkTick = std::move(tick);
    m_LinkPaused = false;
}

void KitApplication::SetDisplayLinkInterval(int32_t interval)
{
    m_LinkInterval = interval < 1 ? 1 : interval;
}

void KitApplication::SetDisplayLinkPaused(bool paused)
{
    m_LinkPaused = paused;
}

void KitApplication::InvalidateDisplayLink()
{
    m_LinkTick = nullptr;
}

void KitApplication::Exit(int status)
{
    m_Status = status;
    m_Ended = true;
}

void KitApplication::RunMainQueue()
{
    // Work posted while the queue runs waits for the next pass, as on a real run loop.
    std::vector<std::function<void()>> tasks;
    tasks.swap(m_MainQueue);
    for (std::function<void()>& task : tasks)
        if (!m_Ended)
            task();
}

void KitApplication::Terminate()
{
    if (m_Ended)
        return;
    m_Delegate->WillTerminate();
    m_Ended = true;
}

void KitApplication::Touch(const ScriptEvent& event, KitTouchPhase phase)
{
    auto finger = m_Fingers.find(event.touchId);
    if (phase == KitTouchPhase::Began)
    {
        // A finger id that is already down begins again as a new finger: the old one is lost.
        m_Fingers[event.touchId] = Finger{m_NextTouchObject++, event.values[0], event.values[1]};
        finger = m_Fingers.find(event.touchId);
    }
    else if (finger == m_Fingers.end())
    {
        return; // no such finger is down; nothing to move or lift
    }
    KitTouch touch;
    touch.object = finger->second.object;
    touch.phase = phase;
    touch.previousX = phase == KitTouchPhase::Began ? event.values[0] : finger->second.x;
    touch.previousY = phase == KitTouchPhase::Began ? event.values[1] : finger->second.y;
    touch.x = event.values[0];
    touch.y = event.values[1];
    touch.timestamp = Now();
    finger->second.x = touch.x;
    finger->second.y = touch.y;
    if (phase == KitTouchPhase::Ended || phase == KitTouchPhase::Cancelled)
        m_Fingers.erase(finger);
    std::vector<uintptr_t> all;
    for (const auto& entry : m_Fingers)
        all.push_back(entry.second.object);
    if (phase == KitTouchPhase::Ended || phase == KitTouchPhase::Cancelled)
        all.push_back(touch.object);
    m_Delegate->TouchEvent(touch, all.data(), all.size());
}

void KitApplication::Deliver(const ScriptEvent& event)
{
    switch (event.kind)
    {
    case ScriptEventKind::TouchDown:
        Touch(event, KitTouchPhase::Began);
        break;
    case ScriptEventKind::TouchMove:
        Touch(event, KitTouchPhase::Moved);
        break;
    case ScriptEventKind::TouchUp:
        Touch(event, KitTouchPhase::Ended);
        break;
    case ScriptEventKind::TouchCancel:
        Touch(event, KitTouchPhase::Cancelled);
        break;
    case ScriptEventKind::FocusOut:
        if (m_Active)
        {
            m_Active = false;
            m_Delegate->WillResignActive();
        }
        break;
    case ScriptEventKind::FocusIn:
        if (!m_Active)
        {
            m_Active = true;
            m_Delegate->DidBecomeActive();
        }
        break;
    case ScriptEventKind::Background:
        // The background is always reached through the inactive state.
        if (m_Active)
        {
            m_Active = false;
            m_Delegate->WillResignActive();
        }
        m_Delegate->DidEnterBackground();
        break;
    case ScriptEventKind::Foreground:
        m_Delegate->WillEnterForeground();
        if (!m_Active)
        {
            m_Active = true;
            m_Delegate->DidBecomeActive();
        }
        break;
    case ScriptEventKind::MemoryWarning:
        m_Delegate->DidReceiveMemoryWarning();
        break;
    case ScriptEventKind::Accel:
        m_Delegate->Acceleration(event.values[0], event.values[1], event.values[2]);
        break;
    case ScriptEventKind::Text:
        m_Delegate->Text(event.text);
        break;
    case ScriptEventKind::Capture:
        m_Delegate->Capture(event.text, static_cast<int32_t>(event.values[0]));
        break;
    case ScriptEventKind::Quit:
        Terminate();
        break;
    case ScriptEventKind::KeyReturn:
        m_Delegate->KeyReturn();
        break;
    case ScriptEventKind::KeyEscape:
        m_Delegate->KeyEscape();
        break;
    case ScriptEventKind::Paste:
        m_Delegate->Paste(event.text);
        break;
    case ScriptEventKind::KeyDown:
    case ScriptEventKind::KeyUp:
        m_Delegate->KeyState(event.keyCode, event.kind == ScriptEventKind::KeyDown);
        break;
    case ScriptEventKind::Resize:
        // The frame's screen size follows the window before anyone hears of the change.
        m_Options.screenWidth = static_cast<int32_t>(event.values[0]);
        m_Options.screenHeight = static_cast<int32_t>(event.values[1]);
        m_Delegate->WindowResized(m_Options.screenWidth, m_Options.screenHeight);
        break;
    }
}

void KitApplication::PumpEvents()
{
    if (s_StopSignal != 0)
        Terminate();
    if (m_Window)
    {
        m_WindowEvents.clear();
        m_Window->PollEvents(Now(), m_WindowEvents);
        for (const ScriptEvent& event : m_WindowEvents)
            if (!m_Ended)
                Deliver(event);
    }
    const std::vector<ScriptEvent>& script = m_Options.script;
    while (!m_Ended && m_NextEvent < script.size() && script[m_NextEvent].seconds <= Now())
        Deliver(script[m_NextEvent++]);
}

int KitApplication::Run(KitApplicationDelegate& delegate)
{
    s_Current = this;
    m_Delegate = &delegate;
    KitStopSignals stopSignals;
    if (!delegate.DidFinishLaunching())
    {
        s_Current = nullptr;
        return 1;
    }
    m_Active = true;
    delegate.DidBecomeActive();
    // What the first activation posted (the engine's start) runs before any event is delivered, so
    // an event at time 0 reaches a started application instead of one still launching.
    RunMainQueue();
    while (!m_Ended)
    {
        PumpEvents();
        RunMainQueue();
        if (m_Ended)
            break;
        if (m_LinkTick && m_Options.maximumLinkFirings >= 0 && m_LinkFirings >= m_Options.maximumLinkFirings)
            Terminate();
        else if (m_LinkTick && !m_LinkPaused && m_Refreshes % m_LinkInterval == 0)
        {
            // The tick may invalidate the link; keep the callable alive through the call.
            const std::function<void()> tick = m_LinkTick;
            m_InLinkTick = true;
            tick();
            m_InLinkTick = false;
            ++m_LinkFirings;
        }
        // Without a link, queued work or script events (or a window to close) nothing can happen any more.
        if (!m_LinkTick && !m_Window && m_MainQueue.empty() && m_NextEvent >= m_Options.script.size())
            Terminate();
        ++m_Refreshes;
        if (m_Window)
            m_Window->WaitForRefresh(m_Refreshes);
    }
    s_Current = nullptr;
    return m_Status;
}
