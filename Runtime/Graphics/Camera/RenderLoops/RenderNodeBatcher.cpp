// The render-node batcher: construction, the pass application, adding nodes to the pending run,
// flushing it, and the two ways of drawing (a run of pending entries, one node with its own pass).
#include "Runtime/Graphics/Camera/RenderLoops/RenderNodeBatcher.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/RuntimeSubProgram.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

namespace
{
// The built-in keywords are registered first, in their fixed order.
constexpr int kInstancingOnKeyword = 25;
constexpr int kProceduralInstancingOnKeyword = 26;

// Properties are compared position by position, so the same set in another order counts as a
// different layout and makes ApplyShaderPass rebuild the instancing state.
bool SameLayout(const InstancingLayout& a, const InstancingLayout& b)
{
    // The size check has to come before the loop, which indexes b by the length of a.
    if (a.maxInstances != b.maxInstances || a.builtinMask != b.builtinMask || a.propertyCount != b.propertyCount ||
        a.bytesPerInstance != b.bytesPerInstance || a.properties.size() != b.properties.size())
        return false;
    for (size_t i = 0; i < a.properties.size(); ++i)
        if (a.properties[i].nameID != b.properties[i].nameID || a.properties[i].kind != b.properties[i].kind)
            return false;
    return true;
}

// Kinds other than float, vector and matrix become "other", which ReadSheetValue refuses to read.
InstancedPropertyKind InstancedKindOf(int sheetKind)
{
    switch (sheetKind)
    {
    case kShaderPropFloat:
        return kInstancedPropertyFloat;
    case kShaderPropVector:
        return kInstancedPropertyVector;
    case kShaderPropMatrix:
        return kInstancedPropertyMatrix;
    default:
        return kInstancedPropertyOther;
    }
}
} // namespace

// These are the values that all nodes of one run must share. DrawPending calls the batch callback
// of the first node for the whole run, so a node with another callback may not slip in; Add
// compares identities to prevent that.
RenderNodeBatchIdentity RenderNodeBatchIdentity::Of(const RenderNode& node)
{
    RenderNodeBatchIdentity identity;
    identity.draw = node.m_DrawCallback;
    identity.drawBatch = node.m_BatchDrawCallback;
    identity.batchingKey = node.m_BatchingKey[0];
    identity.batchingKey2 = node.m_BatchingKey[1];
    return identity;
}

// The names are looked up anew on each call, so the batcher keeps the result in its instancing
// state and asks again only when the layout changes.
InstancingBuiltinIDs GetInstancingBuiltinIDs()
{
    InstancingBuiltinIDs ids;
    ids.baseInstanceID = GetPropertyNameID("orvix_BaseInstanceID");
    ids.lodFadeArray = GetPropertyNameID("orvix_LODFadeArray");
    ids.spriteFlipArray = GetPropertyNameID("orvix_SpriteFlipArray");
    ids.spriteRendererColorArray = GetPropertyNameID("orvix_SpriteRendererColorArray");
    ids.objectToWorldArray = GetPropertyNameID("orvix_ObjectToWorldArray");
    ids.worldToObjectArray = GetPropertyNameID("orvix_WorldToObjectArray");
    return ids;
}

// Walks the programs of all stages and sorts their parameters into two lists: values inside
// instancing constant buffers, and the names of everything else the programs read.
// BuildInstancingLayout gets both. A name used by two stages is listed twice, as nothing here
// removes duplicates.
void CollectInstancingLayout(RuntimeSubProgram* const* programs, const InstancingBuiltinIDs& ids,
                             InstancingLayout& layout)
{
    dynamic_array<GpuProgramParameters::ValueParameter> instanced(kMemTempAlloc);
    dynamic_array<int> others(kMemTempAlloc);
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        // A pass need not have a program for every stage.
        if (programs[stage] == nullptr)
            continue;
        const GpuProgramParameters& params = programs[stage]->GetParams();
        for (const GpuProgramParameters::ValueParameter& value : params.GetValueParams())
            others.push_back(value.nameID);
        for (const GpuProgramParameters::ConstantBuffer& buffer : params.GetConstantBuffers())
            for (const GpuProgramParameters::ValueParameter& value : buffer.values)
            {
                // The kind of the buffer decides, not the name of the value: the same name in an
                // ordinary constant buffer lands among the others.
                if (buffer.kind == GpuProgramParameters::kConstantBufferInstancing)
                    instanced.push_back(value);
                else
                    others.push_back(value.nameID);
            }
        for (const GpuProgramParameters::TextureParameter& texture : params.GetTextureParams())
            others.push_back(texture.nameID);
        for (const GpuProgramParameters::BufferParameter& buffer : params.GetBufferParams())
            others.push_back(buffer.nameID);
    }
    BuildInstancingLayout(instanced, others, ids, layout);
}

