#pragma once
// OrvixEngine.Screen: the size of the screen in pixels and its dots per inch (0 when unknown).
#include <cstdint>

#include "StandIns/Kestrom/KestromMetadata.h"

namespace OrvixEngine
{
struct Screen
{
    static KestromClass* ManagedClass();

    static int32_t get_width();
    static int32_t get_height();
    static float get_dpi();
};
} // namespace OrvixEngine
