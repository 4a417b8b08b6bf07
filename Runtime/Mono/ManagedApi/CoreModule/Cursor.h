#pragma once
// OrvixEngine.Cursor: the cursor lock state (0 none, 1 locked, 2 confined); the platform layer
// registers the call.
#include <cstdint>

struct KestromClass;

namespace OrvixEngine
{
struct Cursor
{
    static KestromClass* ManagedClass();

    static int32_t get_lockState();
    // Whether the cursor is locked; a build without the platform's call has no lock.
    static bool IsLocked();
};
} // namespace OrvixEngine
