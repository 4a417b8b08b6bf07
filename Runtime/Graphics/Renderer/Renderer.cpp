// The renderer component: scene membership and visibility messages, materials, sorting, the
// property block, transform info, the stored form and the class set-up.
#include "Runtime/Graphics/Renderer/Renderer.h"

#include <algorithm>
#include <unordered_map>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/AABBUtility.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Camera/CameraMessages.h"
#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/GameObjectMessages.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Tags/TagManager.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

// Keeps a renderer component's place in the scene registry in step with its enabled state, scene
// flag and active game object, and mirrors its settings into its scene node. State changes funnel
// through UpdateSceneMembership, which calls AddToScene or RemoveFromScene; m_SceneHandle, -1
// while out of the scene, is the index of the node that the other methods write to. When the
// registry defers an addition, it comes back later through AddToRendererRegistry, which checks the
// conditions afresh. File-level state holds the hierarchy-change system index, a per-game-object
// count of in-scene renderers and the ID of a shared identity transform; InitializeClass and
// CleanupClass bracket its use.
ObjectTypeInfo Renderer::s_TypeRecord;

MessageDescriptor kBecameVisibleMessage("OnBecameVisible", kSendToScripts);
MessageDescriptor kBecameInvisibleMessage("OnBecameInvisible", kSendToScripts);

namespace
{
// Meta flags of the stored fields.
constexpr TransferMetaFlags kHiddenField = 0x1;
constexpr TransferMetaFlags kToggleField = 0x100;
constexpr TransferMetaFlags kHiddenLightmapField = 0x800001;
constexpr uint32_t kIdentityTransformHideFlags = 125;
constexpr const char* kInvalidSortingLayerMessage =
    "Invalid layer id. Please use the unique id of the layer (which is not the same as its index in the list).";

// Index given by the hierarchy dispatch in InitializeClass. It stays negative when there is no
// dispatch, and SetHierarchyInterest then does nothing.
int32_t s_HierarchySystem = -1;
// An instance ID rather than a pointer, so that a destroyed transform shows up as a failed lookup
// and not as a dangling address. 0 means none has been made.
int32_t s_IdentityTransformID = 0;
// In-scene renderers per game object instance ID; a game object with an entry hears re-parenting.
std::unordered_map<int32_t, int32_t>* s_GameObjectCounts = nullptr;

// Creates the map on first use; CleanupClass deletes it and resets the pointer, so a later call
// would start again with an empty map.
std::unordered_map<int32_t, int32_t>& GameObjectCounts()
{
    if (s_GameObjectCounts == nullptr)
        s_GameObjectCounts = new std::unordered_map<int32_t, int32_t>();
    return *s_GameObjectCounts;
}

// Turns re-parenting notices on or off for one transform. Interest is recorded per element of a
// hierarchy, so EnsureHierarchy has to run before the hierarchy is dereferenced.
void SetHierarchyInterest(Transform& transform, bool interested)
{
    if (s_HierarchySystem < 0)
        return;
    transform.EnsureHierarchy();
    TransformHierarchyChangeDispatch::SetSystemInterested(*transform.GetHierarchy(), transform.GetElementIndex(),
                                                          s_HierarchySystem, interested);
}

// Receives the transforms whose parent changed and refreshes the sorting group of each renderer
// beside them. Interest is set per game object, not per renderer, so the whole component list is
// searched and several renderers on one object are all reached.
void OnRendererHierarchyChanged(const TransformElement* records, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = records[i].hierarchy->m_Transforms[records[i].index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        for (int32_t c = 0; c < gameObject->GetComponentCount(); ++c)
        {
            Orvix::Component* component = gameObject->GetComponentAt(c);
            // The type test is what makes the static_cast valid, as the list holds components of
            // other kinds too.
            if (component != nullptr && component->GetTypeRecord()->IsDerivedFrom(Renderer::GetClassTypeRecord()))
                RefreshRendererSortingGroup(*static_cast<Renderer*>(component));
        }
    }
}

// Plain function for the dispatch table. The cast relies on InitializeClass registering it for the
// Renderer type.
void OnLayersChangedMessage(Object* receiver, int32_t, MessageData&)
{
    static_cast<Renderer*>(receiver)->OnLayersChanged();
}

// Bit 28 of the node word: a component of the game object receives the will-render message. A message
// not numbered (a tool without the message table) has no bit in the mask.
bool ReceivesWillRenderObject(uint32_t messageMask)
{
    // The range test also keeps the shift below defined, since shifting a 32-bit mask by a
    // negative amount or by 32 or more is not. With ID 5, a mask of 0x20 gives true and 0x10 gives
    // false.
    const int32_t id = kWillRenderObjectMessage.messageID;
    return (kWillRenderObjectMessage.options & kUseMessageMask) != 0 && id >= 0 && id < 32 &&
           ((messageMask >> id) & 1u) != 0;
}

// The one-byte settings keep only the bits of their field when read.
template <class V>
void TransferFlagBits(V& transfer, BaseRenderer& renderer, const char* name, uint32_t mask, uint32_t shift,
                      TransferMetaFlags meta)
{
    // Moves one bit field of the flag word through a byte of its own, so the stored form does not
    // depend on where the field sits in the word. The field must fit in eight bits after the
    // shift. When writing, the flags are left untouched.
    uint8_t value = uint8_t((renderer.GetFlags() & mask) >> shift);
    transfer.Transfer(value, name, meta);
    if (V::IsReading())
        renderer.SetFlagBits(mask, shift, value);
}
} // namespace