// Returns the channels of the applied pass, or -1 when there is no material or pass or when
// applying it fails. The layout is emptied first, so after a -1 the caller never sees entries left
// from an earlier pass.
int ApplyRenderNodeMaterialPass(PassContext& context, const RenderNodePassSelection& selection,
                                InstancingLayout* layoutOut)
{
    if (layoutOut != nullptr)
        *layoutOut = InstancingLayout();
    if (selection.material == nullptr || selection.pass == nullptr)
        return -1;
    // Starts as all null and is handed over only when a layout is wanted; CollectInstancingLayout
    // skips the stages that stay null.
    RuntimeSubProgram* programs[kShaderStageCount] = {};
    const int channels =
        Material::SetPassWithSharedData(*selection.material, context, selection.shader, *selection.pass,
                                        selection.grabTextureCache, layoutOut != nullptr ? programs : nullptr, nullptr);
    if (layoutOut != nullptr && channels != -1)
        CollectInstancingLayout(programs, GetInstancingBuiltinIDs(), *layoutOut);
    return channels;
}

RenderNodePassSelection MakeRenderNodePassSelection(const SharedMaterialData* material, Shader* shader,
                                                    const RuntimePass* pass, void* grabTextureCache)
{
    RenderNodePassSelection selection;
    selection.material = material;
    selection.shader = shader;
    selection.pass = pass;
    selection.grabTextureCache = grabTextureCache;
    // Without a runtime shader the batching mode keeps the default of the selection.
    if (shader != nullptr && shader->GetRuntimeShader() != nullptr)
        selection.batchingMode = shader->GetRuntimeShader()->GetBatchingMode();
    return selection;
}

// Flattens the sheet into (name, kind) pairs and lets the layout judge them. Only names and kinds
// are looked at here, not the values, and an empty block fits any layout.
bool PropertyBlockFitsInstancing(const InstancingLayout& layout, const ShaderPropertySheet& block)
{
    const int count = block.GetPropertyCount();
    if (count == 0)
        return true;
    dynamic_array<InstancedProperty> values(kMemTempAlloc);
    values.reserve(size_t(count));
    // The entries of one kind lie next to each other in the sheet, so walking the begin and end of
    // each kind visits every entry once and tells its kind without a lookup.
    for (int kind = 0; kind < kShaderPropKindCount; ++kind)
        for (int i = block.GetKindBegin(ShaderPropertyKind(kind)); i < block.GetKindEnd(ShaderPropertyKind(kind)); ++i)
            values.push_back({block.GetNameID(i), InstancedKindOf(kind)});
    return PropertyBlockFitsInstancingLayout(layout, values.data(), int(values.size()));
}

// The current pass starts at -1, so Add draws nothing until ApplyShaderPass has succeeded.
// Instancing needs both the caller's wish and device support. The built-in values and the queue
// are held by pointer and have to outlive the batcher.
RenderNodeBatcher::RenderNodeBatcher(GfxDeviceState& builtins, const RenderNodeQueue& queue, bool dynamicBatching,
                                     bool instancing, bool sharedBuffersForbidden)
    : m_Builtins(&builtins), m_Pending(kMemTempAlloc), m_DynamicBatching(dynamicBatching ? 1 : 0),
      m_Instancing(instancing && IsInstancingSupported() ? 1 : 0),
      m_SharedBuffersForbidden(sharedBuffersForbidden ? 1 : 0), m_PropertiesDirty(false), m_Queue(&queue),
      m_CurrentPass(-1), m_PassFlags(0), m_CustomPropertiesHash(0), m_InstanceSink(*this), m_InstancingSource(nullptr),
      m_InstancingPropertiesHash(0), m_InstancingFlags(kRenderNodeInstancingFits)
{
    // DrawAlone and DrawSingleNode take their device from the scope, so this must come before any
    // draw.
    m_Scope.Initialize(GetGfxDevice());
    // Runs of nodes fill this without allocating.
    m_Pending.reserve(kPendingReserve);
}

