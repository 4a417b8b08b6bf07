#pragma once
// The player's answers to the application's lifecycle events: the pause state (0 running, 2 paused
// or tearing down, 1 a weaker pause that never replaces 2), focus, low memory and the quit
// notification that scripts may decline. The pause state is the run's (PlayerRuntimeState); outside
// a run it reads 0 and pause requests are ignored. Main thread only.
#include <cstdint>

#include "Runtime/Core/Modules/HookCatalog.h"

struct MessageDescriptor;

void SetPlayerPause(int32_t newState, bool notify);
int32_t GetPlayerPauseState();
void PlayerSetFocus(bool focused);
void PlayerLowMemory();
// False when the quit was declined (both quit flags cleared by a script, quit not forced).
bool NotifyPlayerQuit(bool forceQuit);

// What the lifecycle needs from the layers above; a null entry is "not available" and skipped.
struct PlayerLifecycleServices
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Runtime/Player/Lifecycle/PlayerLifecycleServices.def"
#undef ENGINE_HOOK
};
PlayerLifecycleServices& GetPlayerLifecycleServices();

extern MessageDescriptor kApplicationPauseMessage;
extern MessageDescriptor kApplicationFocusMessage;
extern MessageDescriptor kApplicationQuitMessage;

// Tests: every service back to null.
void ResetPlayerLifecycleServices();
// Written directly by the player teardown.
void SetPlayerPauseStateDirect(int32_t state);
