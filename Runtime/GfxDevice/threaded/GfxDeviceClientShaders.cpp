// The client's shader operations: programs with values prepared on the main
// thread, global property sheets, and the resources of a compute dispatch.
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/FormatToTempString.h"
#include "Runtime/GfxDevice/GfxThreadableDevice.h"
#include "Runtime/GfxDevice/threaded/GfxComputeResourcesStream.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Shaders/RuntimeSubProgram.h"

namespace
{
// Collects, during one stage's preparation, the values a display list must
// refresh per call; they become patches once the values lie in the recording.
class ClientShaderPatchCollector : public GpuProgramValueRecorder
{
public:
    // One value to refresh, held back because its place in the recording is unknown until the
    // stage's bytes are written.
    struct Pending
    {
        GfxPatchKind kind;
        GfxDisplayListPatch patch; // offset relative to the stage's values
    };

    void RecordValue(GpuValueKind kind, size_t position, int nameID, int count) override
    {
        // The cast relies on GpuValueKind and GfxPatchKind giving the same number to the same
        // kind; a change to one enum must be made in the other.
        m_Pending.push_back({GfxPatchKind(kind), GfxDisplayListPatch::Value(position, GfxDisplayListPatch::Named(uint32_t(nameID)),
                                                                        uint16_t(count), uint16_t(count))});
    }
    void RecordTexture(size_t position, int nameID, int index, int samplerIndex) override
    {
        m_Pending.push_back({kGfxPatchTexture, GfxDisplayListPatch::Texture(position, GfxDisplayListPatch::Named(uint32_t(nameID)),
                                                                            uint32_t(index), uint32_t(samplerIndex))});
    }
    void RecordBuffer(size_t position, int nameID) override
    {
        m_Pending.push_back({kGfxPatchInteger, GfxDisplayListPatch::Integer(position, uint32_t(nameID), -1)});
    }

    dynamic_array<Pending> m_Pending{kMemTempAlloc};
};

// Exactly kMaxEntries still fits. A refusal drops the whole update, not just the surplus entries.
bool ComputeListFits(const char* list, uint32_t count)
{
    if (count <= ComputeResourceBindings::kMaxEntries)
        return true;
    ErrorString(FormatToTempString("UpdateComputeResources: %u %s; at most %d per dispatch, nothing bound", count, list,
                                   int(ComputeResourceBindings::kMaxEntries))
                    .c_str());
    return false;
}
} // namespace

void GfxDeviceClient::Handle(GfxOpTag_SetShadersMainThread, RuntimeSubProgram* const* subPrograms,
                             const ShaderPropertySheet* globals, const ShaderPropertySheet* locals)
{
    GpuProgram* programs[kShaderStageCount] = {};
    const GpuProgramParameters* layouts[kShaderStageCount] = {};
    // The ring and a recording track their bound stages separately, so recording a list does not
    // disturb what is known about the ring.
    const int context = m_RecordingDepth > 0 ? 1 : 0;
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        RuntimeSubProgram* subProgram = subPrograms ? subPrograms[stage] : nullptr;
        if (subProgram)
        {
            programs[stage] = subProgram->GetGpuProgram();
            layouts[stage] = &subProgram->GetParams();
        }
        // Set before any branch, so each path below leaves it current. A stage without a program
        // is cleared, and a null subPrograms clears them all.
        m_StageBytes[context][stage] = programs[stage] != nullptr;
    }

    if (!m_Serialize)
    {
        // Such a backend cannot take prepared values, so it gets the sheets and does the
        // preparation itself.
        if (!m_Backend->IsThreadable())
            return m_Backend->SetShadersMainThread(subPrograms, globals, locals);
        const uint8_t* values[kShaderStageCount] = {};
        for (int stage = 0; stage < kShaderStageCount; ++stage)
        {
            if (!programs[stage])
                continue;
            // Each stage has its own buffer here because all the value pointers must stay valid
            // until SetShadersThreadable is called.
            m_StageValues[stage].clear();
            layouts[stage]->PrepareValues(globals, locals, m_StageValues[stage]);
            values[stage] = m_StageValues[stage].data();
        }
        return static_cast<GfxThreadableDevice*>(m_Backend)->SetShadersThreadable(programs, layouts, values);
    }

    if (m_RecordingDepth > 0)
        m_RecordingHasShaders = true;
    // Layout: a program pointer per stage, then a layout pointer per stage, nulls included, then
    // size and values for the stages that have a program. The null program pointers tell the
    // reader which stages have no values.
    m_Writer.Begin(kGfxCmdSetShadersThreadable);
    for (GpuProgram* program : programs)
        m_Writer.WritePointer(program);
    for (const GpuProgramParameters* layout : layouts)
        m_Writer.WritePointer(layout);
    // One buffer serves all stages on this path, since each stage's bytes are copied into the
    // stream before the next stage is prepared.
    dynamic_array<uint8_t>& prepared = m_StageValues[0];
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        if (!programs[stage])
            continue;
        prepared.clear();
        ClientShaderPatchCollector collector;
        // Patches exist only in a recording. Elsewhere no collector is passed, its list stays
        // empty and the patch loop below does nothing.
        layouts[stage]->PrepareValues(globals, locals, prepared, m_RecordingDepth > 0 ? &collector : nullptr);
        // Prepared values are whole words.
        const uint32_t size = uint32_t(prepared.size());
        m_Writer.Write(size, 4);
        m_Writer.WriteInline(prepared.data(), size);
        // Counted back from the end of what was just written, so padding ahead of the values
        // cannot shift it. If 40 bytes end at position 1040, they start at 1000, and a value at
        // offset 16 within the stage is patched at 1016.
        const uint64_t start = m_RecordingDepth > 0 ? GetRecordingPosition() - size : 0;
        for (ClientShaderPatchCollector::Pending& pending : collector.m_Pending)
        {
            pending.patch.offset += start;
            AddDisplayListPatch(pending.kind, pending.patch);
        }
    }
    m_Writer.End();
}

