// The renderer interface's defaults and the operations that fill a render node from a renderer.
#include "Runtime/Graphics/Renderer/BaseRenderer.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <new>

#include "Runtime/GfxDevice/CameraCulling.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeExtraction.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Materials/BuiltinMaterials.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Transforms/Transform.h"

namespace
{
// The installed lighting callbacks, all null at first. PrepareRenderNodeTransform and
// LightProbesKnownAbsent test each pointer before calling it, so renderers can be flattened before
// any lighting code has installed its hooks.
RendererProbeHooks s_ProbeHooks;

// Comes to 0x40540: shadow casting mode 1 (0x40), receive shadows (0x100), motion vector mode 1
// (0x400) and dynamic occludee (0x40000). The light-probe and reflection-probe fields stay 0, so a
// new renderer looks up no light probes until its usage is set.
constexpr uint32_t kDefaultRendererFlags = (1u << kRendererShadowCastingShift) | kRendererReceiveShadows |
                                           (1u << kRendererMotionVectorShift) | kRendererDynamicOccludee;

// Flags bits 16-17: the usage the node's light probes are looked up with.
void SetNodeLightProbeUsage(RenderNode& node, uint32_t usage)
{
    // Clears the old two-bit field before setting the new one, so going from usage 2 to usage 1
    // turns 0x20000 into 0x10000 and not into 0x30000. Only the node's copy of the flags changes;
    // the renderer keeps its own setting.
    node.m_RendererFlags = (node.m_RendererFlags & ~kRendererLightProbeMask) |
                           ((usage << kRendererLightProbeShift) & kRendererLightProbeMask);
}

// Finds the material behind an instance ID, or null when the ID is 0, is not found or names an
// object of another type. Pass mayLoad only on the main thread; the checked fill passes false and
// takes the thread-safe lookup.
Material* ResolveMaterial(int32_t instanceID, bool mayLoad)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = mayLoad ? Object::IDToPointer(instanceID) : Object::IDToPointerThreadSafe(instanceID, 1);
    return dynamic_object_cast<Material>(object);
}

// The entries with the caller's payload right after them, in one piece of the scratch: a node's
// materials and its record are taken together, and each allocation costs about as much as the
// entries' set-up. Without entries the payload is taken alone (nullptr entries, payload set).
RenderNodeMaterial* ReserveMaterialEntries(PagedList& scratch, int32_t count, const RenderNodePayload& payload)
{
    const int32_t entryBytes = count * int32_t(sizeof(RenderNodeMaterial));
    // The payload starts at memory + entryBytes, so a single allocation decides both: either the
    // entries and the payload are there, or neither is.
    const int32_t bytes = entryBytes + payload.bytes;
    // A list too long for a default page gets a page of its own size.
    if (bytes > PagedList::kDefaultPageSize - scratch.GetUsed() && bytes > PagedList::kDefaultPageSize)
        scratch.Init(bytes);
    char* memory = static_cast<char*>(scratch.Allocate(bytes));
    if (payload.memory != nullptr)
        *payload.memory = memory != nullptr ? memory + entryBytes : nullptr;
    // A null return has two meanings: no memory, or no entries asked for. A caller that passes
    // count 0 therefore has to judge success with HasPayload and not by the returned pointer.
    if (memory == nullptr || count < 1)
        return nullptr;
    RenderNodeMaterial* entries = reinterpret_cast<RenderNodeMaterial*>(memory);
    // The scratch hands out raw bytes, so each entry is constructed in place before any field is
    // set.
    for (int32_t i = 0; i < count; ++i)
        new (entries + i) RenderNodeMaterial();
    return entries;
}

// Whether the payload asked for (if any) was had.
bool HasPayload(const RenderNodePayload& payload)
{
    return payload.memory == nullptr || *payload.memory != nullptr;
}

// Stores the pointers without taking a reference. The data passed in must already be acquired for
// this entry, which then owns that reference until ReleaseEntries or DropNodeReferences releases
// it.
void SetEntry(RenderNodeMaterial& entry, Material* material, SharedMaterialData* data, int32_t queue)
{
    entry.m_Material = material;
    entry.m_MaterialData = data;
    // The render loops choose passes by the entry's shader: the one the built data was built from.
    entry.m_Shader = data != nullptr ? data->shader : nullptr;
    entry.m_CustomRenderQueue = queue;
}

// The default material as the main thread last found it: job threads may not resolve it themselves.
std::atomic<int32_t> s_DefaultMaterialID{0};