void RefreshRendererSortingGroup(Renderer& renderer)
{
    // Sorting groups are not part of this engine yet; a renderer keeps the group word it has.
    (void)renderer;
}

// A new renderer is enabled and allowed in the scene but has no node yet (handle -1). It joins
// once UpdateSceneMembership finds an active game object.
Renderer::Renderer(uint32_t rendererType, MemoryLabel label, ObjectCreationMode mode)
    : Orvix::Component(label, mode), BaseRenderer(rendererType), m_Materials(label), m_SceneHandle(-1),
      m_LODGroup(nullptr), m_Enabled(1), m_SceneFlag(1), m_Visible(0), m_SortingLayerID(0), m_SortingOrder(0),
      m_SortingLayer(0)
{
    SetFlagBits(kRendererReflectionProbeMask, kRendererReflectionProbeShift, 1);
    SetFlagBits(kRendererLightProbeMask, kRendererLightProbeShift, kLightProbeUsageBlendProbes);
}

// Gives up this renderer's reference to the property sheet; other holders keep theirs.
Renderer::~Renderer()
{
    ReleasePropertyBlock();
}

// Scene removal runs ahead of the base clean-up because RemoveFromScene still uses the game object
// and its transform to undo the renderer count and the hierarchy interest.
void Renderer::CleanupBeforeDestroy()
{
    // Destruction without a deactivation (a detached renderer) still leaves the registry's lists.
    if (IsInScene())
        RemoveFromScene();
    else if (RendererRegistry* registry = GetRendererRegistry())
        registry->CancelPending(this);
    Orvix::Component::CleanupBeforeDestroy();
}

// Loading writes the fields directly, without the setters, so the scene state and the sort key are
// brought up to date here.
void Renderer::AwakeAfterLoad(int32_t mode)
{
    Orvix::Component::AwakeAfterLoad(mode);
    RefreshSceneState();
}

// Stored data may name more batched sub-meshes than there are materials. The count is cut to the
// material count: 5 sub-meshes with 2 materials becomes 2.
void Renderer::CheckConsistency()
{
    Orvix::Component::CheckConsistency();
    m_Data.m_StaticBatchSubMeshCount =
        uint16_t(std::min<int32_t>(m_Data.m_StaticBatchSubMeshCount, GetMaterialCount()));
}

// A freshly reset renderer has one material slot; a slot added by this call is empty.
void Renderer::ResetFromContext()
{
    SetMaterialCount(1);
}

// Replaces a single bit of the node's flags and keeps the rest. Out of the scene there is nothing
// to update, because AddToScene works the bit out from the game object's supported messages.
void Renderer::ApplyMessageMask(uint32_t mask)
{
    RendererRegistry* registry = GetRendererRegistry();
    if (!IsInScene() || registry == nullptr)
        return;
    SceneNode& node = registry->GetNodes()[m_SceneHandle];
    node.m_Flags = (node.m_Flags & ~kSceneNodeWantsWillRenderObject) |
                   (ReceivesWillRenderObject(mask) ? kSceneNodeWantsWillRenderObject : 0u);
}

