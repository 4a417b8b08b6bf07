// The player runtime's own frame steps and where they sit in the step table.
#include <cstdio>

#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/Behaviours/BehaviourManager.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/GameObjects/NativeMessageQueue.h"
#include "Runtime/Objects/GameObjects/PendingNativeItems.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Loading/PreloadManager.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"
#include "Runtime/Player/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
// Fetched again for each use instead of being cached, so a step sees the entries as they stand
// when it runs. Steps take no arguments and return nothing; what one has to tell another goes
// through the run's loop flags or the managers.
const PlayerFrameServices& Services()
{
    return GetPlayerFrameServices();
}

// Chooses between two ways of presenting. When false, or when the service is missing,
// PlayerLoopPresentPendingFrame may present and the early step resets the frame statistics. When
// true, those two stand back, PlayerLoopPresent presents and the late step does the reset.
bool PresentsFromLoop()
{
    return Services().presentsFromLoop != nullptr && Services().presentsFromLoop();
}

// A missing query counts as an invalid device, so work that depends on one is left out.
bool DeviceValid()
{
    return Services().isDeviceValid != nullptr && Services().isDeviceValid();
}

void RunDelayedCalls(int32_t mask)
{
    if (DelayedCallManager* calls = GetDelayedCallManager())
        calls->Update(mask);
}

// Occupies slots without doing anything. Because the slot is not null, PlayerLoop still calls it,
// and a module's step found there at registration is reported as a clash.
void PlayerLoopEmptyStep() {}

void PlayerLoopTimeUpdate()
{
    // Comes before the time manager's update, so this service still works with the time of the
    // previous frame.
    if (Services().updateCamerasForFrame != nullptr)
        Services().updateCamerasForFrame();
    if (TimeManager* time = GetTimeManager())
        time->Update();
}

void PlayerLoopAsyncUploadSettings()
{
    if (Services().applyAsyncUploadSettings != nullptr)
        Services().applyAsyncUploadSettings();
}

void PlayerLoopRunMainThreadJobs()
{
    if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
        queue->ExecuteMainThreadJobs();
}

void PlayerLoopUpdateMouseInside()
{
    if (IsBatchMode() || Services().setMouseInsideScreen == nullptr || Services().getScreenSize == nullptr)
        return;
    InputManager* input = GetInputManager();
    int32_t width = 0, height = 0;
    // With no size to compare against, nothing is reported and the last reported state stands.
    if (input == nullptr || !Services().getScreenSize(width, height))
        return;
    const Vector2f& mouse = input->GetMousePosition();
    // The edges count as inside on all four sides: on a 100 by 50 screen, (100, 50) is inside and
    // (100.5, 20) is not.
    Services().setMouseInsideScreen(mouse.x >= 0.0f && mouse.y >= 0.0f && mouse.x <= static_cast<float>(width) &&
                                    mouse.y <= static_cast<float>(height));
}

void PlayerLoopPresentPendingFrame()
{
    if (IsBatchMode())
        return;
    // PlayerRenderFrame sets frameRendered and PresentFrame clears it, so a frame already
    // presented is not presented again. The flag starts true, so this can present before the run
    // has rendered anything.
    if (!PresentsFromLoop() && GetPlayerLoopFlags().frameRendered)
        PresentFrame();
}

void PlayerLoopResetFrameStatsEarly()
{
    if (!PresentsFromLoop() && Services().resetFrameStats != nullptr)
        Services().resetFrameStats();
}

void PlayerLoopProcessPendingItems()
{
    CompletePendingNativeItems();
}

void PlayerLoopUpdatePreloading()
{
    GetPreloadManager().UpdatePreloading();
}

void PlayerLoopUpdateRendererNodes()
{
    if (IsRenderingThisFrame() && Services().updateRendererNodes != nullptr)
        Services().updateRendererNodes();
}