// The default material's data for an empty or missing slot; main thread (it may build it).
void SetDefaultEntry(RenderNodeMaterial& entry)
{
    Material* fallback = GetDefaultMaterial();
    // Publishes the ID for SetDefaultEntryChecked. It is stored again on every default slot filled
    // here, so a replaced default reaches the jobs the next time the main thread fills such a
    // slot. Without a default the ID is 0, which makes the checked variant fail.
    s_DefaultMaterialID.store(fallback != nullptr ? fallback->GetInstanceID() : 0);
    SetEntry(entry, fallback, fallback != nullptr ? fallback->AcquireSharedMaterialData() : nullptr, -1);
}

// The same on any thread, without building; false until the main thread has found a built default.
bool SetDefaultEntryChecked(RenderNodeMaterial& entry)
{
    const int32_t id = s_DefaultMaterialID.load();
    Material* fallback = id != 0 ? dynamic_object_cast<Material>(Object::IDToPointerThreadSafe(id, 1)) : nullptr;
    SharedMaterialData* data = fallback != nullptr ? fallback->TryAcquireSharedMaterialData() : nullptr;
    // The entry is left untouched on failure, so the caller has nothing to release for this slot.
    if (data == nullptr)
        return false;
    SetEntry(entry, fallback, data, -1);
    return true;
}

// Undoes the first count entries of a partly filled list. Pointers are nulled as they are
// released, so no entry is left pointing at data it no longer holds a reference on.
void ReleaseEntries(RenderNodeMaterial* entries, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        if (entries[i].m_MaterialData != nullptr)
            entries[i].m_MaterialData->Release();
        entries[i].m_MaterialData = nullptr;
    }
}
} // namespace

// Replaces the whole set at once: a hook left null in the argument is uninstalled, not kept. The
// returned copy lets a caller put the earlier set back.
RendererProbeHooks SetRendererProbeHooks(const RendererProbeHooks& hooks)
{
    const RendererProbeHooks previous = s_ProbeHooks;
    s_ProbeHooks = hooks;
    return previous;
}

BaseRenderer::BaseRenderer(uint32_t rendererType) : m_LastTransformUpdateFrame(-1)
{
    m_Data.m_WorldMatrix.SetIdentity();
    m_Data.m_PreviousWorldMatrix.SetIdentity();
    m_Data.m_WorldBounds = AABB(Vector3f::zero, Vector3f::zero);
    m_Data.m_LocalBounds = AABB(Vector3f::zero, Vector3f::zero);
    m_Data.m_TransformType = 0;
    m_Data.m_StaticBatchFirstSubMesh = 0;
    m_Data.m_StaticBatchSubMeshCount = 0;
    m_Data.m_SortKey = kRendererDefaultSortKey;
    m_Data.m_SortingGroup = kRendererDefaultSortingGroup;
    m_Data.m_CustomProperties = nullptr;
    // Scale 1 and offset 0, which leaves lightmap coordinates unchanged.
    m_Data.m_LightmapST = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    m_Data.m_DynamicLightmapST = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    m_Data.m_LightmapIndex = kRendererNoLightmap;
    m_Data.m_DynamicLightmapIndex = kRendererNoLightmap;
    m_Data.m_LastLightProbeCell = -1;
    // The type is cut to its six bits so that it cannot spill into the shadow casting field that
    // starts at bit 6. A mesh renderer (type 1) starts with flags 0x40541.
    m_Data.m_Flags = (rendererType & kRendererTypeBits) | kDefaultRendererFlags;
}

// The sorting word keeps the group ID in its upper 20 bits and the order in its lower 12. The
// default 0xFFFFF000 thus reads as ID 0xFFFFF, meaning no group, with order 0. The base class has
// a single group, so index is ignored.
uint32_t BaseRenderer::GetSortingGroupID(int32_t index) const
{
    (void)index;
    return m_Data.m_SortingGroup >> 12;
}

void BaseRenderer::SetSortingGroupID(uint32_t id, int32_t index)
{
    (void)index;
    // Keeps the order while replacing the ID: ID 5 on a word with order 3 gives 0x5003. Bits of
    // the ID above the 20th are shifted out.
    m_Data.m_SortingGroup = (m_Data.m_SortingGroup & 0xFFFu) | (id << 12);
}

void BaseRenderer::SetSortingGroupOrder(uint32_t order)
{
    // Only the low 12 bits of order are kept, so 0x1001 is stored as 1 and cannot alter the group
    // ID above it.
    m_Data.m_SortingGroup = (m_Data.m_SortingGroup & ~0xFFFu) | (order & 0xFFFu);
}

