// One draw of a normal pass: the variant of every stage (with the retreat to the error shader when
// the device cannot run one), the programs with their values, and the fixed-function state.
#include <algorithm>
#include <bit>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxThreadableDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/RenderPipelineHooks.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimePassState.h"
#include "Runtime/Graphics/Shaders/Runtime/ShaderValues.h"
#include "Runtime/Graphics/Shaders/RuntimeSubProgram.h"
#include "Runtime/Graphics/Shaders/ShaderPluginExtensions.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
constexpr int kMaxRetries = 10;
constexpr int kPassKindNormal = 0;
constexpr int kPassKindGrab = 2;
// The platform program type of a fragment-only program that cannot draw without its vertex half.
constexpr int kProgramTypeNeedingVertex = 6;
// Room on the stack for the prepared values of one pass application.
constexpr size_t kStackValueBytes = 2048;

StageProgramHooks s_Hooks;
GrabPassFunction s_GrabPass = nullptr;

void ClearResults(RuntimeSubProgram** results)
{
    for (int stage = 0; stage < kStageSlotCount; ++stage)
        results[stage] = nullptr;
}

void UseErrorShader(RuntimeSubProgram** results, void* shader, bool sweep)
{
    ClearResults(results);
    RuntimePassState* errorState = s_Hooks.errorShaderPassState != nullptr ? s_Hooks.errorShaderPassState() : nullptr;
    if (errorState != nullptr)
    {
        for (int stage = 0; stage < kStageSlotCount; ++stage)
        {
            RuntimeProgram* program = errorState->GetProgram(stage);
            if (program == nullptr || program->GetVariantCount() == 0)
                continue;
            results[stage] = program->GetVariant(0);
            results[stage]->EnsureGpuProgram();
        }
    }
    if (s_Hooks.reportShader != nullptr && shader != nullptr)
        s_Hooks.reportShader(shader, sweep);
}

// Without a vertex variant, a fragment program of the type that needs one cannot draw.
bool NeedsErrorShader(RuntimeSubProgram* const* results)
{
    if (results[kStageVertex] != nullptr)
        return false;
    RuntimeSubProgram* fragment = results[kStageFragment];
    if (fragment == nullptr || fragment->GetGpuProgram() == nullptr)
        return false;
    return fragment->GetProgramType() == kProgramTypeNeedingVertex;
}
// A thread's last choice of variants for one pass: draws mostly repeat the keywords of the draw
// before, and the choice then skips the hash and the table probe of every stage. It answers only
// once confirmed, that is once a choice was made from cache hits alone (the second one for the same
// keywords), so that it always says what the variant caches say. Plain words, so that the
// thread-local table needs no initialisation guard.
struct RememberedChoice
{
    const RuntimePassState* state;
    uint64_t generation;
    uint64_t words[ShaderKeywordSet::kWordCount];
    RuntimeSubProgram* results[kStageSlotCount];
    uint64_t chosen; // bit per stage with a result
    uint64_t confirmed;
};

// A few passes per thread, so that passes drawn in turn keep theirs.
constexpr unsigned kRememberedChoices = 8;
thread_local RememberedChoice t_Choices[kRememberedChoices];

// A bit per stage that has a variant.
unsigned ChosenStages(RuntimeSubProgram* const* results)
{
    unsigned chosen = 0;
    for (int stage = 0; stage < kStageSlotCount; ++stage)
        chosen |= unsigned(results[stage] != nullptr) << stage;
    return chosen;
}

RememberedChoice& ChoiceSlot(const RuntimePassState* state)
{
    static_assert(kRememberedChoices == 8, "the slot is the top three bits of the mixed address");
    const uint64_t mixed = uint64_t(reinterpret_cast<uintptr_t>(state)) * 0x9E3779B97F4A7C15ull;
    return t_Choices[mixed >> 61];
}

bool IsChoiceFor(const RememberedChoice& choice, const RuntimePassState* state, uint64_t generation,
                 const ShaderKeywordSet& keywords)
{
    if (choice.state != state || choice.generation != generation)
        return false;
    for (int i = 0; i < ShaderKeywordSet::kWordCount; ++i)
        if (choice.words[i] != keywords.GetWord(i))
            return false;
    return true;
}

