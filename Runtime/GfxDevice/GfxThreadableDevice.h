#pragma once
// Base of the backends that can run on a render thread: they take shader
// parameters prepared on another thread instead of SetShadersMainThread.
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDevice.h"

class GfxThreadableDevice : public GfxDevice
{
public:
    GfxThreadableDevice() { m_IsThreadable = true; }

    // false: the creating thread owns the device; true: the render thread took it.
    virtual void OnDeviceCreated(bool onRenderThread) { (void)onRenderThread; }
    // Per stage (kShaderStageCount): program, parameter layout and prepared values; null where absent.
    virtual void SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const* layouts,
                                      const uint8_t* const* values) = 0;
    // Level-based initialisation of backends that have one; false elsewhere.
    virtual bool Init(int level)
    {
        (void)level;
        return false;
    }
};