// A renderer whose addition was deferred has no handle yet but may still be queued in the
// registry. Cancelling the request keeps the registry from adding a deactivated renderer later.
void Renderer::Deactivate(int32_t mode)
{
    Orvix::Component::Deactivate(mode);
    if (IsInScene())
        RemoveFromScene();
    else if (RendererRegistry* registry = GetRendererRegistry())
        registry->CancelPending(this);
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled ? 1 : 0;
    UpdateSceneMembership();
}

// Returns -1 when the renderer no longer qualifies or still could not be added.
int32_t Renderer::AddToRendererRegistry()
{
    // A deferred addition: the conditions are checked again now.
    RefreshSceneState();
    return m_SceneHandle;
}

int32_t Renderer::GetLayer() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? int32_t(gameObject->GetLayer()) : 0;
}

Transform* Renderer::GetTransformPtr() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

// Resolves the anchor by ID with the thread-safe lookup. An unset anchor, or one that does not
// resolve to a Transform, gives null.
Transform* Renderer::GetProbeAnchorTransform() const
{
    const int32_t id = m_ProbeAnchor.GetInstanceID();
    return id != 0 ? dynamic_object_cast<Transform>(Object::IDToPointerThreadSafe(id, 1)) : nullptr;
}

// The state is set before anyone is told, so callbacks already read the renderer as visible. Event
// callbacks run before the script message here; BecameInvisible notifies in the reverse order.
void Renderer::BecameVisible()
{
    m_Visible = 1;
    Object::InvokeEventCallbacks(this, kEventBecameVisible);
    MessageData data;
    SendMessage(kBecameVisibleMessage, data);
}

void Renderer::BecameInvisible()
{
    m_Visible = 0;
    MessageData data;
    SendMessage(kBecameInvisibleMessage, data);
    Object::InvokeEventCallbacks(this, kEventBecameInvisible);
}

// Returns 0, the ID of no object, for an index outside the list.
int32_t Renderer::GetMaterialID(int32_t index) const
{
    return index >= 0 && size_t(index) < m_Materials.size() ? m_Materials[index].GetInstanceID() : 0;
}

// Maps a material index to a sub-mesh of the mesh in use. In a static batch, indices past the end
// repeat the last sub-mesh: with first 10 and count 3, index 1 gives 11 and index 5 gives 12. With
// a count of 0 there is no clamping, so first 0 and index 5 give 5.
int32_t Renderer::GetSubsetIndex(int32_t index) const
{
    const int32_t count = m_Data.m_StaticBatchSubMeshCount;
    const int32_t first = m_Data.m_StaticBatchFirstSubMesh;
    return (index >= count && count != 0 ? count - 1 : index) + first;
}

void Renderer::SetSceneVisibilityFlag(bool visible)
{
    m_SceneFlag = visible ? 1 : 0;
    UpdateSceneMembership();
}

// Packs layer and order into one word that sorts correctly as an unsigned number. Adding 32768
// moves the signed 16-bit range to 0..65535, so negative values come before positive ones, and the
// layer in the high half outranks the order. Layer -1 with order 2 gives 0x7FFF in the high half
// and 0x8002 in the low half.
void Renderer::ApplySortingOrder()
{
    m_Data.m_SortKey = (uint32_t(uint16_t(int32_t(m_SortingLayer) + 32768)) << 16) |
                       uint32_t(uint16_t(int32_t(m_SortingOrder) + 32768));
    if (GetSortingGroupID(0) != kRendererNoSortingGroup)
        RefreshRendererSortingGroup(*this);
}

// Compares the wanted state with the handle and acts on a difference, so repeated calls do no harm
// to a renderer already in the right state. During a deferred addition the handle is still -1, and
// another call while the renderer is wanted asks the registry again.
void Renderer::UpdateSceneMembership()
{
    const GameObject* gameObject = GetGameObjectPtr();
    const bool wanted = m_Enabled != 0 && m_SceneFlag != 0 && gameObject != nullptr && gameObject->IsActive();
    if (wanted && m_SceneHandle == -1)
        AddToScene();
    else if (!wanted && m_SceneHandle != -1)
        RemoveFromScene();
}

