// What every drawable thing hands the culling and the render loops: one shared record of matrices,
// bounds, sort key, lightmap and probe settings and flags, and the operations that turn a visible
// renderer into a render node (a flat record the loops draw without touching the renderer again).
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Graphics/Lighting/Scene/SceneRenderer.h"
#include "Runtime/Objects/References/PPtr.h"

class GameObject;
class Material;
class PagedList;
class RenderNodeExtractionBlock;
class RenderNodeQueue;
class ShaderPropertySheet;
class SpriteRenderNodeSource;
class Transform;
struct RenderNode;
struct SceneNode;

// Renderer types (bits 0-5 of the flags word). Types up to kLastComponentRendererType are renderer
// components; higher ones are one-frame intermediate renderers.
enum RendererType : uint32_t
{
    kRendererTypeMesh = 1,
    kRendererTypeSprite = 3,
    kRendererTypeTrail = 6,
    kRendererTypeLine = 7,
    kRendererTypeParticleSystem = 8,
    kLastComponentRendererType = 10,
};

// The renderer flags word (24 bits).
enum RendererFlagBits : uint32_t
{
    kRendererTypeBits = 0x3F,
    kRendererShadowCastingShift = 6,
    kRendererShadowCastingMask = 3u << kRendererShadowCastingShift,
    kRendererReceiveShadows = 1u << 8,
    kRendererMotionVectorShift = 10,
    kRendererMotionVectorMask = 3u << kRendererMotionVectorShift,
    // Bit 12 is free: whether a renderer component is visible is the component's own state.
    kRendererFixedLightProbe = 1u << 13,
    kRendererReflectionProbeShift = 14,
    kRendererReflectionProbeMask = 3u << kRendererReflectionProbeShift,
    kRendererLightProbeShift = 16,
    kRendererLightProbeMask = 3u << kRendererLightProbeShift,
    kRendererDynamicOccludee = 1u << 18,
};

// Light-probe usage (flags bits 16-17).
enum RendererLightProbeUsage : uint32_t
{
    kLightProbeUsageOff = 0,
    kLightProbeUsageBlendProbes = 1,
    kLightProbeUsageProxyVolume = 2,
};

const uint32_t kRendererDefaultSortKey = 0x80008000u;
// No sorting group (0xFFFFF) with order 0.
const uint32_t kRendererDefaultSortingGroup = 0xFFFFF000u;
const uint32_t kRendererNoSortingGroup = 0xFFFFFu;
const uint16_t kRendererNoLightmap = 0xFFFF;

// The record culling and drawing read; a render node starts as a copy of its first part.
struct BaseRendererData
{
    Matrix4x4f m_WorldMatrix;
    Matrix4x4f m_PreviousWorldMatrix;
    AABB m_WorldBounds;
    AABB m_LocalBounds;
    int32_t m_TransformType;
    uint16_t m_StaticBatchFirstSubMesh;
    // 0: not statically batched.
    uint16_t m_StaticBatchSubMeshCount;
    uint32_t m_SortKey;
    uint32_t m_SortingGroup;
    // Counted; null without per-renderer properties.
    ShaderPropertySheet* m_CustomProperties;
    Vector4f m_LightmapST;
    Vector4f m_DynamicLightmapST;
    uint16_t m_LightmapIndex;
    uint16_t m_DynamicLightmapIndex;
    // Where the renderer was last found among the light probes (the next search starts there), or
    // its fixed probe.
    int32_t m_LastLightProbeCell;
    uint32_t m_Flags;
};

// Bytes a fill wants in the scratch beside the node's material entries (its record), taken in the
// same allocation right after the entries; *memory is set to them, or to nullptr when they could not
// be had (the fill then fails).
struct RenderNodePayload
{
    int32_t bytes = 0;
    void** memory = nullptr;
};