// Compiler extensions that handle reserved keywords make cached answers conditional: then every
// draw asks the programs.
bool MayRememberChoices()
{
    const ShaderCompilerExtensionList* list = GetShaderCompilerExtensionList();
    return list == nullptr || list->GetCount() == 0;
}

// The global values a program reads: built-in names from the device's slots, the rest from the
// pass context's sheet.
class GlobalValueSource : public GpuProgramPropertySource
{
public:
    GlobalValueSource(const GfxDevice* device, const ShaderPropertySheet& sheet) : m_Device(device), m_Sheet(sheet) {}

    int GetValues(int nameID, GpuValueKind kind, void* out, int maxCount) const override
    {
        if (nameID == -1 || (nameID & kPropertyNameTagMask) == 0 || m_Device == nullptr)
            return m_Sheet.GetValues(nameID, kind, out, maxCount);
        const GfxDeviceState& state = m_Device->GetBuiltinState();
        const int index = nameID & ~kPropertyNameTagMask;
        const uint32_t tag = uint32_t(nameID) & uint32_t(kPropertyNameTagMask);
        if (tag == uint32_t(kPropertyNameBuiltinVector) && index < kBuiltinVectorCount)
            return CopySlots(&state.vectors[index], sizeof(Vector4f), kBuiltinVectorCount - index, kind, out, maxCount);
        if (tag == uint32_t(kPropertyNameBuiltinMatrix) && index < kBuiltinMatrixCount)
            return CopySlots(&state.matrices[index], sizeof(Matrix4x4f), kBuiltinMatrixCount - index, kind, out,
                             maxCount);
        return 0;
    }
    bool GetTexture(int nameID, int index, int samplerIndex, GfxTextureBinding& out) const override
    {
        if (nameID == -1 ||
            (uint32_t(nameID) & uint32_t(kPropertyNameTagMask)) != uint32_t(kPropertyNameBuiltinTexture) ||
            m_Device == nullptr)
            return m_Sheet.GetTexture(nameID, index, samplerIndex, out);
        const int slot = nameID & ~kPropertyNameTagMask;
        if (slot >= kBuiltinTextureCount)
            return false;
        const BuiltinTextureEntry& entry = m_Device->GetBuiltinState().textures[slot];
        out.texture = entry.texture;
        out.dimension = entry.word1;
        out.unit = int32_t((uint32_t(index) & 0xFFFFu) | (uint32_t(samplerIndex) << 16));
        return true;
    }
    bool GetBuffer(int nameID, uint32_t& out) const override { return m_Sheet.GetBuffer(nameID, out); }
    const uint8_t* GetValueBytes(uint32_t& size) const override { return m_Sheet.GetValueBytes(size); }

private:
    // Slots are read only as the kind they hold: a float of a vector slot is its first component.
    static int CopySlots(const void* first, size_t slotSize, int available, GpuValueKind kind, void* out, int maxCount)
    {
        switch (kind)
        {
        case kGpuValueFloat:
            return CopySlotsOf<4>(first, slotSize, available, out, maxCount);
        case kGpuValueVector:
            return CopySlotsOf<16>(first, slotSize, available, out, maxCount);
        default:
            return CopySlotsOf<64>(first, slotSize, available, out, maxCount);
        }
    }
    // The element size is a constant of each instance, so the copies need no library call.
    template <size_t ElementSize>
    static int CopySlotsOf(const void* first, size_t slotSize, int available, void* out, int maxCount)
    {
        if (ElementSize > slotSize)
            return 0;
        const int count = std::min(maxCount, available);
        // Draws mostly read one matrix or vector.
        if (count == 1)
        {
            std::memcpy(out, first, ElementSize);
            return 1;
        }
        for (int i = 0; i < count; ++i)
            std::memcpy(static_cast<uint8_t*>(out) + i * ElementSize, static_cast<const uint8_t*>(first) + i * slotSize,
                        ElementSize);
        return count;
    }

    const GfxDevice* m_Device;
    const ShaderPropertySheet& m_Sheet;
};

