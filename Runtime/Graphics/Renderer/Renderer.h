// The component base of everything that draws a game object: its material list, sorting layer and
// order, stored renderer settings, and its node in the renderer registry while it is enabled,
// allowed in the scene and on an active game object. The registry's visibility changes reach the
// game object as "OnBecameVisible" and "OnBecameInvisible".
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABBUtility.h"
#include "Runtime/Graphics/Renderer/BaseRenderer.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class LODGroup;
class Material;
class ShaderPropertySheet;
class Transform;

// The first sub-mesh and the sub-mesh count of a statically batched renderer; count 0: not batched.
struct StaticBatchInfo
{
    uint16_t firstSubMesh = 0;
    uint16_t subMeshCount = 0;
    static const char* GetTypeString() { return "StaticBatchInfo"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(firstSubMesh, "firstSubMesh");
        transfer.Transfer(subMeshCount, "subMeshCount");
    }
};

extern MessageDescriptor kBecameVisibleMessage;
extern MessageDescriptor kBecameInvisibleMessage;

// Abstract: the renderer types derive from it and register their transform-update callbacks.
class Renderer : public Orvix::Component, public BaseRenderer
{
    DECLARE_OBJECT_CLASS(Renderer)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kClassID = kClassIDRenderer,
    };
    // Object event kinds the renderer raises to its event callbacks.
    enum
    {
        kEventBecameVisible = 0,
        kEventBecameInvisible = 1,
    };

    Renderer(uint32_t rendererType, MemoryLabel label, ObjectCreationMode mode);

    // Object and component operations.
    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void ResetFromContext() override;
    void ApplyMessageMask(uint32_t mask) override;
    void Deactivate(int32_t mode) override;
    bool HasEnabledFlag() const override { return true; }
    bool GetEnabled() const override { return m_Enabled != 0; }
    void SetEnabled(bool enabled) override;

    // Scene registry interface.
    void RendererBecameVisible() override { BecameVisible(); }
    void RendererBecameInvisible() override { BecameInvisible(); }
    int32_t AddToRendererRegistry() override;
    int32_t GetSceneHandle() const override { return m_SceneHandle; }
    void SetSceneHandle(int32_t handle) override { m_SceneHandle = handle; }
    int32_t GetLayer() const override;
    int32_t GetRendererInstanceID() const override { return GetInstanceID(); }
    Transform* GetProbeAnchorTransform() const override;

    // Renderer operations.
    virtual void BecameVisible();
    virtual void BecameInvisible();
    // The trail renderer follows its transform through these.
    virtual void StartTransformTracking() {}
    virtual void StopTransformTracking() {}
    int32_t GetMaterialCount() const override { return int32_t(m_Materials.size()); }
    int32_t GetMaterialID(int32_t index) const override;
    int32_t GetSubsetIndex(int32_t index) const override;
    virtual void SetSceneVisibilityFlag(bool visible);
    virtual void ApplySortingOrder();

    // Scene membership.
    bool IsInScene() const { return m_SceneHandle != -1; }
    void UpdateSceneMembership();
    void AddToScene();
    void RemoveFromScene();
    void RefreshSceneState();
    bool IsVisibleInScene() const { return m_Visible != 0; }
    // Message handlers: the node's layer and scene culling mask follow the game object's.
    void OnLayersChanged();
    void OnCullSceneChanged();

    // Materials.
    void SetMaterialCount(int32_t count);
    // False (reported) for a slot outside the list.
    bool SetMaterialID(int32_t index, int32_t instanceID);
    const dynamic_array<PPtr<Material>>& GetMaterials() const { return m_Materials; }
    // This renderer's own copy of the material in the slot (made on first use); a slot past the list
    // grows it and gets a copy of the default material. Null for a negative slot or when no copy can
    // be made.
    Material* GetMaterialInstance(int32_t index, bool allowWithoutPlaying);

    // Sorting.
    void SetSortingLayerID(int32_t id);
    int32_t GetSortingLayerID() const;
    void SetSortingOrder(int16_t order);
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    int16_t GetSortingLayerValue() const { return m_SortingLayer; }
    int32_t GetStoredSortingLayerID() const { return m_SortingLayerID; }
    uint32_t GetSortKey() const { return m_Data.m_SortKey; }

    // Static batching.
    void SetStaticBatchInfo(uint16_t first, uint16_t count);
    void ClearStaticBatchInfo();
    const StaticBatchInfo GetStaticBatchInfo() const
    {
        return StaticBatchInfo{m_Data.m_StaticBatchFirstSubMesh, m_Data.m_StaticBatchSubMeshCount};
    }
    void SetStaticBatchRoot(Transform* root);
    // The static batch root, or the internal identity transform when it is empty or gone, for a
    // statically batched renderer; else the renderer's own transform.
    Transform* GetStaticBatchRootOrTransform() const;
    Transform* GetTransformPtr() const;

    // Stored settings.
    void SetShadowCastingMode(uint32_t mode)
    {
        SetFlagBits(kRendererShadowCastingMask, kRendererShadowCastingShift, mode);
    }
    bool GetReceiveShadows() const { return (m_Data.m_Flags & kRendererReceiveShadows) != 0; }
    void SetLightProbeUsage(uint32_t usage) { SetFlagBits(kRendererLightProbeMask, kRendererLightProbeShift, usage); }
    void SetLightmapIndex(uint16_t index) { m_Data.m_LightmapIndex = index; }

    // The per-renderer property block: copied on the first write while another holder shares it.
    ShaderPropertySheet& GetWritablePropertyBlock();
    void SetPropertyBlock(ShaderPropertySheet* sheet);
    void ReleasePropertyBlock();
    const ShaderPropertySheet* GetPropertyBlock() const { return m_Data.m_CustomProperties; }

    // Transform info, brought up to date first.
    void UpdateSceneMask();
    void UpdateTransformInfoIfDirty();
    const BaseRendererData& GetTransformInfo();
    AABB GetWorldAABB();
    AABB GetLocalAABB();
    // For the update callbacks: the new world placement, with the motion-vector history kept against
    // the context's frame, and the world bounds into the context's array at the scene handle. Inline:
    // the update callbacks call it once per renderer of every changed transform.
    void StoreTransformInfo(RendererUpdateContext& context, const Matrix4x4f& world, const AABB& localBounds,
                            int32_t transformType)
    {
        if (m_LastTransformUpdateFrame != context.frameCounter)
        {
            m_Data.m_PreviousWorldMatrix = m_LastTransformUpdateFrame == -1 ? world : m_Data.m_WorldMatrix;
            m_LastTransformUpdateFrame = context.frameCounter;
        }
        // The bounds stay in registers for both stores.
        const AABBLanes worldBounds = TransformAABBLanes(localBounds, world);
        m_Data.m_WorldMatrix = world;
        m_Data.m_LocalBounds = localBounds;
        StoreAABBLanes(worldBounds, m_Data.m_WorldBounds);
        m_Data.m_TransformType = transformType;
        StoreAABBLanes(worldBounds, context.bounds[m_SceneHandle]);
    }

    // Class set-up and its messages.
    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();
    // The hierarchy-change system that re-sorts sorting groups, -1 outside class initialisation.
    static int32_t GetHierarchyChangeSystem();
    // How many in-scene renderers a game object carries; 0 without an entry.
    static int32_t GetGameObjectRendererCount(int32_t gameObjectInstanceID);
    static Transform* GetInternalIdentityTransform();

protected:
    ~Renderer() override;

    dynamic_array<PPtr<Material>> m_Materials;
    int32_t m_SceneHandle;
    PPtr<Transform> m_StaticBatchRoot;
    LODGroup* m_LODGroup;
    uint8_t m_Enabled;
    uint8_t m_SceneFlag;
    // Set and cleared on the main thread by the registry's visibility notices. Not a bit of the
    // flags word: the visible lists' listeners run while the culling jobs still read the renderer
    // type from that word.
    uint8_t m_Visible;
    int32_t m_SortingLayerID;
    int16_t m_SortingOrder;
    int16_t m_SortingLayer;
};

// Registers the class on the process-wide type registry (tests call it directly).
void RegisterRendererClass();
// The sorting-group re-sort; a seam until sorting groups exist.
void RefreshRendererSortingGroup(Renderer& renderer);
