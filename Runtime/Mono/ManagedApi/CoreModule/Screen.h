#pragma once
// OrvixEngine.Screen: the size of the screen in pixels.
#include <cstdint>

#include "StandIns/Kestrom/KestromMetadata.h"

namespace OrvixEngine
{
struct Screen
{
    static KestromClass* ManagedClass();

    static int32_t get_width();
    static int32_t get_height();
};
} // namespace OrvixEngine