class BaseRenderer : public ISceneRenderer
{
public:
    explicit BaseRenderer(uint32_t rendererType);
    ~BaseRenderer() override = default;
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // The default flattening: the node from the shared record, its probes, its material entries;
    // no payload or callbacks. Renderer types with draw data of their own override it.
    int32_t FlattenToRenderNode(RenderNodeQueue& queue, float lodFade) override;
    // Runs the visibility callbacks of this renderer's type for it alone, with the render manager's
    // current camera (its culling parameters and view matrix; an identity view without a camera), so
    // that a renderer drawn outside culling (a command buffer's draw) has its per-camera data.
    virtual void PrepareForCurrentCamera();
    void RendererBecameVisible() override {}
    void RendererBecameInvisible() override {}
    // Final: node preparation reads the type from the flags word directly.
    uint32_t GetRendererType() const final { return m_Data.m_Flags & kRendererTypeBits; }
    uint32_t GetSceneKey() const override { return 0; }
    void OnSceneKeyMatch(void* argument) override { (void)argument; }

    virtual int32_t GetMaterialCount() const = 0;
    virtual int32_t GetMaterialID(int32_t index) const = 0;
    virtual int32_t GetSubsetIndex(int32_t index) const { return index; }
    virtual int32_t GetStaticBatchMeshID() const { return 0; }
    virtual void StorePreviousWorldMatrix() { m_Data.m_PreviousWorldMatrix = m_Data.m_WorldMatrix; }
    // The instance ID a node carries; 0 for renderers that are not components.
    virtual int32_t GetRendererInstanceID() const { return 0; }
    // The probe anchor's transform when it is in memory; null without one.
    virtual Transform* GetProbeAnchorTransform() const { return nullptr; }
    // What sprite node preparation asks of a sprite renderer; null for every other kind (a virtual
    // call where the extraction jobs would otherwise cross-cast every renderer).
    virtual SpriteRenderNodeSource* GetSpriteRenderNodeSource() { return nullptr; }

    virtual int32_t GetSortingGroupCount() const { return 1; }
    virtual uint32_t GetSortingGroupID(int32_t index) const;
    virtual void SetSortingGroupID(uint32_t id, int32_t index);
    virtual uint32_t GetSortingGroupOrder() const { return m_Data.m_SortingGroup & 0xFFFu; }
    virtual void SetSortingGroupOrder(uint32_t order);
    // The sort key in the low word, the sorting-group word in the high one.
    virtual uint64_t GetSortingData() const;
    virtual void SetSortingData(uint64_t data);

    BaseRendererData& GetRendererData() { return m_Data; }
    const BaseRendererData& GetRendererData() const { return m_Data; }
    uint32_t GetFlags() const { return m_Data.m_Flags; }
    uint32_t GetShadowCastingMode() const
    {
        return (m_Data.m_Flags & kRendererShadowCastingMask) >> kRendererShadowCastingShift;
    }
    uint32_t GetLightProbeUsage() const
    {
        return (m_Data.m_Flags & kRendererLightProbeMask) >> kRendererLightProbeShift;
    }
    void SetFlagBits(uint32_t mask, uint32_t shift, uint32_t value)
    {
        m_Data.m_Flags = (m_Data.m_Flags & ~mask) | ((value << shift) & mask);
    }
    int32_t GetLastTransformUpdateFrame() const { return m_LastTransformUpdateFrame; }
    void SetLastTransformUpdateFrame(int32_t frame) { m_LastTransformUpdateFrame = frame; }