// The material's values as a program reads them. A texture property left empty takes the built-in
// texture its shader names as default; with no usable default the global values answer instead.
class MaterialValueSource : public GpuProgramPropertySource
{
public:
    // Only handed to the programs with a sheet.
    explicit MaterialValueSource(const ShaderPropertySheet* sheet) : m_Sheet(sheet) {}

    int GetValues(int nameID, GpuValueKind kind, void* out, int maxCount) const override
    {
        return m_Sheet->GetValues(nameID, kind, out, maxCount);
    }
    bool GetTexture(int nameID, int index, int samplerIndex, GfxTextureBinding& out) const override
    {
        const ShaderTextureProperty* record = m_Sheet->GetTexture(nameID);
        if (record == nullptr)
            return false;
        if (record->textureID != 0)
            return m_Sheet->GetTexture(nameID, index, samplerIndex, out);
        // An empty record keeps the dimension its property asks for.
        const ShaderTextureLookup found =
            ShaderValues::LookupTextureWithDimension(m_Sheet, nullptr, nameID, record->requiredDimension);
        if (found.source != kValueFromBuiltin)
            return false;
        out.texture = TextureID(found.textureID);
        out.dimension = found.dimension;
        out.unit = int32_t((uint32_t(index) & 0xFFFFu) | (uint32_t(samplerIndex) << 16));
        return true;
    }
    bool GetBuffer(int nameID, uint32_t& out) const override { return m_Sheet->GetBuffer(nameID, out); }
    const uint8_t* GetValueBytes(uint32_t& size) const override { return m_Sheet->GetValueBytes(size); }

private:
    const ShaderPropertySheet* m_Sheet;
};
} // namespace

void SetStageProgramHooks(const StageProgramHooks& hooks)
{
    s_Hooks = hooks;
}

const StageProgramHooks& GetStageProgramHooks()
{
    return s_Hooks;
}

