#pragma once
// OrvixEngine.Screen: the size of the screen in pixels, its dots per inch (0 when unknown) and its
// sleep timeout.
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
    // Seconds without input before the screen dims; -1 never dims it.
    static void set_sleepTimeout(int32_t timeout);
};
} // namespace OrvixEngine
