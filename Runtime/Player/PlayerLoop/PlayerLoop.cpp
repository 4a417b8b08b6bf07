// The frame itself, its rendering of every display and its present.
#include "Runtime/Player/PlayerLoop/PlayerLoop.h"

#include <cassert>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Player/Lifecycle/PlayerRuntimeState.h"
#include "Runtime/Player/Platform/PlayerPlatformQueries.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Player/Splash/SplashScreen.h"
#include "Runtime/Player/Time/TimeManager.h"

// Runs one frame by walking the step table in its calling order, and draws and presents that frame
// through optional service hooks. The flags belong to the current PlayerRuntimeState and are
// looked up again for each use, while the frame rate listener is kept here and so outlives a run.
// PlayerLoop calls the steps, and steps in turn call PlayerRenderFrame and PresentFrame. Rendering
// sets the frameRendered flag and presenting clears it, which is how a later step knows whether a
// frame still waits to be shown.
static TargetFrameRateListener s_TargetFrameRateListener;

// The run's flags; null outside a run.
static PlayerLoopFlags* CurrentFlags()
{
    PlayerRuntimeState* run = PlayerRuntimeState::Current();
    return run != nullptr ? &run->loopFlags : nullptr;
}

PlayerLoopFlags& GetPlayerLoopFlags()
{
    PlayerLoopFlags* flags = CurrentFlags();
    // The assert vanishes under NDEBUG and the pointer is dereferenced either way, so the caller
    // must already be inside a run.
    assert(flags != nullptr && "the loop's flags exist only during a run");
    return *flags;
}

bool IsPlayingThisFrame()
{
    const PlayerLoopFlags* flags = CurrentFlags();
    return flags != nullptr ? flags->playingThisFrame : PlayerLoopFlags().playingThisFrame;
}

bool IsRenderingThisFrame()
{
    const PlayerLoopFlags* flags = CurrentFlags();
    return flags != nullptr ? flags->renderingThisFrame : PlayerLoopFlags().renderingThisFrame;
}

void SetRenderingThisFrame(bool rendering)
{
    if (PlayerLoopFlags* flags = CurrentFlags())
        flags->renderingThisFrame = rendering;
}

void SetTargetFrameRate(int32_t frameRate)
{
    if (PlayerLoopFlags* flags = CurrentFlags())
        flags->targetFrameRate = frameRate;
    // Called with or without a run, so the listener hears of a rate even when no flags were there
    // to store it.
    if (s_TargetFrameRateListener != nullptr)
        s_TargetFrameRateListener(frameRate);
}

int32_t GetTargetFrameRate()
{
    const PlayerLoopFlags* flags = CurrentFlags();
    return flags != nullptr ? flags->targetFrameRate : PlayerLoopFlags().targetFrameRate;
}

void SetTargetFrameRateListener(TargetFrameRateListener listener)
{
    s_TargetFrameRateListener = listener;
}

// Calls the steps at positions first to last, both included. Positions count from 1 and the order
// array from 0, so position 1 reads element 0, which names the slot to call. The slot is read just
// before its call, so a step replaced by an earlier one takes effect in the same frame.
static inline void CallPositions(const PlayerLoopFunction* steps, int first, int last)
{
    for (int position = first; position <= last; ++position)
    {
        const PlayerLoopFunction step = steps[kPlayerLoopCallingOrder[position - 1]];
        if (step != nullptr)
            step();
    }
}

namespace
{
// Clears the recursion guard on every way out of the frame.
struct InPlayerLoopScope
{
    explicit InPlayerLoopScope(PlayerLoopFlags& flags) : m_Flags(flags) { m_Flags.inPlayerLoop = true; }
    ~InPlayerLoopScope() { m_Flags.inPlayerLoop = false; }
    // Refers into the run's state, which therefore has to outlive the frame.
    PlayerLoopFlags& m_Flags;
};
} // namespace