// Both go together because the state points at the keys: clearing only the keys would leave a
// state that describes an empty layout.
void RenderNodeBatcher::ResetInstancing()
{
    m_InstancingKeys = InstancingLayout();
    m_InstancingState = RenderNodeInstancing();
}

// Sets the instancing flags and keywords, applies the pass, then derives the pass flags and the
// instancing state from the result. It draws nothing itself: nodes still pending would later be
// drawn with the new channels and flags, so the old run has to be flushed before this call.
void RenderNodeBatcher::ApplyShaderPass(PassContext& context, const RenderNodePassSelection& selection, int passIndex,
                                        uint32_t nodeBatchingKey, bool multiPass)
{
    (void)passIndex; // the selection names the pass itself
    const bool materialInstancing =
        selection.material != nullptr && (selection.material->flags & SharedMaterialData::kFlagInstancingVariants) != 0;
    const bool passInstancing = selection.pass != nullptr && selection.pass->HasInstancingVariant();
    // All three must agree: the batcher, the material and the pass. If one refuses, both pass bits
    // are 0.
    const uint32_t instancingByte = m_Instancing != 0 && materialInstancing && passInstancing
                                        ? uint32_t(kRenderNodeInstancingPassCapable | kRenderNodeInstancingPassOn)
                                        : 0u;
    // The instanced bit follows the applied pass: a pass without instancing must not hand its runs
    // on as instanced because an earlier pass was.
    m_InstancingFlags = (m_InstancingFlags & kRenderNodeInstancingFits) | instancingByte |
                        (((nodeBatchingKey >> 1) & 3u) << kRenderNodeInstancingKeyShift);

    // The node has a say too, through its batching key. At most one of the two keywords is on
    // after this, and they must be settled before the pass is applied, since the apply call
    // receives them in the context.
    if ((nodeBatchingKey & kRenderNodeKeyInstanceable) != 0 && instancingByte != 0)
    {
        context.keywords.Enable(kInstancingOnKeyword);
        context.keywords.Disable(kProceduralInstancingOnKeyword);
    }
    else
    {
        context.keywords.Disable(kInstancingOnKeyword);
        context.keywords.Set(kProceduralInstancingOnKeyword,
                             (nodeBatchingKey & kRenderNodeKeyProceduralInstancing) != 0);
    }

    // The layout is read only under the instancing keyword: other passes do not gather it.
    InstancingLayout layout;
    const bool wantLayout = context.keywords.IsEnabled(kInstancingOnKeyword);
    // A selection without an apply function is treated like a pass that failed.
    const int channels =
        selection.apply != nullptr ? selection.apply(context, selection, wantLayout ? &layout : nullptr) : -1;
    m_CurrentPass = channels;
    const uint32_t mode = uint32_t(selection.batchingMode) & 3u;
    // The test for -1 matters: as an unsigned number it has every bit set and would pass the mask
    // as drawable. The batching mode was cut to two bits above so that it cannot spill out of its
    // field.
    m_PassFlags = (channels != -1 ? uint32_t(channels) & kRenderNodePassDrawable : 0u) |
                  (multiPass ? uint32_t(kRenderNodePassOneOfSeveral) : 0u) | (mode << kRenderNodePassBatchingModeShift);

    // State from an earlier instanced pass must not survive here, or Add and DrawPending would
    // treat the nodes of this pass as instanced.
    if (channels == -1 || !context.keywords.IsEnabled(kInstancingOnKeyword))
    {
        ResetInstancing();
        m_InstancingSource = nullptr;
        return;
    }
    // An unchanged layout keeps the state built for it. On a change the state is pointed at the
    // member copy, not at the local layout, which ends with this call.
    if (!SameLayout(layout, m_InstancingKeys))
    {
        m_InstancingKeys = layout;
        m_InstancingState = RenderNodeInstancing();
        m_InstancingState.layout = &m_InstancingKeys;
        m_InstancingState.ids = GetInstancingBuiltinIDs();
        m_InstancingState.sink = &m_InstanceSink;
    }
    // Points into the material's shared data, which therefore has to live until the runs of this
    // pass are drawn. GetDefaultValue reads from it.
    m_InstancingSource = selection.material != nullptr ? &selection.material->properties : nullptr;
}

// Passes the collected per-draw values to the device ahead of a draw. The dirty flag alone is
// enough to cause a flush, even when the scope holds no values.
void RenderNodeBatcher::HandOnPerDrawValues()
{
    if (m_PropertiesDirty || m_Scope.HasValues())
    {
        m_Scope.Flush();
        m_PropertiesDirty = false;
    }
}