namespace
{
// The choice by the variant caches, for a draw whose keywords the remembered choice does not answer
// (repeated: it holds them, not yet confirmed). Kept apart from the answered draws, which then
// need none of its registers.
[[gnu::noinline]] void SelectStageProgramsByCaches(RuntimePassState& state, void* shader, const PassContext& context,
                                                   RuntimeSubProgram** results, uint64_t generation, bool mayRemember,
                                                   RememberedChoice& remembered, bool repeated)
{
    const ShaderKeywordSet& requested = context.keywords;
    int retries = 0;
    bool unsupportedSeen = false;
    bool forced = false;
    bool sweep = false;

    for (;;)
    {
        bool restart = false;
        for (int stage = 0; stage < kStageSlotCount; ++stage)
        {
            RuntimeProgram* program = state.GetProgram(stage);
            if (program == nullptr)
            {
                results[stage] = nullptr;
                continue;
            }
            ShaderKeywordSet unsupported;
            int status = kFindVariantFine;
            results[stage] = program->FindVariant(requested, &unsupported, status);
            if (status != kFindVariantUnsupported)
                continue;
            for (int other = 0; other < kStageSlotCount; ++other)
            {
                if (RuntimeProgram* installed = state.GetProgram(other))
                {
                    installed->AddUnsupportedSet(requested);
                    installed->AddUnsupportedSet(unsupported);
                }
            }
            ClearResults(results);
            unsupportedSeen = true;
            ++retries;
            if (retries < kMaxRetries)
            {
                restart = true;
                break;
            }
            forced = true;
        }
        if (restart)
            continue;

        if (!unsupportedSeen)
        {
            if (forced)
                return UseErrorShader(results, shader, sweep);
            break;
        }
        sweep = true;
        state.MergeProgramUnsupportedSets();
        const bool listed = state.HasListedVariants();
        if (listed && context.jobifiedRendering)
            WarningString("ShaderProgram is unsupported, but because jobified rendering is enabled the ShaderProgram "
                          "can not be removed.");
        if (!listed || context.jobifiedRendering)
        {
            if (forced || state.IsIncomplete())
                return UseErrorShader(results, shader, sweep);
            break;
        }
        state.PruneUnsupported();
        if (retries >= kMaxRetries)
            return UseErrorShader(results, shader, sweep);
        if (state.IsIncomplete())
            forced = true;
    }

    if (NeedsErrorShader(results))
        return UseErrorShader(results, shader, sweep);
    // Only a clean choice is remembered: nothing found unsupported, a vertex variant present
    // (without one, whether the fragment program needs the error shader depends on a GPU program
    // made later) and no cache changed meanwhile.
    if (!mayRemember || unsupportedSeen || results[kStageVertex] == nullptr ||
        generation != GetVariantChoiceGeneration())
        return;
    remembered.state = &state;
    remembered.generation = generation;
    for (int i = 0; i < ShaderKeywordSet::kWordCount; ++i)
        remembered.words[i] = requested.GetWord(i);
    std::memcpy(remembered.results, results, sizeof(remembered.results));
    remembered.chosen = ChosenStages(results);
    remembered.confirmed = repeated ? 1 : 0;
}

// The steps of a pass application, inline in each public step and in the whole application: a draw
// of a pass is a few hundred instructions, of which each call between the steps would take tens.
// Returns the stages with a variant, a bit each.
[[gnu::always_inline]] inline unsigned ChooseStagePrograms(RuntimePassState& state, void* shader,
                                                           const PassContext& context, RuntimeSubProgram** results)
{
    const uint64_t generation = GetVariantChoiceGeneration();
    const bool mayRemember = MayRememberChoices();
    RememberedChoice& remembered = ChoiceSlot(&state);
    const bool repeated = mayRemember && IsChoiceFor(remembered, &state, generation, context.keywords);
    if (repeated && remembered.confirmed != 0)
    {
        std::memcpy(results, remembered.results, sizeof(remembered.results));
        return unsigned(remembered.chosen);
    }
    SelectStageProgramsByCaches(state, shader, context, results, generation, mayRemember, remembered, repeated);
    return ChosenStages(results);
}

// chosen: the stages with a variant, a bit each.
[[gnu::always_inline]] inline void BuildBlocks(dynamic_array<uint8_t>& buffer, GpuProgram** programs,
                                               const GpuProgramParameters** parameters, const uint8_t** values,
                                               RuntimeSubProgram* const* stages, unsigned chosen,
                                               const ShaderPropertySheet* material, const PassContext& context)
{
    const GlobalValueSource globals(GetGfxDevicePointer(), context.GetProperties());
    const MaterialValueSource locals(material);
    for (int stage = 0; stage < kStageSlotCount; ++stage)
    {
        programs[stage] = nullptr;
        parameters[stage] = nullptr;
        values[stage] = nullptr;
    }
    // Most passes have two stages of six: only the chosen ones are visited.
    unsigned present = 0;
    size_t offsets[kStageSlotCount];
    for (unsigned rest = chosen; rest != 0; rest &= rest - 1)
    {
        const int stage = std::countr_zero(rest);
        RuntimeSubProgram* variant = stages[stage];
        GpuProgram* program = variant->GetGpuProgram();
        if (program == nullptr)
            continue;
        programs[stage] = program;
        parameters[stage] = &variant->GetParams();
        present |= 1u << stage;
        offsets[stage] = buffer.size();
        variant->GetParams().PrepareValues(&globals, material != nullptr ? &locals : nullptr, buffer);
    }
    // Pointers only now: the buffer may have moved while it grew.
    for (unsigned rest = present; rest != 0; rest &= rest - 1)
    {
        const int stage = std::countr_zero(rest);
        values[stage] = buffer.data() + offsets[stage];
    }
}

[[gnu::always_inline]] inline int ApplyState(GfxDevice& device, RuntimePassState& state, int stateKey,
                                             const ShaderPropertySheet* material, const PassContext& context,
                                             void* shader, RuntimeSubProgram** resultsOut,
                                             const RenderStateOverride* stateOverride)
{
    RuntimeSubProgram* stages[kStageSlotCount];
    const unsigned chosen = ChooseStagePrograms(state, shader, context, stages);
    if (resultsOut != nullptr)
        std::memcpy(resultsOut, stages, sizeof(stages));

    const ShaderPropertySheet* global = &context.GetProperties();
    // Only GfxThreadableDevice marks a device threadable, so the flag stands for the type check.
    if (device.IsThreadable())
    {
        GfxThreadableDevice& threadable = static_cast<GfxThreadableDevice&>(device);
        // The values of a pass fit on the stack as a rule, which spares the allocator a block per
        // draw; a larger pass moves them to the heap when the buffer first grows past the room.
        alignas(16) uint8_t room[kStackValueBytes];
        dynamic_array<uint8_t> buffer(kMemTempAlloc);
        buffer.assign_external(room, room + sizeof(room));
        buffer.clear();
        GpuProgram* programs[kStageSlotCount];
        const GpuProgramParameters* parameters[kStageSlotCount];
        const uint8_t* values[kStageSlotCount];
        BuildBlocks(buffer, programs, parameters, values, stages, chosen, material, context);
        threadable.SetShadersThreadable(programs, parameters, values);
    }
    else
    {
        device.SetShadersMainThread(stages, global, material);
    }
    device.GetBuiltinState().builtinsDirty = 0;

    const int channels = stages[kStageVertex] != nullptr ? stages[kStageVertex]->GetVertexInputChannels() : -1;

    RenderPassStates objects;
    if (state.UsesUndeclaredProperties())
    {
        const PassStateObjects made = state.CreateStateBlock(device, material, global);
        objects = RenderPassStates{made.blend, made.depth, made.raster, made.stencil};
    }
    else if (const RuntimePassState::StateBlockEntry* entry = state.FindStateBlock(stateKey))
    {
        objects =
            RenderPassStates{entry->objects.blend, entry->objects.depth, entry->objects.raster, entry->objects.stencil};
    }
    int32_t stencilRef = SaturatingFloatToInt(RuntimePassState::Resolve(state.stencilRef, material, global));
    if (stateOverride != nullptr)
        ApplyRenderStateOverride(*stateOverride, objects, stencilRef);

    device.SetBlendState(objects.blend);
    device.SetDepthState(objects.depth);
    device.SetRasterState(objects.raster);
    if (context.applyStencil)
        device.SetStencilState(objects.stencil, stencilRef);
    else
        device.SetStencilRef(stencilRef);
    return channels;
}
} // namespace