uint64_t BaseRenderer::GetSortingData() const
{
    // With the defaults this is 0xFFFFF00080008000. SetSortingData splits the value the same way,
    // so a value read here can be written back unchanged.
    return uint64_t(m_Data.m_SortKey) | (uint64_t(m_Data.m_SortingGroup) << 32);
}

void BaseRenderer::SetSortingData(uint64_t data)
{
    m_Data.m_SortKey = uint32_t(data);
    m_Data.m_SortingGroup = uint32_t(data >> 32);
}

void BaseRenderer::PrepareForCurrentCamera()
{
    const uint32_t type = GetRendererType();
    GlobalCallbackRegistry& callbacks = GetGlobalCallbackRegistry();
    // The type field can hold values up to 63, so it is checked against the table's size before
    // indexing. Leaving when nothing is registered also saves filling the culling parameters.
    if (type >= std::size(callbacks.rendererVisibility) || callbacks.rendererVisibility[type].GetNumRegistered() == 0)
        return;
    CameraCullingParameters parameters;
    parameters.worldToCamera = Matrix4x4f::identity;
    RenderManager* manager = GetRenderManager();
    // Without a manager or a current camera the callbacks still run, with the identity view set
    // above.
    if (Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr)
    {
        FillCameraCullingParameters(*camera, parameters);
        // Read again: an implicit view follows the camera's transform as it is now.
        parameters.worldToCamera = camera->GetWorldToCameraMatrix();
    }
    // Invoke takes an array of renderers and a count; this named pointer serves as the array of
    // one, since the address of this itself cannot be taken.
    ISceneRenderer* const self = this;
    callbacks.rendererVisibility[type].Invoke(&self, 1, parameters, parameters.worldToCamera);
}

int32_t BaseRenderer::FlattenToRenderNode(RenderNodeQueue& queue, float lodFade)
{
    const int32_t index = queue.AddNode();
    // No node was added, so there is nothing to undo and no reference has been taken yet.
    if (index < 0)
        return -1;
    RenderNode& node = queue.GetNode(index);
    // Has to come before the probe step, which reads the usage and fixed-probe bits from the
    // node's flags and overwrites the probe indices reset here.
    InitRenderNode(*this, node, lodFade);
    PrepareRenderNodeTransform(*this, node);
    // If the scratch has no room, the node stays in the queue with a material count of 0.
    AddMaterialsToNode(*this, queue.GetMainThreadScratch(), node);
    node.m_CustomData = nullptr;
    node.m_RenderCallback = nullptr;
    node.m_DrawCallback = nullptr;
    node.m_AlternativeDrawCallback = nullptr;
    node.m_CleanupCallback = nullptr;
    node.m_BatchingKey[0] = node.m_BatchingKey[1] = 0;
    return index;
}

// Overwrites the property pointer without releasing an earlier one, so it should run once per
// node; a second run would take another count that DropNodeReferences does not give back. It
// leaves the material fields alone, which lets AddCheckedRenderNode fill those first.
void BaseRenderer::InitRenderNode(const BaseRenderer& renderer, RenderNode& node, float lodFade)
{
    const BaseRendererData& data = renderer.m_Data;
    node.m_WorldMatrix = data.m_WorldMatrix;
    node.m_PreviousWorldMatrix = data.m_PreviousWorldMatrix;
    node.m_WorldBounds = data.m_WorldBounds;
    node.m_LocalBounds = data.m_LocalBounds;
    node.m_TransformType = data.m_TransformType;
    node.m_SubMeshStart = data.m_StaticBatchFirstSubMesh;
    node.m_SubMeshCount = data.m_StaticBatchSubMeshCount;
    node.m_SortKey = data.m_SortKey;
    node.m_SortingGroup = data.m_SortingGroup;
    std::memcpy(node.m_LightmapST, &data.m_LightmapST, sizeof(node.m_LightmapST));
    std::memcpy(node.m_DynamicLightmapST, &data.m_DynamicLightmapST, sizeof(node.m_DynamicLightmapST));
    // Static index in the low half, dynamic index in the high half: static lightmap 2 without a
    // dynamic one gives 0xFFFF0002.
    node.m_LightmapIndices = uint32_t(data.m_LightmapIndex) | (uint32_t(data.m_DynamicLightmapIndex) << 16);
    node.m_LastLightProbeCell = data.m_LastLightProbeCell;
    node.m_RendererFlags = data.m_Flags;
    node.m_TypeByte = uint8_t(data.m_Flags & kRenderNodeRendererTypeMask);

    node.m_CustomProperties = data.m_CustomProperties;
    node.m_CustomPropertiesHash = 0;
    node.m_InstancingPropertiesHash = 0;
    // The node holds its own count on the sheet, so it does not depend on the renderer keeping its
    // reference. Both hashes stay 0 for a renderer without properties.
    if (ShaderPropertySheet* sheet = data.m_CustomProperties)
    {
        sheet->Retain();
        node.m_CustomPropertiesHash = sheet->GetFullHash();
        node.m_InstancingPropertiesHash = sheet->GetLayoutHash();
    }

    node.m_BatchGroupKey = 0;
    node.m_LightProbeProxyVolumeIndex = 0xFFFF;
    node.m_ReflectionProbeIndex = 0xFFFF;
    node.m_BatchingKey[0] = node.m_BatchingKey[1] = 0;
    node.m_LODFade = lodFade;
    node.m_Layer = renderer.GetLayer();
    // Types above kLastComponentRendererType are one-frame renderers, not components, so their
    // nodes carry ID 0 without the virtual call.
    node.m_InstanceID =
        (data.m_Flags & kRendererTypeBits) <= kLastComponentRendererType ? renderer.GetRendererInstanceID() : 0;
    node.m_Renderer = const_cast<BaseRenderer*>(&renderer);
}