    // Fills a node from the renderer: the shared record, a reference on the property block with its
    // two hash words, the LOD fade, the layer, the instance ID and the renderer; the rest cleared.
    static void InitRenderNode(const BaseRenderer& renderer, RenderNode& node, float lodFade);
    // Starts a node in raw storage (an extraction block's unfilled slot) for a fill that begins with
    // InitRenderNode: the fields that InitRenderNode does not write get their defaults here, so the
    // node ends as a default node would after InitRenderNode, without its slot being cleared whole
    // first (a string store per node, over bytes the fill writes again at once).
    static RenderNode* StartRenderNodeInSlot(void* slot);
    // Locates the node's probes (reflection probes, proxy volume, light probes). With
    // lightProbesAbsent (from LightProbesKnownAbsent, asked once for a run of nodes) the node is put
    // in no light-probe cell without a search, as the search would for a scene without cells.
    static void PrepareRenderNodeTransform(BaseRenderer& renderer, RenderNode& node, bool lightProbesAbsent = false);
    // True when the installed hooks say the current scene has no light-probe cells to locate in. The
    // answer holds until probes are loaded or changed: ask again for every extraction.
    static bool LightProbesKnownAbsent();
    // Main thread: one entry per material slot in the queue's scratch (false when no scratch could be
    // had), each with the material's
    // built data (built when stale) or the default material's with queue -1.
    static bool AddMaterialsToNode(const BaseRenderer& renderer, PagedList& scratch, RenderNode& node,
                                   const RenderNodePayload& payload = RenderNodePayload());
    // The last material a series of checked fills found by its ID: the renderers one extraction job
    // prepares mostly share their material, and every lookup by ID takes the object registry's lock.
    // Only materials found are kept; it lives as long as one job's pass over its renderers.
    struct CheckedMaterialLookup
    {
        int32_t instanceID = 0;
        Material* material = nullptr;
    };
    // Any thread: the same without loading or building; a slot that names a material not in memory or
    // not built makes it fail, with the references taken for the node dropped again. With a lookup,
    // a material found by the previous fill is taken from it (whether it is built is asked each time).
    static bool AddMaterialsToNodeChecked(const BaseRenderer& renderer, PagedList& scratch, RenderNode& node,
                                          CheckedMaterialLookup* lookup = nullptr,
                                          const RenderNodePayload& payload = RenderNodePayload());
    // Drops what InitRenderNode and the material entries took for a node that is not emitted.
    static void DropNodeReferences(RenderNode& node);

    // An extraction job's node for the renderer: the checked material entries and a payload of that
    // many bytes in the block's scratch first, then the node (materials, shared record with the LOD
    // fade, probes). Null when it makes none: a renderer whose materials or payload could not be had
    // is left to the main thread, and a full block sets blockFull (the job stops). What can fail is
    // done before the node takes its slot, so that nothing leaves an empty node behind.
    enum CheckedNodeResult
    {
        kCheckedNodeMade,
        kCheckedNodeLeftToMainThread,
        kCheckedNodeBlockFull,
    };
    static CheckedNodeResult AddCheckedRenderNode(BaseRenderer& renderer, RenderNodeExtractionBlock& block,
                                                  const SceneNode& entry, float lodFade, int32_t payloadBytes,
                                                  RenderNode*& node, void*& payload);

protected:
    int32_t m_LastTransformUpdateFrame;
    BaseRendererData m_Data;
    PPtr<GameObject> m_LightProbeVolumeOverride;
    PPtr<Transform> m_ProbeAnchor;
};

// Clears a node's reflection- and light-probe usage and its probe indices.
void DisableRenderNodeProbes(RenderNode& node);

// The probe lookups that node preparation asks the lighting subsystem for. Until a subsystem installs
// them, no proxy volume is found, no reflection probe chosen and no light probe located.
struct RendererProbeHooks
{
    // The proxy-volume index for the renderer, 0xFFFF for none.
    uint16_t (*getProxyVolumeIndex)(const BaseRenderer& renderer) = nullptr;
    void (*chooseReflectionProbes)(RenderNode& node, const Vector3f& position) = nullptr;
    // The culled index of the cube probe on the game object of the renderer's probe anchor, 0xFFFF
    // when it carries none; the node then blends with that probe alone.
    uint16_t (*getAnchorProbeIndex)(const Transform& anchor) = nullptr;
    void (*setFixedProbe)(RenderNode& node, int32_t probeIndex) = nullptr;
    // Searches from the given cell; writes the node's probe record and returns the cell found.
    int32_t (*locateInLightProbes)(RenderNode& node, const Vector3f& position, int32_t startCell) = nullptr;
    // Whether the scene has cells for locateInLightProbes to search; without them every search puts
    // the node in no cell (ClearRenderNodeLightProbeCell) and keeps the start cell.
    bool (*hasLightProbeCells)() = nullptr;
};
// Returns the previous hooks.
RendererProbeHooks SetRendererProbeHooks(const RendererProbeHooks& hooks);
