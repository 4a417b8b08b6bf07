// The device property scope's hand-over of per-draw values.
#include "Runtime/Graphics/Camera/RenderLoops/DevicePropertyScope.h"

#include "Runtime/GfxDevice/GfxDevice.h"

// The pending additions are per-draw scratch: they live in job-temporary memory.
DevicePropertyScope::DevicePropertyScope()
    : m_BuiltinState(nullptr), m_Device(nullptr), m_Properties(kMemShader, kMemTempJobAlloc)
{
}

void DevicePropertyScope::Initialize(GfxDevice& device)
{
    m_Device = &device;
    m_BuiltinState = &device.GetBuiltinState();
}

void DevicePropertyScope::Flush()
{
    m_Properties.CommitPendingAdditions();
    if (m_Device != nullptr)
        m_Device->SetShaderPropertiesCopied(m_Properties);
    m_Properties.Clear(true);
}
