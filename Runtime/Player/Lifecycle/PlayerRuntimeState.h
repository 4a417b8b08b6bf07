#pragma once
// What one run of the player runtime keeps from frame to frame: the loop's flags, the pause state
// and the start splash. The composition root owns one per run (a test one per case); it is the
// current state from its construction to its destruction, so nothing of a run reaches the next.
#include <cstdint>

#include "Runtime/Player/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Splash/SplashScreen.h"

class PlayerRuntimeState
{
public:
    // Becomes the current state; the one it replaces is current again after its destruction.
    PlayerRuntimeState();
    ~PlayerRuntimeState();
    PlayerRuntimeState(const PlayerRuntimeState&) = delete;
    PlayerRuntimeState& operator=(const PlayerRuntimeState&) = delete;

    PlayerLoopFlags loopFlags;
    // 0 running, 1 a weak pause, 2 paused or tearing down.
    int32_t pauseState = 0;
    SplashState splash;

    // Null outside a run.
    static PlayerRuntimeState* Current() { return s_Current; }

private:
    PlayerRuntimeState* m_Replaced;
    static PlayerRuntimeState* s_Current;
};