// The run is drawn with the pass current at this moment. The list is cleared only afterwards
// because the draw reads the entries in place; its reserved space serves the next run.
void RenderNodeBatcher::DrawAndClearPending()
{
    if (m_Pending.empty())
        return;
    DrawPending(m_Pending.data(), int(m_Pending.size()), m_CurrentPass);
    m_Pending.clear();
}

// The matrix goes to the device first because the callback is not given it. Without a callback the
// matrix is still set but nothing is drawn.
inline void RenderNodeBatcher::DrawAlone(const RenderNode& node, uint32_t nodeIndex, int32_t subMesh, int channels)
{
    m_Scope.GetDevice()->SetWorldMatrixAndType(node.m_WorldMatrix, node.m_TransformType);
    if (node.m_DrawCallback != nullptr)
        node.m_DrawCallback(*m_Queue, nodeIndex, channels, subMesh);
}

// Either draws the node at once or appends it to the pending run. Only the identity is compared
// here; differing custom properties are reported by GetBatchBreakCause, so a caller has to ask it,
// and flush on a break, before adding.
void RenderNodeBatcher::Add(uint32_t nodeIndex, int32_t subMesh)
{
    if (m_CurrentPass == -1)
    {
        // Nothing is drawn under this pass: the values meant for the node go with it.
        m_PropertiesDirty = false;
        if (m_Scope.HasValues())
            m_Scope.GetProperties().Clear(true);
        return;
    }
    HandOnPerDrawValues();

    const RenderNode& node = m_Queue->GetNode(int32_t(nodeIndex));
    const RenderNodeBatchIdentity identity = RenderNodeBatchIdentity::Of(node);
    // The old run is drawn before the new identity is taken over, which keeps the draws in the
    // order the nodes were added.
    if (!(identity == m_RunIdentity))
    {
        DrawAndClearPending();
        m_RunIdentity = identity;
    }
    const RenderNodeRunItem item = {int32_t(nodeIndex), subMesh};

    // With instancing state every node goes into the run, even a lone one, since its values travel
    // as instance data.
    if (!HasInstancingState())
    {
        const uint32_t mode = (m_PassFlags & kRenderNodePassBatchingModeMask) >> kRenderNodePassBatchingModeShift;
        // Any one of these rules out batching: the pass is not drawable, the node's key lacks the
        // batchable bit, the shader disables batching, or it disables it while fading and this
        // node fades. In that last mode a fade of 0.5 is drawn alone, while 0 may join a run.
        const bool alone = (m_PassFlags & kRenderNodePassDrawable) == 0 ||
                           (node.m_BatchingKey[0] & kRenderNodeKeyBatchable) == 0 ||
                           mode == RuntimeShader::kBatchingDisabled ||
                           (mode == RuntimeShader::kBatchingDisabledWhileLodFading && node.m_LODFade != 0.0f);
        if (alone)
        {
            // Earlier nodes go first, so that drawing this one at once does not overtake them.
            DrawAndClearPending();
            DrawAlone(node, nodeIndex, subMesh, m_CurrentPass);
            // Remembered although no run is open, so that GetBatchBreakCause compares the next
            // node with the one drawn last.
            m_CustomPropertiesHash = node.m_CustomPropertiesHash;
            return;
        }
    }

    // The first node of a run sets the hashes and the fit that later nodes are measured against.
    if (m_Pending.empty())
    {
        m_CustomPropertiesHash = node.m_CustomPropertiesHash;
        if (HasInstancingState())
        {
            m_InstancingPropertiesHash = node.m_InstancingPropertiesHash;
            // A zero hash or a missing block counts as fitting without a check. So whenever this
            // is false the block exists, and dereferencing it below is valid.
            const bool fits = node.m_InstancingPropertiesHash == 0 || node.m_CustomProperties == nullptr ||
                              PropertyBlockFitsInstancing(m_InstancingKeys, *node.m_CustomProperties);
            m_InstancingFlags = (m_InstancingFlags & ~uint32_t(kRenderNodeInstancingFits)) |
                                (fits ? uint32_t(kRenderNodeInstancingFits) : 0u);
            // Values that cannot travel per instance are the device's per-draw values instead.
            if (!fits)
                m_Scope.GetDevice()->SetShaderPropertiesCopied(*node.m_CustomProperties);
        }
    }
    m_Pending.push_back(item);
}

