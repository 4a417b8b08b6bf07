// The playing state of the scripting world.
#include "Runtime/Mono/Behaviours/ScriptingPlayState.h"

#include <atomic>

namespace
{
// A player always plays; only tools and tests say otherwise.
std::atomic<bool> s_Playing{true};
} // namespace

void SetScriptingWorldPlaying(bool playing)
{
    s_Playing.store(playing, std::memory_order_relaxed);
}

bool IsScriptingWorldPlaying()
{
    return s_Playing.load(std::memory_order_relaxed);
}
