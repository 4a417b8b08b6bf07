// The platform's answers about displays and the mouse position relative to them.
#include "Platforms/iPhone/Rendering/DisplayQueries.h"

bool IsMainDisplayIndex(int32_t displayIndex)
{
    return displayIndex == 0;
}

bool GetRelativeMousePosition(int32_t, int32_t& x, int32_t& y)
{
    x = 0;
    y = 0;
    return false;
}