RenderNode* BaseRenderer::StartRenderNodeInSlot(void* slot)
{
    // The small words hold the node's only padding: cleared together, no byte is left as it was.
    constexpr size_t kSmallWordsBegin = offsetof(RenderNode, m_TypeByte);
    constexpr size_t kSmallWordsEnd = offsetof(RenderNode, m_PreviousWorldMatrix);
    // The memset relies on the field order of RenderNode. A change that makes the span from
    // m_TypeByte to m_PreviousWorldMatrix anything but 8 bytes stops the build here.
    static_assert(kSmallWordsEnd - kSmallWordsBegin == 8, "the small words and the padding among them");
    std::memset(static_cast<char*>(slot) + kSmallWordsBegin, 0, kSmallWordsEnd - kSmallWordsBegin);
    RenderNode& node = *static_cast<RenderNode*>(slot);
    // Every field that InitRenderNode leaves alone.
    node.m_CustomData = nullptr;
    node.m_DrawCallback = nullptr;
    node.m_BatchDrawCallback = nullptr;
    node.m_CleanupCallback = nullptr;
    node.m_Materials = nullptr;
    // With a count of 0, DropNodeReferences can run on a node whose material fill failed.
    // m_CustomProperties is not reset here, so it must be nulled first if InitRenderNode has not
    // run.
    node.m_MaterialCount = 0;
    node.m_CustomSortValue = 0.0f;
    node.m_SharedGeometry = nullptr;
    node.m_Flags = 0;
    node.m_ProbeCellIndex = 0;
    for (float& weight : node.m_ProbeWeights)
        weight = 0.0f;
    node.m_RenderCallback = nullptr;
    node.m_AlternativeDrawCallback = nullptr;
    return &node;
}

// Answers true only when both hooks are installed and the scene reports no cells. Without a search
// hook it is false, and PrepareRenderNodeTransform then leaves the node's light-probe record as it
// is.
bool BaseRenderer::LightProbesKnownAbsent()
{
    return s_ProbeHooks.locateInLightProbes != nullptr && s_ProbeHooks.hasLightProbeCells != nullptr &&
           !s_ProbeHooks.hasLightProbeCells();
}