// Obtains a node and fills in what the renderer knows about itself, then starts the tracking that
// keeps it current.
void Renderer::AddToScene()
{
    RendererRegistry* registry = GetRendererRegistry();
    if (registry == nullptr)
        return;
    m_SceneHandle = registry->AddRendererDeferred(this);
    // The registry put the addition off. None of the set-up below may run without a node; it
    // happens when AddToRendererRegistry leads back here.
    if (m_SceneHandle == -1)
        return;

    // UpdateSceneMembership has already checked that there is a game object, so it is taken by
    // reference.
    GameObject& gameObject = GetGameObject();
    SceneNode& node = registry->GetNodes()[m_SceneHandle];
    if (ReceivesWillRenderObject(gameObject.GetSupportedMessages()))
        node.m_Flags |= kSceneNodeWantsWillRenderObject;
    else
        node.m_Flags &= ~kSceneNodeWantsWillRenderObject;
    // Copies of the renderer's own flags. RefreshSceneState writes the same two values again for a
    // renderer that is already in the scene.
    node.SetShadowCastingMode(GetShadowCastingMode());
    node.m_CullingFlag = (m_Data.m_Flags & kRendererDynamicOccludee) != 0 ? 1 : 0;
    // No LOD group lists this renderer until LOD groups exist: index 0, mask 0.
    node.m_Flags &= ~kSceneNodeLODEntryMask;
    node.m_LODMask = 0;
    node.m_LODGroupIndex = 0;

    // The next update sets the previous matrix equal to the new one: no motion on the first frame.
    m_LastTransformUpdateFrame = -1;
    if (RendererUpdateManager* manager = RendererUpdateManager::Get())
        manager->StartTracking(*this);

    // Interest is switched on by the first renderer of a game object and off by the last. With two
    // renderers the count goes 1, 2, 1, 0, and the transform is touched at the first 1 and at the
    // 0.
    int32_t& count = GameObjectCounts()[gameObject.GetInstanceID()];
    if (++count == 1)
        if (Transform* transform = GetTransformPtr())
            SetHierarchyInterest(*transform, true);

    StartTransformTracking();
    OnCullSceneChanged();
}

// Undoes AddToScene. Tracking stops while the handle is still valid, and the handle is cleared
// before the invisible message goes out, so receivers find the renderer already out of the scene.
void Renderer::RemoveFromScene()
{
    if (RendererUpdateManager* manager = RendererUpdateManager::Get())
        manager->StopTracking(*this);

    // Read before the registry drops the node, so that the decision to send the message rests on
    // the state before removal.
    const bool wasVisible = m_Visible != 0;
    if (RendererRegistry* registry = GetRendererRegistry())
        registry->RemoveRenderer(m_SceneHandle);
    m_SceneHandle = -1;
    if (wasVisible)
        BecameInvisible();

    if (GameObject* gameObject = GetGameObjectPtr())
    {
        std::unordered_map<int32_t, int32_t>& counts = GameObjectCounts();
        auto found = counts.find(gameObject->GetInstanceID());
        // A missing entry is tolerated. Erasing at zero keeps the map limited to game objects that
        // have renderers in the scene.
        if (found != counts.end() && --found->second <= 0)
        {
            counts.erase(found);
            if (Transform* transform = GetTransformPtr())
                SetHierarchyInterest(*transform, false);
        }
    }
    StopTransformTracking();
}

// UpdateSceneMembership does nothing for a renderer that is already in the scene, so node values
// that come from the flags are rewritten here in case the flags have changed.
void Renderer::RefreshSceneState()
{
    UpdateSceneMembership();
    ApplySortingOrder();
    RendererRegistry* registry = GetRendererRegistry();
    if (IsInScene() && registry != nullptr)
    {
        SceneNode& node = registry->GetNodes()[m_SceneHandle];
        node.SetShadowCastingMode(GetShadowCastingMode());
        node.m_CullingFlag = (m_Data.m_Flags & kRendererDynamicOccludee) != 0 ? 1 : 0;
    }
}

// The node carries its own copy of the layer, which would go stale without this message.
void Renderer::OnLayersChanged()
{
    RendererRegistry* registry = GetRendererRegistry();
    if (IsInScene() && registry != nullptr)
        registry->GetNodes()[m_SceneHandle].m_Layer = GetLayer();
}

void Renderer::OnCullSceneChanged()
{
    // Game objects carry no scene culling mask in this engine: the node keeps the default mask.
}

