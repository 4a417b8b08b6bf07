// The pass state: its pairs, device state objects per material state key, installed programs,
// and the removal of unsupported variants across its stages.
#include "Runtime/Graphics/Shaders/Runtime/RuntimePassState.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <xxhash.h>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/Runtime/ShaderValues.h"
#include "Runtime/Graphics/Shaders/Serialized/SerializedShaderState.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
constexpr uint32_t kStateKeySeed = 0x8f37154b;

// The name index travels with the literal, so a named property is looked up at use and a later
// change on the material still takes effect.
ShaderValuePair PairOf(const SerializedShaderFloatValue& value)
{
    return ShaderValuePair{value.val, value.name.index};
}

StencilOpPairs StencilOf(const SerializedStencilOp& op)
{
    StencilOpPairs pairs;
    pairs.comp = PairOf(op.comp);
    pairs.pass = PairOf(op.pass);
    pairs.fail = PairOf(op.fail);
    pairs.zFail = PairOf(op.zFail);
    return pairs;
}

// The linear search keeps first-seen order, which matters because ComputeStateKey hashes the
// values in list order.
template <class T> void AddOnce(dynamic_array<T>& list, const T& value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}
} // namespace

int SaturatingFloatToInt(float value)
{
    // NaN compares false with both limits below, so it has to be caught first or it would reach
    // the cast.
    if (std::isnan(value))
        return 0;
    // 2^31 is exact in float; everything from there up does not fit.
    if (value >= 2147483648.0f)
        return INT_MAX;
    // -2^31 itself fits in an int, so this test is strict while the upper one is not.
    if (value < -2147483648.0f)
        return INT_MIN;
    return int(value);
}

namespace
{
int ClampedInt(float value, int low, int high)
{
    return std::clamp(SaturatingFloatToInt(value), low, high);
}
} // namespace

RuntimePassState::RuntimePassState()
    : m_StateBlocks(kMemDynamicArray), m_ReferencedProperties(kMemDynamicArray), m_UnsupportedSets(kMemShader)
{
}

RuntimePassState::~RuntimePassState()
{
    // Another state may come to live at this address.
    RenewVariantChoiceGeneration();
    for (RuntimeProgram*& program : m_Programs)
    {
        // Gives back the reference InstallProgram took; the program itself is deleted only with
        // its last reference.
        if (program != nullptr)
            program->Release();
        program = nullptr;
    }
}

void RuntimePassState::CopyFromSerialized(const SerializedShaderState& state)
{
    // Every target is copied even without separate blending; the readers of the pairs use
    // rtSeparateBlend to decide whether targets past the first count.
    for (int i = 0; i < kRenderTargetCount; ++i)
    {
        const SerializedShaderRTBlendState& from = state.rtBlend[i];
        BlendTargetPairs& to = rtBlend[i];
        to.srcBlend = PairOf(from.srcBlend);
        to.destBlend = PairOf(from.destBlend);
        to.srcBlendAlpha = PairOf(from.srcBlendAlpha);
        to.destBlendAlpha = PairOf(from.destBlendAlpha);
        to.blendOp = PairOf(from.blendOp);
        to.blendOpAlpha = PairOf(from.blendOpAlpha);
        to.colMask = PairOf(from.colMask);
    }
    rtSeparateBlend = state.rtSeparateBlend ? 1 : 0;
    alphaToMask = PairOf(state.alphaToMask);
    zWrite = PairOf(state.zWrite);
    zTest = PairOf(state.zTest);
    culling = PairOf(state.culling);
    offsetUnits = PairOf(state.offsetUnits);
    offsetFactor = PairOf(state.offsetFactor);
    zClip = PairOf(state.zClip);
    stencilReadMask = PairOf(state.stencilReadMask);
    stencilWriteMask = PairOf(state.stencilWriteMask);
    stencilOp = StencilOf(state.stencilOp);
    stencilOpFront = StencilOf(state.stencilOpFront);
    stencilOpBack = StencilOf(state.stencilOpBack);
    stencilRef = PairOf(state.stencilRef);
    gpuProgramID = state.gpuProgramID;
}

