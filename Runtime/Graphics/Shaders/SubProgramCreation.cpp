// Creating run-time variants from stored sub-programs: which ones the device may run, where
// their code comes from, and the layout of what they read.
#include "Runtime/Graphics/Shaders/SubProgramCreation.h"

#include <cstring>
#include <limits>
#include <mutex>
#include <set>
#include <string>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/FormatToTempString.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/RuntimeSubProgram.h"
#include "Runtime/Graphics/Shaders/Serialized/SerializedProgram.h"
#include "Runtime/Graphics/Shaders/ShaderProgramData.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

namespace
{
// Renderer kinds compared here besides the ones the device core names.
const int kRendererCreatesProgramsAtOnce = 13;
// Programs for this renderer are returned by CreateFromRecord before any inputs, buffers or
// parameters are laid out.
const int kRendererWithoutParameterLayouts = 15;
const int kRendererWithStereoBuffersA = 2;

// The first input slot a channel binding may target; targets below it are no vertex inputs.
const int kFirstVertexInputTarget = 12;
// One past the last accepted target, so targets 12 to 27 become input slots 0 to 15.
const int kVertexInputTargetEnd = 28;

// Random-write targets a device runs when its capability bit is set: the common floor of the
// backends (OpenGL ES 3.1 and Metal guarantee at least this many per stage).
const int kRandomWriteTargetsWhenSupported = 4;

// A stereo constant buffer known by name, with the size in bytes it must have after rounding up to
// 16.
struct StereoBufferSize
{
    const char* name;
    int size;
};
const StereoBufferSize kStereoBuffers[] = {
    {"OrvixStereoGlobals", 1088},
    {"OrvixStereoEyeIndex", 16},
    {"OrvixStereoEyeIndices", 32},
    {"OrvixDrawCallInfo", 16},
};

// Guards the set of warning texts already given, which WarnOnce creates on first use and
// ResetSubProgramLimitWarnings deletes.
std::mutex s_WarnedMutex;
std::set<std::string>* s_Warned = nullptr;

// Logs a warning the first time its exact text appears. The text holds the shader name and the
// counts, so a different shader name or count warns separately, while variants with the same text
// warn once.
void WarnOnce(const core::string& text, int32_t instanceID)
{
    {
        // The lock covers only the set; it is released before the message is logged, so logging
        // never runs under it.
        std::lock_guard<std::mutex> lock(s_WarnedMutex);
        if (s_Warned == nullptr)
            s_Warned = new std::set<std::string>();
        if (!s_Warned->insert(std::string(text.c_str())).second)
            return;
    }
    WarningStringObject(text.c_str(), instanceID);
}

const char* ShaderName(const SubProgramShaderSource& shader)
{
    return shader.name != nullptr && shader.name[0] != '\0' ? shader.name : "<unknown shader>";
}

// Without a device this gives kGfxRendererNone, so callers need no null check of their own.
int RendererKind()
{
    GfxDevice* device = GetGfxDevicePointer();
    return device != nullptr ? device->GetRenderer() : kGfxRendererNone;
}

// Chooses the kind of a constant buffer from its name, its rounded size and the renderer.
// Instancing is tested first and applies to every renderer; stereo kinds exist only for the three
// renderers tested after it.
int ConstantBufferKind(const core::string& name, int roundedSize, int renderer, const SubProgramShaderSource& shader)
{
    // Compares the first 15 characters, the length of "OrvixInstancing", so any name that starts
    // with it counts.
    if (std::strncmp(name.c_str(), "OrvixInstancing", 15) == 0)
        return GpuProgramParameters::kConstantBufferInstancing;
    if (renderer != kRendererWithStereoBuffersA && renderer != kRendererCreatesProgramsAtOnce &&
        renderer != kGfxRendererMetal)
        return GpuProgramParameters::kConstantBufferOrdinary;
    for (const StereoBufferSize& stereo : kStereoBuffers)
    {
        if (name != stereo.name)
            continue;
        // The size was rounded before the call, so a stored size of 4 becomes 16 and matches
        // "OrvixStereoEyeIndex". A known name with another size is reported and treated as an
        // ordinary buffer.
        if (roundedSize == stereo.size)
            return GpuProgramParameters::kConstantBufferStereo;
        WarningStringObject(FormatToTempString("Expected size of %s constant buffer is %i, but found %i in shader "
                                               "'%s'. Stereo rendering may not work.",
                                               stereo.name, stereo.size, roundedSize, ShaderName(shader))
                                .c_str(),
                            shader.instanceID);
        return GpuProgramParameters::kConstantBufferOrdinary;
    }
    return GpuProgramParameters::kConstantBufferOrdinary;
}

// Adds the vectors and matrices of one group to the program's layout and notes each name as
// referenced. cbIndex is the buffer they belong to, or -1 for values stored outside the record's
// constant buffers.
void AddValues(RuntimeSubProgram& program, const dynamic_array<VectorParameter>& vectors,
               const dynamic_array<MatrixParameter>& matrices, int cbIndex)
{
    GpuProgramParameters& params = program.GetParams();
    for (const VectorParameter& vector : vectors)
    {
        const int nameID = GetPropertyNameID(vector.m_Name.c_str());
        params.AddVectorParam(vector.m_Name.c_str(), nameID, vector.m_Index, vector.m_ArraySize, vector.m_Dim, cbIndex);
        program.NoteReferencedProperty(nameID);
    }
    for (const MatrixParameter& matrix : matrices)
    {
        const int nameID = GetPropertyNameID(matrix.m_Name.c_str());
        params.AddValueParam(matrix.m_Name.c_str(), nameID, matrix.m_Index, matrix.m_ArraySize, matrix.m_RowCount, 4, 1,
                             cbIndex);
        program.NoteReferencedProperty(nameID);
    }
}

// Deletes a half-built program and returns null, so that a failing step in CreateFromRecord can
// clean up and leave in one statement.
RuntimeSubProgram* Discard(RuntimeSubProgram* program)
{
    EngineDelete(program, kMemShader);
    return nullptr;
}

// Builds the program from the record's own code and parameter lists. The result is null if the
// device cannot run the type, program creation fails, a buffer size is damaged or a limit is
// exceeded; otherwise the caller receives the new program.
RuntimeSubProgram* CreateFromRecord(const SerializedSubProgram& record, dynamic_array<int>* referencedProperties,
                                    const SubProgramShaderSource& shader)
{
    if (!CheckGpuProgramUsable(record.m_GpuProgramType))
        return nullptr;
    RuntimeSubProgram* program = EngineNew<RuntimeSubProgram>(kMemShader, ShaderName(shader), record.m_GpuProgramType,
                                                              record.m_ProgramCode.data(), record.m_ProgramCode.size(),
                                                              referencedProperties, record.m_KeywordSet);

    GfxDevice* device = GetGfxDevicePointer();
    const int renderer = RendererKind();
    if (renderer == kRendererCreatesProgramsAtOnce && device != nullptr)
    {
        // The code bytes are taken as text with an explicit length, so they need no terminator.
        const core::string source(reinterpret_cast<const char*>(record.m_ProgramCode.data()),
                                  record.m_ProgramCode.size());
        CreateGpuProgramOutput output;
        GpuProgram* gpuProgram = device->CreateGpuProgram(record.m_GpuProgramType, source, output);
        // An unsupported program is still an object of the device, so it goes back through
        // DestroyGpuProgram before the sub-program is discarded.
        if (gpuProgram == nullptr || !gpuProgram->IsSupported())
        {
            if (gpuProgram != nullptr)
                device->DestroyGpuProgram(gpuProgram);
            return Discard(program);
        }
        program->SetGpuProgram(gpuProgram);
    }
    else if (renderer == kRendererWithoutParameterLayouts)
        return program;

    for (const ShaderBindChannel& channel : record.m_Channels.m_Channels)
    {
        // Skips channels without a source and targets that are not vertex inputs. Target 14, for
        // example, passes and becomes slot 2.
        if (channel.source == -1 || channel.target < kFirstVertexInputTarget || channel.target >= kVertexInputTargetEnd)
            continue;
        program->SetInputSlot(channel.source, channel.target - kFirstVertexInputTarget);
        // Set at the first accepted channel. A stored source map of 0 is replaced by 1, so a
        // program with vertex inputs does not report an empty channel mask.
        if (program->GetVertexInputChannels() == 0)
            program->SetVertexInputChannels(record.m_Channels.m_SourceMap != 0 ? record.m_Channels.m_SourceMap : 1);
    }

    GpuProgramParameters& params = program->GetParams();
    AddValues(*program, record.m_VectorParams, record.m_MatrixParams, -1);

    for (const ConstantBuffer& buffer : record.m_ConstantBuffers)
    {
        // A stored size that is negative or cannot be rounded up to 16 in an int is damaged data.
        if (buffer.m_Size < 0 || buffer.m_Size > std::numeric_limits<int32_t>::max() - 15)
        {
            WarningStringObject(FormatToTempString("Shader program data is damaged: constant buffer '%s' of shader "
                                                   "'%s' has size %i.",
                                                   buffer.m_Name.c_str(), ShaderName(shader), buffer.m_Size)
                                    .c_str(),
                                shader.instanceID);
            // Everything built so far is dropped, since the rounding below would overflow or give
            // a meaningless size.
            return Discard(program);
        }
        const int nameID = GetPropertyNameID(buffer.m_Name.c_str());
        // Rounds up to a multiple of 16: 20 becomes 32, while 32 stays 32. The range check above
        // keeps the addition from overflowing.
        const int roundedSize = (buffer.m_Size + 15) & ~15;
        // Stays -1 if no binding has the buffer's name. The search does not stop at a match, so
        // the last of several equal names wins.
        int bindIndex = -1;
        for (const BufferBinding& binding : record.m_ConstantBufferBindings)
            if (binding.m_Name == buffer.m_Name)
                bindIndex = binding.m_Index;
        const int kind = ConstantBufferKind(buffer.m_Name, roundedSize, renderer, shader);
        const int cbIndex = params.AddConstantBuffer(nameID, bindIndex, kind);
        params.SetConstantBufferSize(cbIndex, roundedSize);
        if (device != nullptr)
            device->SetConstantBufferData(nameID, roundedSize, nullptr);
        // Runs after AddConstantBuffer, because the values refer to the buffer by the index it
        // returned.
        AddValues(*program, buffer.m_VectorParams, buffer.m_MatrixParams, cbIndex);
    }

    for (const TextureParameter& texture : record.m_TextureParams)
    {
        const int nameID = GetPropertyNameID(texture.m_Name.c_str());
        params.AddTextureParam(texture.m_Name.c_str(), nameID, texture.m_Index, texture.m_SamplerIndex, texture.m_Dim);
        program->NoteReferencedProperty(nameID);
    }
    const int textureLimit = GetGraphicsCaps().maxTextureUnits;
    // Counts the layout's own texture list once all textures are added. Using exactly the limit is
    // accepted; one more discards the variant.
    if (int(params.GetTextureParams().size()) > textureLimit)
    {
        WarnOnce(FormatToTempString("Shader '%s' uses %d texture parameters, more than the %d supported by the "
                                    "current graphics device.",
                                    ShaderName(shader), int(params.GetTextureParams().size()), textureLimit),
                 shader.instanceID);
        return Discard(program);
    }

    for (const UAVParameter& uav : record.m_UAVParams)
    {
        const int nameID = GetPropertyNameID(uav.m_Name.c_str());
        program->GetRandomWriteParams().push_back({nameID, uav.m_Index, uav.m_OriginalIndex});
        program->NoteReferencedProperty(nameID);
    }
    // Without the capability bit the limit is 0, so a single random-write target is enough to
    // discard the variant; with it, four pass and a fifth does not.
    const int randomWriteLimit =
        (GetGraphicsCaps().shaderCaps & kShaderCapsRandomWrite) != 0 ? kRandomWriteTargetsWhenSupported : 0;
    if (int(program->GetRandomWriteParams().size()) > randomWriteLimit)
    {
        WarnOnce(FormatToTempString("Shader '%s' uses %d random write textures, more than the %d supported by the "
                                    "current graphics device.",
                                    ShaderName(shader), int(program->GetRandomWriteParams().size()), randomWriteLimit),
                 shader.instanceID);
        return Discard(program);
    }

    for (const SamplerParameter& sampler : record.m_Samplers)
        program->GetSamplers().push_back({sampler.sampler, sampler.bindPoint});
    for (const BufferBinding& buffer : record.m_BufferParams)
    {
        const int nameID = GetPropertyNameID(buffer.m_Name.c_str());
        params.AddBufferParam(buffer.m_Name.c_str(), nameID, buffer.m_Index, -1, -1);
        program->NoteReferencedProperty(nameID);
    }
    // Closes the layout, so it must follow the last value, buffer and texture added above.
    params.FinishLayout();
    return program;
}
} // namespace

