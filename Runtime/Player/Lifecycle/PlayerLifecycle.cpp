// Pause, focus, low memory and quit notification.
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"

#include "Runtime/Core/Modules/IAudio.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Lifecycle/PlayerRuntimeState.h"
#include "Runtime/Player/Loading/PreloadManager.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"
#include "Runtime/Player/Time/TimeManager.h"

MessageDescriptor kApplicationPauseMessage("OnApplicationPause", kSendToScripts, &PseudoTypes::Bool);
MessageDescriptor kApplicationFocusMessage("OnApplicationFocus", kSendToScripts, &PseudoTypes::Bool);
MessageDescriptor kApplicationQuitMessage("OnApplicationQuit", kSendToScripts);

static PlayerLifecycleServices s_Services;

static const HookEntry kPlayerLifecycleServicesEntries[] = {
#define ENGINE_HOOK(returnType, name, parameters, requirement)                                                         \
    ENGINE_HOOK_CATALOG_ENTRY(s_Services, returnType, name, parameters, requirement)
#include "Runtime/Player/Lifecycle/PlayerLifecycleServices.def"
#undef ENGINE_HOOK
};
static HookTable s_PlayerLifecycleServicesCatalog("PlayerLifecycleServices", kPlayerLifecycleServicesEntries);

PlayerLifecycleServices& GetPlayerLifecycleServices()
{
    return s_Services;
}

void ResetPlayerLifecycleServices()
{
    s_Services = PlayerLifecycleServices();
}

int32_t GetPlayerPauseState()
{
    const PlayerRuntimeState* run = PlayerRuntimeState::Current();
    return run != nullptr ? run->pauseState : 0;
}

void SetPlayerPauseStateDirect(int32_t state)
{
    if (PlayerRuntimeState* run = PlayerRuntimeState::Current())
        run->pauseState = state;
}

// Before the build settings exist the global managers are not loaded, and the events are ignored.
static bool ManagersLoaded()
{
    return GetManagerFromTable(kBuildSettingsSlot) != nullptr;
}

void SetPlayerPause(int32_t newState, bool notify)
{
    PlayerRuntimeState* run = PlayerRuntimeState::Current();
    if (run == nullptr || newState == run->pauseState || (newState == 1 && run->pauseState == 2))
        return;
    if (!ManagersLoaded())
        return;
    const bool paused = newState != 0;
    if (IAudio* audio = GetIAudio())
        audio->SetApplicationPause(paused);
    if (s_Services.setDirectorPaused != nullptr)
        s_Services.setDirectorPaused(paused);
    if (TimeManager* time = GetTimeManager())
        time->UseNominalDeltaNextFrame();
    if (newState == 2 && s_Services.screenLostFocus != nullptr)
        s_Services.screenLostFocus();
    run->pauseState = newState;
    if ((newState == 0 || newState == 2) && notify)
        GetGlobalCallbackRegistry().playerPause.Invoke(newState == 2);
}

void PlayerSetFocus(bool focused)
{
    if (!ManagersLoaded())
        return;
    MessageData data;
    data.SetData(focused, &PseudoTypes::Bool);
    SendMessageToAllGameObjects(kApplicationFocusMessage, data);
}

void PlayerLowMemory()
{
    GetGlobalCallbackRegistry().lowMemory.Invoke();
    if (s_Services.callManagedLowMemory != nullptr)
        s_Services.callManagedLowMemory();
}

bool NotifyPlayerQuit(bool forceQuit)
{
    if (GetManagerFromTable(kPlayerSettingsSlot) == nullptr)
        return true;
    InputManager* input = GetInputManager();
    if (input != nullptr)
        input->RequestQuit();
    MessageData data;
    SendMessageToAllGameObjects(kApplicationQuitMessage, data);
    if (!forceQuit && input != nullptr && !input->GetShouldQuit() && !input->GetQuitApplication())
        return false;
    if (IAudio* audio = GetIAudio())
        audio->NotifyMediaPlayersQuit();
    if (s_Services.shutdownNetworkConnections != nullptr)
        s_Services.shutdownNetworkConnections();
    if (s_Services.resetScreenCursor != nullptr)
        s_Services.resetScreenCursor();
    StopPreloadManager();
    if (s_Services.unloadLoadingScenes != nullptr)
        s_Services.unloadLoadingScenes();
    return true;
}