void RuntimePassState::InstallProgram(int stage, RuntimeProgram* program)
{
    if (stage < 0 || stage >= kStageSlotCount)
        return;
    // A program can be built and still have no variants, when AddVariant dropped each one as
    // unsupported.
    if (program == nullptr || !program->IsBuilt() || program->GetVariantCount() == 0)
    {
        m_Incomplete = 1;
        return;
    }
    // The write lock covers the slot and the unsupported list together. The merge takes the
    // program's own lock inside it, so the order is state lock first, program lock second, as in
    // the other methods here.
    ReadWriteSpinLock::AutoWriteLock lock(m_Lock);
    RenewVariantChoiceGeneration();
    program->MergeUnsupportedSetsInto(m_UnsupportedSets);
    if (m_Programs[stage] != nullptr)
        m_Programs[stage]->Release();
    m_Programs[stage] = program;
    program->Retain();
    for (int i = 0; i < program->GetVariantCount(); ++i)
        if (IsShadowKeywordSet(program->GetVariantKeywords(i)))
            m_HasShadowVariants = 1;
}

void RuntimePassState::MergeProgramUnsupportedSets()
{
    // Sets that FindVariant records after installation stay in the program until this call brings
    // them over, so it has to run before HasListedVariants or PruneUnsupported can act on them.
    ReadWriteSpinLock::AutoWriteLock lock(m_Lock);
    for (RuntimeProgram* program : m_Programs)
        if (program != nullptr)
            program->MergeUnsupportedSetsInto(m_UnsupportedSets);
}

bool RuntimePassState::HasListedVariants()
{
    ReadWriteSpinLock::AutoReadLock lock(m_Lock);
    for (RuntimeProgram* program : m_Programs)
        if (program != nullptr && program->HasVariantIn(m_UnsupportedSets))
            return true;
    return false;
}

void RuntimePassState::PruneUnsupported()
{
    // HasListedVariants takes and releases the state lock itself, so it is called before the lock
    // below. It also spares programs the cache reset that RemoveVariantsIn performs even when
    // nothing matches.
    if (!HasListedVariants())
        return;
    ReadWriteSpinLock::AutoReadLock lock(m_Lock);
    for (RuntimeProgram* program : m_Programs)
    {
        if (program == nullptr)
            continue;
        // The list is the union over the stages, so a keyword set that failed in one stage is
        // removed from the others as well, and none keeps offering a variant whose partner is
        // gone.
        program->RemoveVariantsIn(m_UnsupportedSets);
        if (program->GetVariantCount() == 0)
            m_Incomplete = 1;
    }
}

float RuntimePassState::Resolve(const ShaderValuePair& pair, const ShaderPropertySheet* material,
                                const ShaderPropertySheet* global)
{
    // The literal counts only without a name; for a named pair, pair.value is ignored.
    if (pair.name == -1)
        return pair.value;
    return ShaderValues::ReadFloat(ShaderValues::LookupFloat(material, global, pair.name));
}