void GfxDeviceClient::Handle(GfxOpTag_SetShaderPropertiesCopied, const ShaderPropertySheet& properties)
{
    if (!m_Serialize)
        return m_Backend->SetShaderPropertiesCopied(properties);
    // An empty sheet would change nothing, so no command is spent on it.
    if (properties.IsEmpty())
        return;
    const size_t size = ShaderPropertySheet::GetSerializedSize(properties);
    // The image is reserved as one block, so it must fit in place; checking before Begin keeps a
    // refused sheet from leaving an open command.
    if (size > MaxInPlaceBytes())
    {
        ErrorString(FormatToTempString("SetShaderPropertiesCopied: a %zu-byte property sheet does not fit the command "
                                       "stream; nothing set",
                                       size)
                        .c_str());
        return;
    }
    m_Writer.Begin(kGfxCmdSetShaderPropertiesCopied);
    m_Writer.Write(uint64_t(size), 8);
    // The sheet is serialized directly into the stream, without a temporary copy.
    // GetSerializedSize must therefore cover everything WriteToBuffer writes.
    if (void* image = m_Writer.Reserve(uint32_t(size)))
        ShaderPropertySheet::WriteToBuffer(properties, image);
    m_Writer.End();
}

void GfxDeviceClient::Handle(GfxOpTag_SetShaderPropertiesShared, const ShaderPropertySheet& properties)
{
    if (!m_Serialize)
        return m_Backend->SetShaderPropertiesShared(properties);
    // Returns before Retain, so no reference is taken that no command would give back.
    if (properties.IsEmpty())
        return;
    // The worker drops one reference per run, and a recorded list runs at
    // every call: a recording keeps a copy instead.
    if (m_RecordingDepth > 0)
        return Handle(GfxOpTag_SetShaderPropertiesCopied{}, properties);
    m_Writer.Begin(kGfxCmdSetShaderPropertiesShared);
    m_Writer.WritePointer(&properties);
    // This is the reference the worker drops, taken before the command is ended. It keeps the
    // sheet alive if the caller releases its own first; the caller must not change the sheet
    // meanwhile, as only its address travels.
    const_cast<ShaderPropertySheet&>(properties).Retain();
    m_Writer.End();
}

void GfxDeviceClient::Handle(GfxOpTag_UpdateComputeResources, const ComputeResourceBindings& resources)
{
    // Checked ahead of both paths, so the limits hold for a direct call too. The first list that
    // is too long is reported and the rest are not looked at.
    if (!ComputeListFits("textures", resources.textureCount) || !ComputeListFits("samplers", resources.samplerCount) ||
        !ComputeListFits("input buffers", resources.bufferCount) ||
        !ComputeListFits("output buffers", resources.readWriteCount))
        return;
    if (!m_Serialize)
        return m_Backend->UpdateComputeResources(resources);
    // The visitor hands out mutable references, which the const argument cannot supply, hence the
    // copy.
    ComputeResourceBindings copy = resources;
    m_Writer.Begin(kGfxCmdUpdateComputeResources);
    // The visitor fixes the order of the fields, and the two writers differ only in width, 4 or 8
    // bytes. The last callback accepts everything, since the list lengths were already checked on
    // entry.
    VisitComputeResources(
        copy, [this](uint32_t& value) { m_Writer.Write(value, 4); }, [this](uint64_t& value) { m_Writer.Write(value, 8); },
        [](uint32_t) { return true; });
    m_Writer.End();
}