// Tells whether the node can join the current run: 0 if so, otherwise the cause of the break. This
// is more than a query: when the instanced hash differs, it stores the node's hash and fit, so
// asking about nodes out of order changes later answers.
int RenderNodeBatcher::GetBatchBreakCause(const RenderNode& node, uint32_t nodeBatchingKey)
{
    enum
    {
        kJoins = 0,
        kBreakInstancingKey = 1,
        kBreakProperties = 13,
        kBreakInstancedProperties = 14,
    };
    // Bits 1 and 2 of the key, moved to where the flags keep those of the applied pass. A key of 6
    // gives (6 >> 1) & 3 = 3, and so does 7, because bit 0 is dropped.
    const uint32_t keyBits = ((nodeBatchingKey >> 1) & 3u) << kRenderNodeInstancingKeyShift;
    // Compared only when the pass can draw instanced; otherwise these bits make no difference.
    if ((m_InstancingFlags & kRenderNodeInstancingPassCapable) != 0 &&
        keyBits != (m_InstancingFlags & kRenderNodeInstancingKeyMask))
        return kBreakInstancingKey;
    // Equal properties join with or without instancing.
    if (node.m_CustomPropertiesHash == m_CustomPropertiesHash)
        return kJoins;
    // Without instancing a run has one set of properties, so different ones cannot share it.
    if (!HasInstancingState())
        return kBreakProperties;
    // Read before the flag is overwritten below, because the final answer needs the fit of both
    // the run and this node.
    const bool fitted = (m_InstancingFlags & kRenderNodeInstancingFits) != 0;
    // An equal hash reuses the stored fit instead of checking the block again.
    if (node.m_InstancingPropertiesHash == m_InstancingPropertiesHash)
        return fitted ? kJoins : kBreakInstancedProperties;
    m_InstancingPropertiesHash = node.m_InstancingPropertiesHash;
    const bool fits = node.m_InstancingPropertiesHash == 0 || node.m_CustomProperties == nullptr ||
                      PropertyBlockFitsInstancing(m_InstancingKeys, *node.m_CustomProperties);
    m_InstancingFlags =
        (m_InstancingFlags & ~uint32_t(kRenderNodeInstancingFits)) | (fits ? uint32_t(kRenderNodeInstancingFits) : 0u);
    // If the run fitted and this node does not, the result is 14 and the flag stays clear. A
    // further node with the same instanced hash that gets this far then receives 14 as well, until
    // Add opens a new run and sets the fit anew.
    return fitted && fits ? kJoins : kBreakInstancedProperties;
}

// The reason has no effect on the drawing, and an empty run makes this a no-op.
void RenderNodeBatcher::Flush(int reason)
{
    (void)reason;
    DrawAndClearPending();
}

// The first entry speaks for all: its node supplies the callback, which relies on Add having kept
// the identity equal across the run.
void RenderNodeBatcher::DrawPending(const RenderNodeRunItem* items, int count, int channels)
{
    if (items == nullptr || count <= 0)
        return;
    const uint32_t first = uint32_t(items[0].node);
    const RenderNode& node = m_Queue->GetNode(int32_t(first));
    // A single node needs no batch, unless it has instancing state: then it takes the batch path
    // so that the callback receives that state.
    if (count == 1 && !HasInstancingState())
    {
        DrawAlone(node, first, items[0].subMesh, channels);
        return;
    }
    // When the pass is one of several, both dynamic batching and shared buffers are off, whatever
    // the batcher was created with.
    const bool batchingAllowed = (m_PassFlags & kRenderNodePassOneOfSeveral) == 0;
    // The run lives on the stack and its items belong to the caller, which may clear them right
    // after the draw, so a callback must not keep pointers to either.
    RenderNodeRun run;
    run.items = items;
    run.count = count;
    run.dynamicBatchingAllowed = m_DynamicBatching != 0 && batchingAllowed;
    run.sharedBuffersAllowed = m_SharedBuffersForbidden == 0 && batchingAllowed;
    // This follows the applied pass, while the next field follows the instancing state. With a
    // capable pass but a node key that is not instanceable, instanced is true and instancing is
    // null.
    run.instanced = (m_InstancingFlags & kRenderNodeInstancingPassOn) != 0;
    run.instancing = HasInstancingState() ? &m_InstancingState : nullptr;
    if (node.m_BatchDrawCallback != nullptr)
        node.m_BatchDrawCallback(*m_Queue, run, channels);
}

