#pragma once
// The player's answers to the application's lifecycle events: the pause state (0 running, 2 paused
// or tearing down, 1 a weaker pause that never replaces 2), focus, low memory and the quit
// notification that scripts may decline. Main thread only.
#include <cstdint>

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
    // Every playable graph of the director, paused or resumed.
    void (*setDirectorPaused)(bool paused) = nullptr;
    // The screen manager: mouse not inside the screen and cursor lock released.
    void (*screenLostFocus)() = nullptr;
    // The screen manager's cursor and mouse state reset at quit.
    void (*resetScreenCursor)() = nullptr;
    // The managed Application.CallLowMemory (logs its own managed exceptions).
    void (*callManagedLowMemory)() = nullptr;
    // Legacy networking managers shutting their connections at quit.
    void (*shutdownNetworkConnections)() = nullptr;
    // The scene manager's unload of scenes still loading.
    void (*unloadLoadingScenes)() = nullptr;
};
PlayerLifecycleServices& GetPlayerLifecycleServices();

extern MessageDescriptor kApplicationPauseMessage;
extern MessageDescriptor kApplicationFocusMessage;
extern MessageDescriptor kApplicationQuitMessage;

// Tests: the pause state back to 0 and the services to null.
void ResetPlayerLifecycle();
// Written directly by the player teardown.
void SetPlayerPauseStateDirect(int32_t state);