void PlayerLoopReleaseUnusedTemporaries()
{
    const int32_t answer = Services().releaseUnusedTemporaries != nullptr ? Services().releaseUnusedTemporaries() : 0;
    // The hook runs even when the service is missing, and then receives 0 as the answer.
    if (GetPlayerLoopCallbacks().releaseUnusedTextMeshes != nullptr)
        GetPlayerLoopCallbacks().releaseUnusedTextMeshes(0, answer);
}

void PlayerLoopProcessInput()
{
    if (!IsPlayingThisFrame())
        return;
    if (InputManager* input = GetInputManager())
        input->ProcessInput();
}

void PlayerLoopDelayedCallsEarly()
{
    RunDelayedCalls(kRunStartupFrame);
}

void PlayerLoopFixedUpdateScripts()
{
    if (!IsPlayingThisFrame())
        return;
    if (FixedBehaviourManager* manager = GetFixedBehaviourManager())
        manager->Update();
}

void PlayerLoopDelayedCallsFixed()
{
    if (IsPlayingThisFrame())
        RunDelayedCalls(kRunFixedFrameRate);
}

void PlayerLoopExecuteSynchronizationContext()
{
    if (Services().executeSynchronizationContext != nullptr)
        Services().executeSynchronizationContext();
}

void PlayerLoopRecordInputResetRequest()
{
    InputManager* input = GetInputManager();
    // Notes whether a reset request already stood at this point, for PlayerLoopResetInputAfterGUI
    // to compare with. Without an input manager false is stored, so no older answer carries over.
    GetPlayerLoopFlags().inputResetRequestAtGUIStep = input != nullptr && input->GetInputResetRequest();
}

void PlayerLoopSendMouseEvents()
{
    if (!IsPlayingThisFrame() || Services().sendMouseEvents == nullptr)
        return;
    // A missing query counts as disabled, so installing sendMouseEvents alone sends nothing.
    if (Services().mouseEventsForScriptsEnabled != nullptr && Services().mouseEventsForScriptsEnabled())
        Services().sendMouseEvents(1);
}

// Has no playing check, unlike PlayerLoopFixedUpdateScripts; the late update step goes without one
// too.
void PlayerLoopUpdateScripts()
{
    if (BehaviourManager* manager = GetBehaviourManager())
        manager->Update();
}

void PlayerLoopDelayedCalls()
{
    RunDelayedCalls(kRunDynamicFrameRate);
}

void PlayerLoopUpdateNetworkManager()
{
    if (IsPlayingThisFrame() && Services().updateNetworkManager != nullptr)
        Services().updateNetworkManager();
}

void PlayerLoopUpdateMasterServer()
{
    if (IsPlayingThisFrame() && Services().updateMasterServer != nullptr)
        Services().updateMasterServer();
}

void PlayerLoopLateUpdateScripts()
{
    if (LateBehaviourManager* manager = GetLateBehaviourManager())
        manager->Update();
}

void PlayerLoopBeforeRenderHooks()
{
    const PlayerLoopCallbacks& table = GetPlayerLoopCallbacks();
    // The list copies the four pointers before the first call, so a hook that changes the table
    // here takes effect only the next time this step runs. Entry 126 comes last and holds
    // InvokeOnBeforeRenderHook unless a module took it first.
    for (PlayerLoopFunction hook :
         {table.beforeRender123, table.beforeRender127, table.beforeRender125, table.beforeRender126})
    {
        if (hook != nullptr)
            hook();
    }
}

// Passes the same mask as PlayerLoopDelayedCalls, so the manager is updated with it from two slots
// of the frame.
void PlayerLoopDelayedCallsLate()
{
    RunDelayedCalls(kRunDynamicFrameRate);
}

void PlayerLoopCanvasUpdateHooks()
{
    const PlayerLoopCallbacks& table = GetPlayerLoopCallbacks();
    if (table.updateCameraSpaceCanvases != nullptr)
        table.updateCameraSpaceCanvases();
    if (table.willRenderCanvases != nullptr)
        table.willRenderCanvases();
}

void PlayerLoopUpdateProceduralMaterials()
{
    if (Services().updateProceduralMaterials != nullptr)
        Services().updateProceduralMaterials();
}

