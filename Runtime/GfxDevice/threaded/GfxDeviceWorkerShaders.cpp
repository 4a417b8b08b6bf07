// The worker's shader commands: programs with their prepared values, global
// property sheets (flat images or shared sheets) and compute resources.
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/FormatToTempString.h"
#include "Runtime/GfxDevice/GfxThreadableDevice.h"
#include "Runtime/GfxDevice/threaded/GfxComputeResourcesStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

bool GfxDeviceWorker::RunSetShadersThreadable(GfxCommandReader& reader)
{
    GpuProgram* programs[kShaderStageCount];
    const GpuProgramParameters* layouts[kShaderStageCount];
    const uint8_t* values[kShaderStageCount] = {};
    for (GpuProgram*& program : programs)
        program = reader.ReadPointer<GpuProgram>();
    for (const GpuProgramParameters*& layout : layouts)
        layout = reader.ReadPointer<const GpuProgramParameters>();
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        if (!programs[stage])
            continue;
        uint32_t size = 0;
        reader.Read(size, 4);
        values[stage] = static_cast<const uint8_t*>(reader.ReadInline(size));
    }
    if (!m_Device->IsThreadable())
    {
        ErrorString("GfxDeviceWorker: SetShadersThreadable needs a threadable device; shaders not set");
        return false;
    }
    static_cast<GfxThreadableDevice*>(m_Device)->SetShadersThreadable(programs, layouts, values);
    // The programs just set took the transforms as they are now.
    m_Device->ClearChangedMatrices();
    return false;
}

bool GfxDeviceWorker::RunSetShaderPropertiesCopied(GfxCommandReader& reader)
{
    uint64_t size = 0;
    reader.Read(size, 8);
    const void* image = reader.ReadInline(uint32_t(size));
    // A view of the bytes in the stream, gone with this command.
    ShaderPropertySheet sheet(kMemTempAlloc);
    if (sheet.ReadFromBuffer(image, size_t(size)))
        m_Device->SetShaderPropertiesCopied(sheet);
    return false;
}

bool GfxDeviceWorker::RunSetShaderPropertiesShared(GfxCommandReader& reader)
{
    if (ShaderPropertySheet* sheet = reader.ReadPointer<ShaderPropertySheet>())
    {
        m_Device->SetShaderPropertiesShared(*sheet);
        sheet->Release();
    }
    return false;
}

namespace
{
// A count the client never writes beyond 16; past it the rest cannot be read.
bool WorkerComputeListFits(uint32_t count)
{
    if (count <= ComputeResourceBindings::kMaxEntries)
        return true;
    ErrorString(FormatToTempString("UpdateComputeResources: %u entries in one list in the stream; at most %d", count,
                                   int(ComputeResourceBindings::kMaxEntries))
                    .c_str());
    return false;
}
} // namespace

bool GfxDeviceWorker::RunUpdateComputeResources(GfxCommandReader& reader)
{
    ComputeResourceBindings resources;
    if (!VisitComputeResources(
            resources, [&reader](uint32_t& value) { reader.Read(value, 4); },
            [&reader](uint64_t& value) { reader.Read(value, 8); }, WorkerComputeListFits))
        return false;
    m_Device->UpdateComputeResources(resources);
    return false;
}