// Operation and factor values are clamped to their field's range before the cast to uint8_t, so a
// material value of 300 becomes the upper limit instead of wrapping to 44.
PassStateDescriptors RuntimePassState::BuildDescriptors(const ShaderPropertySheet* material,
                                                        const ShaderPropertySheet* global) const
{
    auto value = [&](const ShaderValuePair& pair) { return Resolve(pair, material, global); };
    PassStateDescriptors out;

    // Without separate blending only target 0 is overwritten below, so the others keep these
    // values: masks 15, source factors 1, destination factors 0, operations 0.
    for (auto& target : out.blend.renderTargetBlend)
    {
        const uint8_t defaults[8] = {15, 1, 0, 1, 0, 0, 0, 15};
        std::copy(defaults, defaults + 8, target);
    }
    const int targets = rtSeparateBlend ? kRenderTargetCount : 1;
    for (int i = 0; i < targets; ++i)
    {
        const BlendTargetPairs& from = rtBlend[i];
        uint8_t* to = out.blend.renderTargetBlend[i];
        to[0] = uint8_t(ClampedInt(value(from.colMask), 0, 15));
        to[1] = uint8_t(ClampedInt(value(from.srcBlend), 0, 10));
        to[2] = uint8_t(ClampedInt(value(from.destBlend), 0, 10));
        to[3] = uint8_t(ClampedInt(value(from.srcBlendAlpha), 0, 10));
        to[4] = uint8_t(ClampedInt(value(from.destBlendAlpha), 0, 10));
        to[5] = uint8_t(ClampedInt(value(from.blendOp), 0, 35));
        to[6] = uint8_t(ClampedInt(value(from.blendOpAlpha), 0, 35));
        // The GLES backend reads the colour mask from the last byte of a target, Metal from the first.
        to[7] = to[0];
    }
    out.blend.separateMRTBlend = rtSeparateBlend;
    out.blend.alphaToMask = value(alphaToMask) != 0.0f ? 1 : 0;

    out.depth.depthWrite = value(zWrite) != 0.0f ? 1 : 0;
    out.depth.depthFunc = uint8_t(ClampedInt(value(zTest), 0, 8));

    out.raster.cullMode = ClampedInt(value(culling), 0, 2);
    // Units are truncated to an integer, so 1.9 gives 1, while the slope factor keeps its
    // fraction.
    out.raster.depthBias = SaturatingFloatToInt(value(offsetUnits));
    out.raster.slopeScaledDepthBias = value(offsetFactor);
    out.raster.reserved = uint32_t(ClampedInt(value(zClip), 0, 1));

    // The masks keep their low eight bits instead of being clamped: 255 stays 255, 256 gives 0 and
    // -1 gives 255.
    out.stencil.readMask = uint8_t(SaturatingFloatToInt(value(stencilReadMask)) & 0xFF);
    out.stencil.writeMask = uint8_t(SaturatingFloatToInt(value(stencilWriteMask)) & 0xFF);
    const StencilOpPairs* front = &stencilOpFront;
    const StencilOpPairs* back = &stencilOpBack;
    // A non-default stencilOp overrides the per-face pairs: both faces at cull 0, only the back at
    // cull 1, only the front at cull 2. The choice uses the clamped cull mode, so the raster part
    // has to be filled before this point.
    if (!stencilOp.IsDefault())
    {
        const int cull = out.raster.cullMode;
        if (cull == 0)
            front = back = &stencilOp;
        else if (cull == 1)
            back = &stencilOp;
        else
            front = &stencilOp;
    }
    auto fill = [&](const StencilOpPairs& from, uint8_t* to)
    {
        // Default pairs leave the face as the descriptor was constructed and do not enable the
        // stencil. A pair with a name never counts as default, so it enables the stencil even when
        // the property resolves to the default number.
        if (from.IsDefault())
            return;
        to[0] = uint8_t(ClampedInt(value(from.comp), 0, 8));
        to[1] = uint8_t(ClampedInt(value(from.pass), 0, 7));
        to[2] = uint8_t(ClampedInt(value(from.fail), 0, 7));
        to[3] = uint8_t(ClampedInt(value(from.zFail), 0, 7));
        out.stencil.stencilEnable = 1;
    };
    fill(*front, out.stencil.front);
    fill(*back, out.stencil.back);
    return out;
}

PassStateObjects RuntimePassState::CreateStateBlock(GfxDevice& device, const ShaderPropertySheet* material,
                                                    const ShaderPropertySheet* global) const
{
    const PassStateDescriptors descriptors = BuildDescriptors(material, global);
    PassStateObjects objects;
    objects.blend = device.CreateBlendState(descriptors.blend);
    objects.depth = device.CreateDepthState(descriptors.depth);
    objects.raster = device.CreateRasterState(descriptors.raster);
    objects.stencil = device.CreateStencilState(descriptors.stencil);
    return objects;
}

bool RuntimePassState::GetStateBlock(GfxDevice& device, int key, const ShaderPropertySheet* material,
                                     const ShaderPropertySheet* global)
{
    // The first entry for a key wins and the sheets are then not read, so the key must already
    // stand for the values they give the pairs, as ComputeStateKey makes it.
    for (const StateBlockEntry& entry : m_StateBlocks)
        if (entry.key == key)
            return false;
    m_StateBlocks.push_back(StateBlockEntry{key, CreateStateBlock(device, material, global)});
    return true;
}

const RuntimePassState::StateBlockEntry* RuntimePassState::FindStateBlock(int key) const
{
    for (const StateBlockEntry& entry : m_StateBlocks)
        if (entry.key == key)
            return &entry;
    // An unknown key gets the first entry, so a caller that needs an exact match has to compare
    // the entry's key.
    return m_StateBlocks.empty() ? nullptr : &m_StateBlocks[0];
}

namespace
{
// Blend operations by group: 3 and 4 min and max, 5 to 20 logic, 21 to 35 advanced equations.
bool IsMinMaxOp(int op)
{
    return op == 3 || op == 4;
}
bool IsLogicOp(int op)
{
    return op >= 5 && op <= 20;
}
bool IsAdvancedOp(int op)
{
    return op >= 21 && op <= 35;
}
} // namespace

