#pragma once
// The default and current cursor (texture instance ID and hotspot). Nothing in
// the player draws a cursor; the loaded settings keep it for the scripts that ask.
#include <cstdint>

#include "Runtime/Core/Math/Vector2.h"

struct CursorState
{
    int32_t defaultTexture = 0;
    Vector2f defaultHotspot;
    int32_t currentTexture = 0;
    Vector2f currentHotspot;
    bool changed = true;
};