void PlayerLoop()
{
    PlayerLoopFlags* flags = CurrentFlags();
    if (flags == nullptr)
    {
        ErrorString("PlayerLoop was called outside a player run; the frame is skipped.");
        return;
    }
    // Tested before the scope object exists: a nested call that created one would clear the outer
    // frame's guard on its way out.
    if (flags->inPlayerLoop)
    {
        ErrorString("An abnormal situation has occurred: the PlayerLoop internal function has been called "
                    "recursively. Please contact Customer Support with a sample project so that we can reproduce "
                    "the problem and troubleshoot it.");
        return;
    }
    InPlayerLoopScope scope(*flags);
    // Taken once per frame, so steps that ask IsPlayingThisFrame share one answer.
    flags->playingThisFrame = IsPlaying();

    const PlayerLoopFunction* steps = GetPlayerLoopCallbacks().steps;
    CallPositions(steps, 1, kPlayerLoopFirstFixedPosition - 1);
    // With three fixed steps due, the fixed block runs three times between the two outer
    // stretches; with none due, or no time manager, it is skipped and the rest of the frame still
    // runs.
    if (TimeManager* time = GetTimeManager())
    {
        while (time->StepFixedTime())
            CallPositions(steps, kPlayerLoopFirstFixedPosition, kPlayerLoopLastFixedPosition);
    }
    CallPositions(steps, kPlayerLoopLastFixedPosition + 1, kPlayerLoopCalledStepCount);
}

void PresentFrame()
{
    const PlayerFrameServices& services = GetPlayerFrameServices();
    if (services.finishFrame != nullptr)
        services.finishFrame();
    if (services.presentFrame != nullptr)
        services.presentFrame();
    // Cleared even when neither service is installed, so PlayerLoopPresentPendingFrame does not
    // present this frame again.
    if (PlayerLoopFlags* flags = CurrentFlags())
        flags->frameRendered = false;
}

// Draws the immediate GUI and then the splash; PlayerRenderFrame has already had the cameras drawn
// through a service. The device state value is 0 meanwhile and is put back afterwards. If only the
// setter is installed, the value put back is 0, as none could be read.
void RenderCamerasForDisplay(int32_t display)
{
    const PlayerFrameServices& services = GetPlayerFrameServices();
    const int32_t saved = services.getDeviceStateValue != nullptr ? services.getDeviceStateValue() : 0;
    if (services.setDeviceStateValue != nullptr)
        services.setDeviceStateValue(0);
    if (GetPlayerLoopCallbacks().drawImmediateGUI != nullptr)
        GetPlayerLoopCallbacks().drawImmediateGUI(display);
    DrawSplashIfNeeded();
    if (services.setDeviceStateValue != nullptr)
        services.setDeviceStateValue(saved);
}

void PlayerRenderFrame()
{
    const PlayerFrameServices& services = GetPlayerFrameServices();
    if (services.isDeviceValid == nullptr)
        return;
    // An invalid device gets one recovery attempt per call. If that fails, the function leaves
    // before touching frameRendered, which keeps its earlier value.
    if (!services.isDeviceValid())
    {
        if (services.recoverDevice == nullptr || !services.recoverDevice())
        {
            LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
            return;
        }
    }
    if (services.prepareCameraLists != nullptr)
        services.prepareCameraLists();
    if (services.setBackBufferTarget != nullptr)
        services.setBackBufferTarget();
    // Begins a frame only when the service reports that none is open; without isInsideFrame no
    // frame is begun here.
    if (services.isInsideFrame != nullptr && !services.isInsideFrame() && services.beginFrame != nullptr)
        services.beginFrame();

    // Without a count service the loop covers display 0 alone.
    const int32_t displays = services.getDisplayCount != nullptr ? services.getDisplayCount() : 1;
    for (int32_t display = 0; display < displays; ++display)
    {
        if (services.isDisplayActive != nullptr && !services.isDisplayActive(display))
            continue;
        if (services.selectDisplay != nullptr)
            services.selectDisplay(display);
        if (services.renderCamerasOfDisplay != nullptr)
            services.renderCamerasOfDisplay(display);
        if (GetPlayerLoopCallbacks().renderOverlayCanvases != nullptr)
            GetPlayerLoopCallbacks().renderOverlayCanvases(display);
        RenderCamerasForDisplay(display);
    }

    if (services.processPendingWork != nullptr)
        services.processPendingWork();
    if (services.doesEndOfFrameDuringRender != nullptr && services.doesEndOfFrameDuringRender() &&
        services.endOfFrameWork != nullptr)
        services.endOfFrameWork();

    if (services.setBackBufferTarget != nullptr)
        services.setBackBufferTarget();
    if (PlayerLoopFlags* flags = CurrentFlags())
        flags->frameRendered = true;
    // Goes back to display 0, whichever display the loop selected last.
    if (services.selectDisplay != nullptr)
        services.selectDisplay(0);
}