bool RuntimePassState::IsBlendSupported() const
{
    const GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr || device->GetRenderer() == kGfxRendererNone)
        return true;
    // The state object carries its description in sourceState, so the pairs are resolved again
    // only when there is no such object.
    const StateBlockEntry* entry = FindStateBlock(0);
    const GfxBlendState blend = entry != nullptr && entry->objects.blend != nullptr
                                    ? entry->objects.blend->sourceState
                                    : BuildDescriptors(nullptr, nullptr).blend;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (blend.separateMRTBlend != 0 && !caps.hasSeparateRenderTargetBlend)
        return false;
    const int targets = blend.separateMRTBlend != 0 ? kRenderTargetCount : 1;
    for (int i = 0; i < targets; ++i)
    {
        // Bytes 5 and 6 are the colour and alpha operations, as BuildDescriptors writes them.
        const int color = blend.renderTargetBlend[i][5];
        const int alpha = blend.renderTargetBlend[i][6];
        if ((IsMinMaxOp(color) || IsMinMaxOp(alpha)) && !caps.hasBlendMinMax)
            return false;
        if (IsLogicOp(color) && !caps.hasBlendLogicOps)
            return false;
        // An advanced equation blends colour and alpha together: both must name the same one.
        if (IsAdvancedOp(color) && (color != alpha || !caps.hasAdvancedBlendEquations))
            return false;
        // Catches what the test above lets through, an advanced alpha operation under an ordinary
        // colour one: colour 0 with alpha 21 fails here, while 21 with 21 passes both tests if the
        // device has the capability.
        if (IsAdvancedOp(alpha) && alpha != color)
            return false;
    }
    return true;
}

void RuntimePassState::CollectReferencedProperties(const ShaderPropertySheet* shaderDefaults,
                                                   dynamic_array<int>& shaderReferenced)
{
    // The state's own list starts afresh so that a second call leaves no stale names; the shader's
    // list is only added to.
    m_ReferencedProperties.clear();
    m_UsesUndeclaredProperties = 0;
    auto visit = [&](const ShaderValuePair& pair)
    {
        // Literals need no lookup, and IDs with tag bits stay off the list, so their values do not
        // enter the state key.
        if (pair.name == -1 || (pair.name & kPropertyNameTagMask) != 0)
            return;
        AddOnce(m_ReferencedProperties, int(pair.name));
        // Without a default sheet, every property that gets here counts as undeclared.
        if (shaderDefaults == nullptr || shaderDefaults->FindPropertyIndex(pair.name, kShaderPropFloat) < 0)
            m_UsesUndeclaredProperties = 1;
    };
    // The same target count as in BuildDescriptors, so the key covers just the blend values that
    // reach the descriptors.
    const int targets = rtSeparateBlend ? kRenderTargetCount : 1;
    for (int i = 0; i < targets; ++i)
    {
        const BlendTargetPairs& t = rtBlend[i];
        for (const ShaderValuePair* pair :
             {&t.srcBlend, &t.destBlend, &t.srcBlendAlpha, &t.destBlendAlpha, &t.blendOp, &t.blendOpAlpha, &t.colMask})
            visit(*pair);
    }
    visit(alphaToMask);
    // This list has to follow what BuildDescriptors reads: if a pair were left out, its property
    // could change on a material without changing the state key, and the old device objects would
    // be used. stencilRef is absent because no descriptor is built from it.
    for (const ShaderValuePair* pair : {&zWrite,
                                        &zTest,
                                        &culling,
                                        &offsetUnits,
                                        &offsetFactor,
                                        &zClip,
                                        &stencilReadMask,
                                        &stencilWriteMask,
                                        &stencilOp.comp,
                                        &stencilOp.pass,
                                        &stencilOp.fail,
                                        &stencilOp.zFail,
                                        &stencilOpFront.comp,
                                        &stencilOpFront.pass,
                                        &stencilOpFront.fail,
                                        &stencilOpFront.zFail,
                                        &stencilOpBack.comp,
                                        &stencilOpBack.pass,
                                        &stencilOpBack.fail,
                                        &stencilOpBack.zFail})
        visit(*pair);
    for (int id : m_ReferencedProperties)
        AddOnce(shaderReferenced, id);
}

int ComputeStateKey(const dynamic_array<int>& referenced, const ShaderPropertySheet* material,
                    const ShaderPropertySheet* global)
{
    // With nothing listed there is nothing to hash, so all materials share key 0, the key
    // IsBlendSupported asks for.
    if (referenced.empty())
        return 0;
    dynamic_array<uint32_t> words(referenced.size(), kMemTempAlloc);
    for (size_t i = 0; i < referenced.size(); ++i)
    {
        // The raw bits are hashed, so equality is bitwise: 1.0 contributes 0x3f800000, and 0.0 and
        // -0.0 give different words, which at worst costs an extra entry.
        const float value = ShaderValues::ReadFloat(ShaderValues::LookupFloat(material, global, referenced[i]));
        std::memcpy(&words[i], &value, sizeof(value));
    }
    return int(XXH32(words.data(), words.size() * sizeof(uint32_t), kStateKeySeed));
}
