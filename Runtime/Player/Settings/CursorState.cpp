// The process-wide cursor state.
#include "Runtime/Player/Settings/CursorState.h"

// Keeps one cursor record for the process: setting a default overwrites the current cursor too and
// marks it changed, and a reset restores the initial values.
static CursorState s_CursorState;

const CursorState& GetCursorState()
{
    return s_CursorState;
}

void SetDefaultCursor(int32_t textureInstanceID, const Vector2f& hotspot)
{
    s_CursorState.defaultTexture = textureInstanceID;
    s_CursorState.defaultHotspot = hotspot;
    s_CursorState.currentTexture = textureInstanceID;
    s_CursorState.currentHotspot = hotspot;
    s_CursorState.changed = true;
}

void ResetCursorState()
{
    s_CursorState = CursorState();
}