// Negative and unchanged counts are ignored. Slots added by growing are empty, and shrinking also
// lowers the batched sub-mesh count so that it does not exceed the material count.
void Renderer::SetMaterialCount(int32_t count)
{
    if (count < 0 || size_t(count) == m_Materials.size())
        return;
    m_Materials.resize_initialized(size_t(count), PPtr<Material>());
    m_Data.m_StaticBatchSubMeshCount = uint16_t(std::min<int32_t>(m_Data.m_StaticBatchSubMeshCount, count));
    UpdateSceneMask();
}

// Replaces the reference in an existing slot and never grows the list; an index outside it is
// reported and refused.
bool Renderer::SetMaterialID(int32_t index, int32_t instanceID)
{
    if (index < 0 || size_t(index) >= m_Materials.size())
    {
        ErrorStringObject("Material index out of range for this renderer's materials", GetInstanceID());
        return false;
    }
    m_Materials[index] = PPtr<Material>(instanceID);
    return true;
}

// Gives the material of a slot that belongs to this renderer, instantiating it when needed. The
// renderer's instance ID is passed along as the owner. Unlike SetMaterialID, an index past the end
// is accepted and makes the list grow.
Material* Renderer::GetMaterialInstance(int32_t index, bool allowWithoutPlaying)
{
    if (index < 0)
        return nullptr;
    Material* instance = nullptr;
    if (size_t(index) < m_Materials.size())
    {
        const int32_t id = m_Materials[index].GetInstanceID();
        Material* source = id != 0 ? dynamic_object_cast<Material>(Object::IDToPointer(id)) : nullptr;
        instance = Material::GetInstantiatedMaterial(source, GetInstanceID(), allowWithoutPlaying);
        // The slot already holds the right material, or source and result are both null, so there
        // is nothing to store.
        if (instance == source)
            return instance;
    }
    else
    {
        instance = Material::GetInstantiatedMaterial(nullptr, GetInstanceID(), allowWithoutPlaying);
    }
    if (instance == nullptr)
        return nullptr;
    // The list must be long enough before the write below. With 1 material and index 3 it grows to
    // 4, leaving slots 1 and 2 empty; an index already inside the list changes nothing.
    SetMaterialCount(std::max<int32_t>(GetMaterialCount(), index + 1));
    m_Materials[index] = PPtr<Material>(instance);
    return instance;
}

void Renderer::SetSortingLayerID(int32_t id)
{
    const TagManager* tags = GetTagManager();
    // Without a tag manager just ID 0 is accepted, and it maps to layer value 0 below.
    const bool valid = tags != nullptr ? tags->IsSortingLayerIDValid(uint32_t(id)) : id == 0;
    if (!valid)
    {
        ErrorString(kInvalidSortingLayerMessage);
        return;
    }
    m_SortingLayer = int16_t(tags != nullptr ? tags->GetSortingLayerValueFromID(uint32_t(id)) : 0);
    ApplySortingOrder();
}

// Derived from the layer value, which is what sorting uses, rather than read from a stored ID.
int32_t Renderer::GetSortingLayerID() const
{
    const TagManager* tags = GetTagManager();
    return tags != nullptr ? int32_t(tags->GetSortingLayerUniqueIDFromValue(m_SortingLayer)) : 0;
}

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    ApplySortingOrder();
}

// Stores both numbers as given. Limiting the count to the material count is left to
// CheckConsistency and SetMaterialCount.
void Renderer::SetStaticBatchInfo(uint16_t first, uint16_t count)
{
    m_Data.m_StaticBatchFirstSubMesh = first;
    m_Data.m_StaticBatchSubMeshCount = count;
}

// The batch root is kept, but with a count of 0 GetStaticBatchRootOrTransform no longer looks at
// it.
void Renderer::ClearStaticBatchInfo()
{
    SetStaticBatchInfo(0, 0);
    UpdateSceneMask();
}

void Renderer::SetStaticBatchRoot(Transform* root)
{
    m_StaticBatchRoot = PPtr<Transform>(root);
}

// Picks the transform the geometry is relative to: the renderer's own when it is not batched,
// otherwise the batch root. A batch whose root is unset or gone falls back to the identity
// transform, not to the renderer's own.
Transform* Renderer::GetStaticBatchRootOrTransform() const
{
    if (m_Data.m_StaticBatchSubMeshCount == 0)
        return GetTransformPtr();
    const int32_t id = m_StaticBatchRoot.GetInstanceID();
    if (Transform* root = id != 0 ? dynamic_object_cast<Transform>(Object::IDToPointer(id)) : nullptr)
        return root;
    return GetInternalIdentityTransform();
}