void PlayerLoopUpdateTextureState()
{
    // The order of the tests matters a little: in a frame that does not render, the device is not
    // even asked whether it is valid.
    if (IsRenderingThisFrame() && DeviceValid() && Services().updateTextureState != nullptr)
        Services().updateTextureState();
}

void PlayerLoopRefreshRenderers()
{
    if (Services().refreshRenderers != nullptr)
        Services().refreshRenderers();
}

void PlayerLoopDeliverQueuedMessages()
{
    DeliverNativeMessages(GetNativeMessageQueue());
}

void PlayerLoopCanvasRenderHooks()
{
    const PlayerLoopCallbacks& table = GetPlayerLoopCallbacks();
    if (table.addCanvasesToFirstRenderList != nullptr)
        table.addCanvasesToFirstRenderList(nullptr);
    if (table.addCanvasesToSecondRenderList != nullptr)
        table.addCanvasesToSecondRenderList();
}

void PlayerLoopRender()
{
    // PlayerRenderFrame does not repeat these checks, so a direct caller goes round them. The
    // batch mode cleanup step tests the opposite batch mode answer, so only one of the two acts in
    // a frame.
    if (IsRenderingThisFrame() && !IsBatchMode())
        PlayerRenderFrame();
}

void PlayerLoopBatchModeRenderCleanup()
{
    if (IsRenderingThisFrame() && IsBatchMode() && Services().batchModeRenderCleanup != nullptr)
        Services().batchModeRenderCleanup();
}

void PlayerLoopEndOfFrame()
{
    if (!IsRenderingThisFrame())
        return;
    // Runs ahead of the hook, so the hook sees what the end-of-frame calls have done.
    RunDelayedCalls(kEndOfFrame);
    if (GetPlayerLoopCallbacks().endOfFrame != nullptr)
        GetPlayerLoopCallbacks().endOfFrame();
}

void PlayerLoopPresent()
{
    if (!IsRenderingThisFrame() || IsBatchMode())
        return;
    // Read before the frame is closed and kept, so endFrame cannot change the choice made below.
    const bool presentsFromLoop = PresentsFromLoop();
    // An open frame is closed before it is presented. Without isInsideFrame nothing tells whether
    // one is open, and endFrame is not called.
    if (Services().isInsideFrame != nullptr && Services().isInsideFrame() && Services().endFrame != nullptr)
        Services().endFrame();
    PlayerLoopFlags& flags = GetPlayerLoopFlags();
    // Suppose the loop does not do the presenting. In a run's first rendered frame presentPending
    // is still true, so the frame is presented here and frameRendered is cleared, which leaves the
    // pending step nothing to do. In the second, presentPending is false, frameRendered stays set,
    // and PlayerLoopPresentPendingFrame presents the frame when its turn comes.
    if (presentsFromLoop || flags.presentPending)
        PresentFrame();
    flags.presentPending = false;
}

void PlayerLoopClearRendererNodes()
{
    if (Services().clearRendererNodes != nullptr)
        Services().clearRendererNodes();
}

void PlayerLoopAfterPresentHook()
{
    if (!IsRenderingThisFrame())
        return;
    // Calls a second slot of the table from within this step, which puts the callback under the
    // rendering check above. No row of kOwnSteps fills that slot, so nothing happens until other
    // code does.
    if (PlayerLoopFunction hook = GetPlayerLoopStep(kPlayerLoopStepAfterPresentCallback))
        hook();
}

void PlayerLoopApplyScreenChanges()
{
    if (Services().applyScreenChanges != nullptr && Services().applyScreenChanges())
    {
        // The two flags work as a pair: the frame drawn before the change is no longer offered to
        // the pending step, and the next rendered frame is presented directly by
        // PlayerLoopPresent.
        GetPlayerLoopFlags().frameRendered = false;
        GetPlayerLoopFlags().presentPending = true;
    }
}

void PlayerLoopClearInputState()
{
    if (InputManager* input = GetInputManager())
        input->ClearPerFrameState();
}

