// The camera's hooks into the shell, and the graphics settings' sort values.
#include "Runtime/Graphics/Camera/CameraHooks.h"

#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Objects/Managers/ManagerTable.h"

// Holds one process-wide set of hooks that SetCameraHooks swaps as a whole, while the transparency
// sort values bypass the hooks and are read from the graphics settings on each call.
static CameraHooks s_CameraHooks;

const CameraHooks& GetCameraHooks()
{
    return s_CameraHooks;
}

CameraHooks SetCameraHooks(const CameraHooks& hooks)
{
    const CameraHooks previous = s_CameraHooks;
    s_CameraHooks = hooks;
    return previous;
}

void CameraHooks::GetTransparencySort(int32_t& mode, Vector3f& axis) const
{
    // Read through the manager table, whose slot may still be empty.
    const GraphicsSettings* settings = static_cast<GraphicsSettings*>(GetManagerFromTable(kGraphicsSettingsSlot));
    if (settings == nullptr)
    {
        mode = 0;
        axis = Vector3f(0.0f, 0.0f, 1.0f);
        return;
    }
    mode = settings->m_TransparencySortMode;
    axis = settings->m_TransparencySortAxis;
}