// Copy on write: a sheet that someone else also holds is duplicated first, so that edits do not
// reach the other holder. The caller may change the result, but a later call can return a
// different sheet.
ShaderPropertySheet& Renderer::GetWritablePropertyBlock()
{
    ShaderPropertySheet* sheet = m_Data.m_CustomProperties;
    if (sheet == nullptr)
    {
        sheet = EngineNew<ShaderPropertySheet>(kMemShader, kMemShader);
    }
    else if (sheet->GetRefCount() > 1)
    {
        // The copy is made before the reference is given up, because the source must stay alive
        // while it is read.
        ShaderPropertySheet* copy = EngineNew<ShaderPropertySheet>(kMemShader, *sheet, kMemShader);
        sheet->Release();
        sheet = copy;
    }
    m_Data.m_CustomProperties = sheet;
    return *sheet;
}

// The new sheet is retained before the old one is released. If both are the same sheet and this
// renderer is its last holder, the other order would destroy it before it was stored again. Null
// just clears the block.
void Renderer::SetPropertyBlock(ShaderPropertySheet* sheet)
{
    if (sheet != nullptr)
        sheet->Retain();
    ReleasePropertyBlock();
    m_Data.m_CustomProperties = sheet;
}

// Clearing the pointer makes a second call harmless, so the reference is not dropped twice.
void Renderer::ReleasePropertyBlock()
{
    if (m_Data.m_CustomProperties != nullptr)
        m_Data.m_CustomProperties->Release();
    m_Data.m_CustomProperties = nullptr;
}

// Out of the scene nothing is marked; AddToScene starts the tracking anew when the renderer joins.
void Renderer::UpdateSceneMask()
{
    if (!IsInScene())
        return;
    if (RendererUpdateManager* manager = RendererUpdateManager::Get())
        manager->MarkRendererDirty(*this);
}

void Renderer::UpdateTransformInfoIfDirty()
{
    if (RendererUpdateManager* manager = RendererUpdateManager::Get())
        manager->UpdateRendererNow(*this);
}

// Refreshes first, then returns the renderer's own record by reference, so a later update changes
// what the caller sees. The two bounds getters below return copies.
const BaseRendererData& Renderer::GetTransformInfo()
{
    UpdateTransformInfoIfDirty();
    return m_Data;
}

AABB Renderer::GetWorldAABB()
{
    UpdateTransformInfoIfDirty();
    return m_Data.m_WorldBounds;
}

AABB Renderer::GetLocalAABB()
{
    UpdateTransformInfoIfDirty();
    return m_Data.m_LocalBounds;
}

// Reads and writes the stored form with the same sequence of calls. The field names, their order
// and the alignment steps together define the layout, so a change to any of them affects data
// already stored. Reading sets fields without touching the scene; AwakeAfterLoad applies them.
template <class TransferFunction> void Renderer::Transfer(TransferFunction& transfer)
{
    Orvix::Component::Transfer(transfer);
    // Goes through a real bool, and is written back as 0 or 1 when reading.
    bool enabled = m_Enabled != 0;
    transfer.Transfer(enabled, "m_Enabled", kHiddenField);
    if (TransferFunction::IsReading())
        m_Enabled = enabled ? 1 : 0;
    TransferFlagBits(transfer, *this, "m_CastShadows", kRendererShadowCastingMask, kRendererShadowCastingShift, 0);
    TransferFlagBits(transfer, *this, "m_ReceiveShadows", kRendererReceiveShadows, 8, kToggleField);
    TransferFlagBits(transfer, *this, "m_DynamicOccludee", kRendererDynamicOccludee, 18, kToggleField);
    TransferFlagBits(transfer, *this, "m_MotionVectors", kRendererMotionVectorMask, kRendererMotionVectorShift, 0);
    TransferFlagBits(transfer, *this, "m_LightProbeUsage", kRendererLightProbeMask, kRendererLightProbeShift, 0);
    TransferFlagBits(transfer, *this, "m_ReflectionProbeUsage", kRendererReflectionProbeMask,
                     kRendererReflectionProbeShift, 0);
    // The single-byte settings above may leave the position unaligned for the wider fields that
    // follow.
    transfer.Align();
    transfer.Transfer(m_Data.m_LightmapIndex, "m_LightmapIndex", kHiddenLightmapField);
    transfer.Transfer(m_Data.m_DynamicLightmapIndex, "m_LightmapIndexDynamic", kHiddenLightmapField);
    transfer.Transfer(m_Data.m_LightmapST, "m_LightmapTilingOffset", kHiddenLightmapField);
    transfer.Transfer(m_Data.m_DynamicLightmapST, "m_LightmapTilingOffsetDynamic", kHiddenLightmapField);
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Align();
    // The pair is stored as one structure, so it is gathered into a local and split up again when
    // reading.
    StaticBatchInfo batch = GetStaticBatchInfo();
    transfer.Transfer(batch, "m_StaticBatchInfo", kHiddenField);
    if (TransferFunction::IsReading())
        SetStaticBatchInfo(batch.firstSubMesh, batch.subMeshCount);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", kHiddenField);
    transfer.Transfer(m_ProbeAnchor, "m_ProbeAnchor");
    transfer.Transfer(m_LightProbeVolumeOverride, "m_LightProbeVolumeOverride");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kHiddenLightmapField);
    transfer.Transfer(m_SortingLayer, "m_SortingLayer", kHiddenField);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kHiddenField);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Renderer)