void PlayerLoopClearGUIEvents()
{
    if (GUIEventManager* events = GetGUIEventManager())
        events->Clear();
}

void PlayerLoopReleaseShaderPrograms()
{
    if (Services().releaseShaderPrograms != nullptr)
        Services().releaseShaderPrograms();
}

void PlayerLoopResetInputAfterGUI()
{
    InputManager* input = GetInputManager();
    // Acts only on a request raised since PlayerLoopRecordInputResetRequest ran. Recorded false
    // and now true resets the input; recorded true and still true leaves it alone.
    if (input != nullptr && input->GetInputResetRequest() && !GetPlayerLoopFlags().inputResetRequestAtGUIStep)
        input->ResetInputState();
}

void PlayerLoopMemoryMaintenance()
{
    GetMemoryManager().PerFrameMaintenance(false);
}

void PlayerLoopResetFrameStatsLate()
{
    // Tests the opposite of the early reset, so while the answer holds for a frame just one of the
    // two steps clears the statistics.
    if (PresentsFromLoop() && Services().resetFrameStats != nullptr)
        Services().resetFrameStats();
}
} // namespace

// Stands outside the unnamed namespace because PlayerLoop.h declares it for other code.
void InvokeOnBeforeRenderHook()
{
    if (Services().invokeOnBeforeRender != nullptr)
        Services().invokeOnBeforeRender();
}