void BaseRenderer::PrepareRenderNodeTransform(BaseRenderer& renderer, RenderNode& node, bool lightProbesAbsent)
{
    Transform* anchor = renderer.GetProbeAnchorTransform();
    // Probes are looked up at the anchor's position when there is one, otherwise at the centre of
    // the world bounds. This lets several renderers share one anchor and be lit alike.
    const Vector3f position = anchor != nullptr ? anchor->GetPosition() : renderer.m_Data.m_WorldBounds.GetCenter();
    if (s_ProbeHooks.chooseReflectionProbes != nullptr)
        s_ProbeHooks.chooseReflectionProbes(node, position);
    // Runs after the general choice so that the anchor's own index replaces whatever that choice
    // wrote.
    if (anchor != nullptr && s_ProbeHooks.getAnchorProbeIndex != nullptr)
        node.m_ReflectionProbeIndex = s_ProbeHooks.getAnchorProbeIndex(*anchor);

    node.m_LightProbeProxyVolumeIndex =
        s_ProbeHooks.getProxyVolumeIndex != nullptr ? s_ProbeHooks.getProxyVolumeIndex(renderer) : 0xFFFF;
    uint32_t usage = (node.m_RendererFlags & kRendererLightProbeMask) >> kRendererLightProbeShift;
    // Proxy-volume usage without a volume falls back to blended probes. The node's flags are
    // rewritten too, so that they agree with the lookup made below.
    if (node.m_LightProbeProxyVolumeIndex == 0xFFFF && usage == kLightProbeUsageProxyVolume)
    {
        usage = kLightProbeUsageBlendProbes;
        SetNodeLightProbeUsage(node, usage);
    }
    if (usage == kLightProbeUsageOff || usage == 3)
        return;

    // With a fixed probe, m_LastLightProbeCell holds the probe's index and not a search start.
    // Returning here keeps the search below from overwriting it.
    if ((node.m_RendererFlags & kRendererFixedLightProbe) != 0)
    {
        if (s_ProbeHooks.setFixedProbe != nullptr)
            s_ProbeHooks.setFixedProbe(node, renderer.m_Data.m_LastLightProbeCell);
        return;
    }
    // Only the search writes the renderer's start cell. The shortcut for absent probes leaves it
    // alone, so a later search still starts from the last cell found.
    if (lightProbesAbsent)
        ClearRenderNodeLightProbeCell(node);
    else if (s_ProbeHooks.locateInLightProbes != nullptr)
        renderer.m_Data.m_LastLightProbeCell =
            s_ProbeHooks.locateInLightProbes(node, position, renderer.m_Data.m_LastLightProbeCell);
}

bool BaseRenderer::AddMaterialsToNode(const BaseRenderer& renderer, PagedList& scratch, RenderNode& node,
                                      const RenderNodePayload& payload)
{
    const int32_t count = renderer.GetMaterialCount();
    // A negative count is treated as no materials.
    node.m_MaterialCount = count > 0 ? count : 0;
    node.m_Materials = nullptr;
    if (count < 1)
    {
        if (payload.memory != nullptr)
            ReserveMaterialEntries(scratch, 0, payload);
        return HasPayload(payload);
    }
    RenderNodeMaterial* entries = ReserveMaterialEntries(scratch, count, payload);
    if (entries == nullptr)
    {
        // The count was set before the allocation; it goes back to 0 so that nobody walks a null
        // entry list.
        node.m_MaterialCount = 0;
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        // Each acquire takes a reference that the node owns from here on. A slot that is empty or
        // whose material cannot be found gets the default material, so the list keeps one entry
        // per slot and entry i still matches material slot i.
        if (Material* material = ResolveMaterial(renderer.GetMaterialID(i), true))
            SetEntry(entries[i], material, material->AcquireSharedMaterialData(), material->GetCustomRenderQueue());
        else
            SetDefaultEntry(entries[i]);
    }
    node.m_Materials = entries;
    return true;
}

bool BaseRenderer::AddMaterialsToNodeChecked(const BaseRenderer& renderer, PagedList& scratch, RenderNode& node,
                                             CheckedMaterialLookup* lookup, const RenderNodePayload& payload)
{
    const int32_t count = renderer.GetMaterialCount();
    // The count stays 0 until every slot is filled. A caller can therefore pass a failed node to
    // DropNodeReferences, which will not release again what was released here.
    node.m_MaterialCount = 0;
    node.m_Materials = nullptr;
    if (count < 1)
    {
        if (payload.memory != nullptr)
            ReserveMaterialEntries(scratch, 0, payload);
        return HasPayload(payload);
    }
    RenderNodeMaterial* entries = ReserveMaterialEntries(scratch, count, payload);
    if (entries == nullptr)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t id = renderer.GetMaterialID(i);
        // An empty slot without a usable default falls through: material and data stay null, and
        // the fill fails below. A slot that names a missing material fails as well and does not
        // take the default, because the main thread may still be able to load it.
        if (id == 0 && SetDefaultEntryChecked(entries[i]))
            continue;
        Material* material = nullptr;
        if (lookup != nullptr && id != 0 && id == lookup->instanceID)
            material = lookup->material;
        else if (id != 0)
        {
            material = ResolveMaterial(id, false);
            // Remembers this material for the next slot or renderer. Three slots with the same ID
            // in a row cost one registry lookup instead of three.
            if (lookup != nullptr && material != nullptr)
                *lookup = {id, material};
        }
        SharedMaterialData* data = material != nullptr ? material->TryAcquireSharedMaterialData() : nullptr;
        // Slot i holds no reference yet, so only the entries before it are released: a failure at
        // slot 2 releases slots 0 and 1. The scratch bytes already taken are not handed back.
        if (data == nullptr)
        {
            // Not in memory or not built: the main thread prepares this renderer instead.
            ReleaseEntries(entries, i);
            return false;
        }
        SetEntry(entries[i], material, data, material->GetCustomRenderQueue());
    }
    node.m_MaterialCount = count;
    node.m_Materials = entries;
    return true;
}

