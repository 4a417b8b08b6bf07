#pragma once
// Per-draw shader values collected for the device: render loops and the lighting code gather
// values in the scope's sheet and hand them over as global values in one call.
#include "Runtime/Graphics/Shaders/DynamicPropertySheet.h"

class GfxDevice;
struct GfxDeviceState;

class DevicePropertyScope
{
public:
    DevicePropertyScope();
    DevicePropertyScope(const DevicePropertyScope&) = delete;
    DevicePropertyScope& operator=(const DevicePropertyScope&) = delete;

    void Initialize(GfxDevice& device);
    // Whether the sheet holds values, committed or pending.
    bool HasValues() const { return !m_Properties.IsEmpty() || m_Properties.HasDynamicProperties(); }
    // Commits the pending values, hands the sheet to the device as global shader values and
    // empties it (its memory is kept for the next draw).
    void Flush();

    GfxDevice* GetDevice() const { return m_Device; }
    GfxDeviceState* GetBuiltinState() const { return m_BuiltinState; }
    DynamicPropertySheet& GetProperties() { return m_Properties; }
    const DynamicPropertySheet& GetProperties() const { return m_Properties; }

private:
    GfxDeviceState* m_BuiltinState;
    GfxDevice* m_Device;
    DynamicPropertySheet m_Properties;
};