namespace
{
// Pairs a step with its slot. The slot decides when the step runs; the row's place in kOwnSteps
// does not.
struct OwnStep
{
    PlayerLoopStepSlot slot;
    PlayerLoopFunction step;
};

// A new step needs a row here as well as its function. Registration indexes the table with the
// slot unchecked, so it must be a step slot. Two rows with the same slot but different functions
// would end in the clash message, with the first row kept.
const OwnStep kOwnSteps[] = {
    {kPlayerLoopStepTimeUpdate, &PlayerLoopTimeUpdate},
    {kPlayerLoopStepAsyncUploadSettings, &PlayerLoopAsyncUploadSettings},
    {kPlayerLoopStepEmptyStep8, &PlayerLoopEmptyStep},
    {kPlayerLoopStepRunMainThreadJobs, &PlayerLoopRunMainThreadJobs},
    {kPlayerLoopStepUpdateMouseInside, &PlayerLoopUpdateMouseInside},
    {kPlayerLoopStepEmptyStep16, &PlayerLoopEmptyStep},
    {kPlayerLoopStepPresentPendingFrame, &PlayerLoopPresentPendingFrame},
    {kPlayerLoopStepResetFrameStatsEarly, &PlayerLoopResetFrameStatsEarly},
    {kPlayerLoopStepProcessPendingItems, &PlayerLoopProcessPendingItems},
    {kPlayerLoopStepUpdatePreloading, &PlayerLoopUpdatePreloading},
    {kPlayerLoopStepUpdateRendererNodes, &PlayerLoopUpdateRendererNodes},
    {kPlayerLoopStepReleaseUnusedTemporaries, &PlayerLoopReleaseUnusedTemporaries},
    {kPlayerLoopStepProcessInput, &PlayerLoopProcessInput},
    {kPlayerLoopStepDelayedCallsEarly, &PlayerLoopDelayedCallsEarly},
    {kPlayerLoopStepEmptyStep39, &PlayerLoopEmptyStep},
    {kPlayerLoopStepFixedUpdateScripts, &PlayerLoopFixedUpdateScripts},
    {kPlayerLoopStepDelayedCallsFixed, &PlayerLoopDelayedCallsFixed},
    {kPlayerLoopStepExecuteSynchronizationContext, &PlayerLoopExecuteSynchronizationContext},
    {kPlayerLoopStepRecordInputResetRequest, &PlayerLoopRecordInputResetRequest},
    {kPlayerLoopStepSendMouseEvents, &PlayerLoopSendMouseEvents},
    {kPlayerLoopStepUpdateScripts, &PlayerLoopUpdateScripts},
    {kPlayerLoopStepDelayedCalls, &PlayerLoopDelayedCalls},
    {kPlayerLoopStepUpdateNetworkManager, &PlayerLoopUpdateNetworkManager},
    {kPlayerLoopStepUpdateMasterServer, &PlayerLoopUpdateMasterServer},
    {kPlayerLoopStepLateUpdateScripts, &PlayerLoopLateUpdateScripts},
    {kPlayerLoopStepBeforeRenderHooks, &PlayerLoopBeforeRenderHooks},
    {kPlayerLoopStepCanvasUpdateHooks, &PlayerLoopCanvasUpdateHooks},
    {kPlayerLoopStepDelayedCallsLate, &PlayerLoopDelayedCallsLate},
    {kPlayerLoopStepUpdateProceduralMaterials, &PlayerLoopUpdateProceduralMaterials},
    {kPlayerLoopStepUpdateTextureState, &PlayerLoopUpdateTextureState},
    {kPlayerLoopStepRefreshRenderers, &PlayerLoopRefreshRenderers},
    {kPlayerLoopStepDeliverQueuedMessages, &PlayerLoopDeliverQueuedMessages},
    {kPlayerLoopStepCanvasRenderHooks, &PlayerLoopCanvasRenderHooks},
    {kPlayerLoopStepRender, &PlayerLoopRender},
    {kPlayerLoopStepBatchModeRenderCleanup, &PlayerLoopBatchModeRenderCleanup},
    {kPlayerLoopStepEndOfFrame, &PlayerLoopEndOfFrame},
    {kPlayerLoopStepPresent, &PlayerLoopPresent},
    {kPlayerLoopStepClearRendererNodes, &PlayerLoopClearRendererNodes},
    {kPlayerLoopStepAfterPresentHook, &PlayerLoopAfterPresentHook},
    {kPlayerLoopStepApplyScreenChanges, &PlayerLoopApplyScreenChanges},
    {kPlayerLoopStepClearInputState, &PlayerLoopClearInputState},
    {kPlayerLoopStepClearGUIEvents, &PlayerLoopClearGUIEvents},
    {kPlayerLoopStepReleaseShaderPrograms, &PlayerLoopReleaseShaderPrograms},
    {kPlayerLoopStepResetInputAfterGUI, &PlayerLoopResetInputAfterGUI},
    {kPlayerLoopStepMemoryMaintenance, &PlayerLoopMemoryMaintenance},
    {kPlayerLoopStepResetFrameStatsLate, &PlayerLoopResetFrameStatsLate},
};

// Modules are installed before the engine starts, so a slot of ours may already hold a module's
// step: it keeps it, and the clash is named instead of the module's step being dropped unseen.
void InstallOwnStep(PlayerLoopFunction& entry, PlayerLoopFunction step, const char* slotName, int32_t slot)
{
    // Finding the same step already in place is no clash, so registering twice changes nothing and
    // logs nothing.
    if (entry != nullptr && entry != step)
    {
        char message[192];
        // A longer message is cut to 191 characters and the terminator.
        std::snprintf(message, sizeof(message),
                      "The player runtime's %s was not installed in loop slot %d, which another step holds.", slotName,
                      static_cast<int>(slot));
        ErrorString(message);
        return;
    }
    entry = step;
}
} // namespace

// Belongs after the modules have stored their steps and before the first frame. A
// SetPlayerLoopStep call made later replaces one of these steps without any message, since that
// function does not compare.
void RegisterPlayerLoopCallbacks()
{
    PlayerLoopCallbacks& table = GetPlayerLoopCallbacks();
    // Writes to the slots through InstallOwnStep because SetPlayerLoopStep would overwrite a
    // module's step.
    for (const OwnStep& own : kOwnSteps)
        InstallOwnStep(table.steps[own.slot], own.step, GetPlayerLoopStepName(own.slot), own.slot);
    // Step slots end at 116, so GetPlayerLoopStepName has no name for this hook; its label and
    // number are given by hand for the clash message.
    InstallOwnStep(table.beforeRender126, &InvokeOnBeforeRenderHook, "before-render hook", 126);
}