void SelectStagePrograms(RuntimePassState& state, void* shader, const ShaderPropertySheet* material,
                         const PassContext& context, RuntimeSubProgram** results)
{
    (void)material;
    ChooseStagePrograms(state, shader, context, results);
}

void BuildStageParameterBlocks(dynamic_array<uint8_t>& buffer, GpuProgram** programs,
                               const GpuProgramParameters** parameters, const uint8_t** values,
                               RuntimeSubProgram* const* stages, const ShaderPropertySheet* material,
                               const PassContext& context)
{
    BuildBlocks(buffer, programs, parameters, values, stages, ChosenStages(stages), material, context);
}

int ApplyPassState(GfxDevice& device, RuntimePassState& state, int stateKey, const ShaderPropertySheet* material,
                   const PassContext& context, void* shader, RuntimeSubProgram** resultsOut,
                   const RenderStateOverride* stateOverride)
{
    return ApplyState(device, state, stateKey, material, context, shader, resultsOut, stateOverride);
}

void SetGrabPassFunction(GrabPassFunction function)
{
    s_GrabPass = function;
}

int ApplyShaderPass(GfxDevice& device, const ShaderPassView& pass, int stateKey, const ShaderPropertySheet* material,
                    const PassContext& context, void* shader, void* grabTextureCache, RuntimeSubProgram** resultsOut,
                    const RenderStateOverride* stateOverride)
{
    device.AddSetPassCall();
    if (pass.kind == kPassKindGrab && s_GrabPass != nullptr)
        s_GrabPass(device, pass.grabTextureName, grabTextureCache);
    if (pass.kind != kPassKindNormal || pass.state == nullptr)
    {
        if (resultsOut != nullptr)
            ClearResults(resultsOut);
        return -1;
    }
    return ApplyState(device, *pass.state, stateKey, material, context, shader, resultsOut, stateOverride);
}