// Draws one node with its own pass, outside the pending run. The current pass number is left
// unchanged although another pass is now applied, so ApplyShaderPass has to run again before more
// nodes are added.
void RenderNodeBatcher::DrawSingleNode(PassContext& context, const RenderNodePassSelection& selection,
                                       uint32_t nodeIndex, int32_t subMesh, bool custom)
{
    context.keywords.Disable(kInstancingOnKeyword);
    // With the state gone, the DrawPending call below takes its single-node path.
    ResetInstancing();
    const int channels = selection.apply != nullptr ? selection.apply(context, selection, nullptr) : -1;
    // Comes before the test for failure, so values meant for this node do not linger in the scope
    // and reach the next one.
    HandOnPerDrawValues();
    if (channels == -1)
        return;
    const RenderNode& node = m_Queue->GetNode(int32_t(nodeIndex));
    if (custom && node.m_AlternativeDrawCallback != nullptr)
    {
        // This path bypasses DrawAlone, so it has to set the matrix itself.
        m_Scope.GetDevice()->SetWorldMatrixAndType(node.m_WorldMatrix, node.m_TransformType);
        node.m_AlternativeDrawCallback(*m_Queue, nodeIndex, channels, subMesh);
        return;
    }
    const RenderNodeRunItem item = {int32_t(nodeIndex), subMesh};
    DrawPending(&item, 1, channels);
}

namespace
{
// The "other" kind would come out as matrix, which is why ReadSheetValue turns it away before
// calling this.
ShaderPropertyKind SheetKindOf(InstancedPropertyKind kind)
{
    return kind == kInstancedPropertyFloat ? kShaderPropFloat
                                           : (kind == kInstancedPropertyVector ? kShaderPropVector : kShaderPropMatrix);
}

// True only when exactly one value was read, so the output is meaningful only then. The cast
// relies on both enums numbering these kinds alike.
bool ReadSheetValue(const ShaderPropertySheet* sheet, int nameID, InstancedPropertyKind kind, float* out)
{
    if (sheet == nullptr || kind == kInstancedPropertyOther)
        return false;
    return sheet->GetValues(nameID, GpuValueKind(SheetKindOf(kind)), out, 1) == 1;
}
} // namespace

bool RenderNodeBatcherInstanceSink::GetBlockValue(const ShaderPropertySheet* block, int nameID,
                                                  InstancedPropertyKind kind, float* out)
{
    return ReadSheetValue(block, nameID, kind, out);
}

// The fallback is the material of the applied pass. The source is null after a pass without
// instancing, and the result is then false.
bool RenderNodeBatcherInstanceSink::GetDefaultValue(int nameID, InstancedPropertyKind kind, float* out)
{
    return ReadSheetValue(m_Batcher->GetInstancingSource(), nameID, kind, out);
}

// Packs the arrays of a batch into a new sheet, one element per instance, so each array must hold
// at least instanceCount elements of its kind.
void RenderNodeBatcherInstanceSink::SetInstanceData(GfxDevice& device, const InstanceBatchData& data)
{
    ShaderPropertySheet* sheet = EngineNew<ShaderPropertySheet>(kMemTempJobAlloc, kMemTempJobAlloc);
    sheet->ReserveProperties(data.arrays.size());
    for (const InstanceArray& array : data.arrays)
        sheet->SetArray(array.nameID, SheetKindOf(array.kind), array.values.data(), data.instanceCount);
    // The device gets the sheet before this method drops its own reference; after that the sheet
    // must not be touched here.
    device.SetShaderPropertiesShared(*sheet);
    sheet->Release();
}

int RenderNodeBatcherInstanceSink::SetupPass(GfxDevice&, const RenderNodeView&, int)
{
    // There is nothing to set up, as ApplyShaderPass applied the pass before the run was drawn.
    return 1;
}

void RenderNodeBatcherInstanceSink::SetBaseInstance(GfxDevice&, float baseInstance)
{
    DevicePropertyScope& scope = m_Batcher->GetPropertyScope();
    // The ID comes from the instancing state, so it is filled in only while a run has such state.
    // The flush follows at once so that the next draw sees this base and not the previous one.
    scope.GetProperties().SetFloat(m_Batcher->GetInstancingState().ids.baseInstanceID, 0, baseInstance);
    scope.Flush();
}
