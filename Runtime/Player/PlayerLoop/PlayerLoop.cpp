// The frame itself, its rendering of every display and its present.
#include "Runtime/Player/PlayerLoop/PlayerLoop.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Player/Platform/PlayerPlatformQueries.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Player/Splash/SplashScreen.h"
#include "Runtime/Player/Time/TimeManager.h"

static PlayerLoopFlags s_Flags;
static TargetFrameRateListener s_TargetFrameRateListener;

PlayerLoopFlags& GetPlayerLoopFlags()
{
    return s_Flags;
}

void ResetPlayerLoopState()
{
    s_Flags = PlayerLoopFlags();
    GetPlayerLoopCallbacks() = PlayerLoopCallbacks();
}

bool IsPlayingThisFrame()
{
    return s_Flags.playingThisFrame;
}

bool IsRenderingThisFrame()
{
    return s_Flags.renderingThisFrame;
}

void SetRenderingThisFrame(bool rendering)
{
    s_Flags.renderingThisFrame = rendering;
}

void SetTargetFrameRate(int32_t frameRate)
{
    s_Flags.targetFrameRate = frameRate;
    if (s_TargetFrameRateListener != nullptr)
        s_TargetFrameRateListener(frameRate);
}

int32_t GetTargetFrameRate()
{
    return s_Flags.targetFrameRate;
}

void SetTargetFrameRateListener(TargetFrameRateListener listener)
{
    s_TargetFrameRateListener = listener;
}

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
    InPlayerLoopScope() { s_Flags.inPlayerLoop = true; }
    ~InPlayerLoopScope() { s_Flags.inPlayerLoop = false; }
};
} // namespace

void PlayerLoop()
{
    if (s_Flags.inPlayerLoop)
    {
        ErrorString("An abnormal situation has occurred: the PlayerLoop internal function has been called "
                    "recursively. Please contact Customer Support with a sample project so that we can reproduce "
                    "the problem and troubleshoot it.");
        return;
    }
    InPlayerLoopScope scope;
    s_Flags.playingThisFrame = IsPlaying();

    const PlayerLoopFunction* steps = GetPlayerLoopCallbacks().steps;
    CallPositions(steps, 1, kPlayerLoopFirstFixedPosition - 1);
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
    s_Flags.frameRendered = false;
}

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
    if (services.isInsideFrame != nullptr && !services.isInsideFrame() && services.beginFrame != nullptr)
        services.beginFrame();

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
    s_Flags.frameRendered = true;
    if (services.selectDisplay != nullptr)
        services.selectDisplay(0);
}