bool CheckGpuProgramUsable(int programType)
{
    return !IsGpuProgramTypeUnsupported(programType);
}

// Decides whether the device may run a stored variant and creates it. The cheap tests on tier and
// capabilities come first, then the program data is tried, and the record itself is the fallback.
// Null means the variant is not available on this device.
RuntimeSubProgram* CreateRuntimeSubProgram(const SerializedSubProgram& record, dynamic_array<int>* referencedProperties,
                                           const SubProgramShaderSource& shader)
{
    const int tier = record.m_ShaderHardwareTier;
    // Tiers 0 to 2 bind a variant to that hardware tier; any other value fits every tier. On
    // active tier 1, a record for tier 2 is refused and one with -1 goes on.
    if (tier >= 0 && tier <= 2 && tier != GetGraphicsCaps().activeTier)
        return nullptr;
    // Each required bit must be present in the device's capabilities. Requirements 0b101 against
    // 0b001 leave 0b100, so the variant is refused.
    if ((uint32_t(record.m_ShaderRequirements) & ~GetGraphicsCaps().shaderCaps) != 0)
        return nullptr;

    if (record.m_BlobIndex != SerializedSubProgram::kNoBlobEntry)
    {
        // Type 0 passes here, because the entry in the program data carries a type of its own that
        // is tested below.
        if (record.m_GpuProgramType != 0 && !CheckGpuProgramUsable(record.m_GpuProgramType))
            return nullptr;
        const uint8_t* entry = nullptr;
        size_t length = 0;
        if (FindProgramDataEntry(shader.programData, shader.programDataSize, record.m_BlobIndex, entry, length))
        {
            // The type is read ahead of the full parse, so an entry this device cannot run costs
            // no parsing and gives no warning.
            const int entryType = GetBinarySubProgramType(entry, length);
            if (entryType != 0 && !CheckGpuProgramUsable(entryType))
                return nullptr;
            if (SerializedSubProgram* parsed = ReadBinarySubProgram(entry, length))
            {
                // The parsed record passes through this same function, so its own tier and
                // requirements are tested too. It belongs to this call and is deleted whether or
                // not a program was created.
                RuntimeSubProgram* program = CreateRuntimeSubProgram(*parsed, referencedProperties, shader);
                EngineDelete(parsed, kMemShader);
                return program;
            }
            WarningStringObject(
                FormatToTempString("Failed to load GpuProgram from binary shader data in '%s'.", ShaderName(shader))
                    .c_str(),
                shader.instanceID);
        }
        else if (RendererKind() != kGfxRendererNone)
            WarningStringObject(
                FormatToTempString("Failed to find expected binary shader data in '%s'.", ShaderName(shader)).c_str(),
                shader.instanceID);
    }
    // Reached when the record names no entry, or when its entry was not found or could not be
    // read; the latter two do not fail by themselves.
    return CreateFromRecord(record, referencedProperties, shader);
}

void ResetSubProgramLimitWarnings()
{
    // Taken because another thread may be inside WarnOnce. Deleting a null set does nothing, and
    // the next warning creates a new one, so earlier texts can be logged again.
    std::lock_guard<std::mutex> lock(s_WarnedMutex);
    delete s_Warned;
    s_Warned = nullptr;
}