void Renderer::InitializeClass()
{
    GetMessageDispatchTable().RegisterMessageCallback(Renderer::GetClassTypeRecord(), kLayersChangedMessage,
                                                      &OnLayersChangedMessage, nullptr);
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
        s_HierarchySystem = dispatch->RegisterSystem(kHierarchyParentChanged, &OnRendererHierarchyChanged);
}

// Kept as a callback because RegisterRendererClass hands it to the type registry.
void Renderer::PostInitializeClass()
{
    // The identity transform is made on first use: most runs never batch statically.
}

void Renderer::CleanupClass()
{
    s_IdentityTransformID = 0;
    // The index is passed by address and must still hold the registered value, so it is reset
    // after the call.
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
        if (s_HierarchySystem >= 0)
            dispatch->UnregisterSystem(&s_HierarchySystem);
    s_HierarchySystem = -1;
    delete s_GameObjectCounts;
    s_GameObjectCounts = nullptr;
}

int32_t Renderer::GetHierarchyChangeSystem()
{
    return s_HierarchySystem;
}

// Looks at the map without creating it, so asking for a count allocates nothing.
int32_t Renderer::GetGameObjectRendererCount(int32_t gameObjectInstanceID)
{
    if (s_GameObjectCounts == nullptr)
        return 0;
    auto found = s_GameObjectCounts->find(gameObjectInstanceID);
    return found != s_GameObjectCounts->end() ? found->second : 0;
}

// Returns a shared transform, made on the first call and found by its ID afterwards. If it has
// been destroyed in between, the lookup fails and a new one is made.
Transform* Renderer::GetInternalIdentityTransform()
{
    if (s_IdentityTransformID != 0)
        if (Transform* existing = dynamic_object_cast<Transform>(Object::IDToPointer(s_IdentityTransformID)))
            return existing;
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(
        GameObject::GetClassTypeRecord(), GameObject::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    Transform* transform = static_cast<Transform*>(Object::Produce(
        Transform::GetClassTypeRecord(), Transform::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    if (gameObject == nullptr || transform == nullptr)
        return nullptr;
    gameObject->SetDefaultValues();
    gameObject->SetName("InternalIdentityTransform");
    transform->SetDefaultValues();
    gameObject->AddComponentInternal(transform);
    gameObject->SetHideFlags(kIdentityTransformHideFlags);
    // Recorded after the set-up is done, so a creation that failed above leaves the ID as it was
    // and the next call tries again.
    s_IdentityTransformID = transform->GetInstanceID();
    return transform;
}

// Describes the class to the type registry as a child of Component, together with the three
// callbacks that set up and tear down the file-level state.
void RegisterRendererClass()
{
    TypeRegistrationDesc desc =
        MakeClassRegistrationDesc(Renderer::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "Renderer", "",
                                  Renderer::kClassID, sizeof(Renderer), nullptr, true);
    desc.initCallback = &Renderer::InitializeClass;
    desc.postInitCallback = &Renderer::PostInitializeClass;
    desc.cleanupCallback = &Renderer::CleanupClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

// A static object, so registration is arranged during static initialization without an explicit
// call in this code.
static ClassRegistrar s_RendererRegistrar(&RegisterRendererClass);