// Call this after InitRenderNode and PrepareRenderNodeTransform: the first copies the renderer's
// flags over the node's, and the second looks the indices up again. The renderer's own settings
// are unchanged.
void DisableRenderNodeProbes(RenderNode& node)
{
    node.m_RendererFlags &= ~(kRendererReflectionProbeMask | kRendererLightProbeMask);
    node.m_LightProbeProxyVolumeIndex = 0xFFFF;
    node.m_ReflectionProbeIndex = 0xFFFF;
}

// Nulling the sheet and zeroing the count make a second call do nothing. The entry array itself is
// not freed, since it lies in the scratch.
void BaseRenderer::DropNodeReferences(RenderNode& node)
{
    if (node.m_CustomProperties != nullptr)
        node.m_CustomProperties->Release();
    node.m_CustomProperties = nullptr;
    for (int32_t i = 0; i < node.m_MaterialCount; ++i)
        if (node.m_Materials[i].m_MaterialData != nullptr)
            node.m_Materials[i].m_MaterialData->Release();
    node.m_MaterialCount = 0;
}

// Callers should go by the result before using the outputs. When the renderer is left to the main
// thread, node is not written, and payload may already point into the scratch if the allocation
// succeeded but a material did not.
BaseRenderer::CheckedNodeResult BaseRenderer::AddCheckedRenderNode(BaseRenderer& renderer,
                                                                   RenderNodeExtractionBlock& block,
                                                                   const SceneNode& entry, float lodFade,
                                                                   int32_t payloadBytes, RenderNode*& node,
                                                                   void*& payload)
{
    PagedList& scratch = block.GetScratch();
    // Written straight into the block's next slot: the slot is started for the fill (every field
    // InitRenderNode leaves gets its default, so the node comes out as the copied one below would)
    // and taken only once nothing can fail any more, so a renderer left to the main thread leaves no
    // node behind.
    if (void* slot = block.PeekUnfilledNode())
    {
        RenderNode& inSlot = *StartRenderNodeInSlot(slot);
        payload = nullptr;
        if (!AddMaterialsToNodeChecked(renderer, scratch, inSlot, nullptr, {payloadBytes, &payload}))
        {
            // InitRenderNode has not run: the property field still holds what the slot held.
            inSlot.m_CustomProperties = nullptr;
            DropNodeReferences(inSlot);
            block.AddPendingItem(entry);
            return kCheckedNodeLeftToMainThread;
        }
        // The reference on the property sheet is taken only now, once the materials and payload
        // are in hand, so the failure path above has none to give back.
        InitRenderNode(renderer, inSlot, lodFade);
        PrepareRenderNodeTransform(renderer, inSlot);
        node = block.TakePeekedNode();
        return kCheckedNodeMade;
    }
    // A full block, or one that streams its nodes: the node is made on the stack and copied once.
    RenderNode made;
    payload = nullptr;
    if (!AddMaterialsToNodeChecked(renderer, scratch, made, nullptr, {payloadBytes, &payload}))
    {
        DropNodeReferences(made);
        block.AddPendingItem(entry);
        return kCheckedNodeLeftToMainThread;
    }
    InitRenderNode(renderer, made, lodFade);
    PrepareRenderNodeTransform(renderer, made);
    // The block receives a copy that carries the references made has taken. On success they belong
    // to that copy, so made must not be dropped as well.
    node = block.AddNode(made);
    // Materials and properties were both acquired by now, so both are released. Unlike the failure
    // above, the entry is not added to the pending items; the result alone tells the caller that
    // this renderer got no node.
    if (node == nullptr)
    {
        DropNodeReferences(made);
        return kCheckedNodeBlockFull;
    }
    return kCheckedNodeMade;
}
