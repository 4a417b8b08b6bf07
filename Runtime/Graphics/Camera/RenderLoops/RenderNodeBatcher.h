#pragma once
// The render loops' collector of render nodes drawn together: the loop applies a pass, then adds
// the nodes drawn with it; consecutive nodes that share their draw methods and batching keys wait
// in a pending list and are drawn with one call of their batch method, a node that cannot join is
// drawn alone. It also holds the per-draw value block and the applied pass's instancing state.
// One batcher per render job, on its thread.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/GfxDevice/RenderNodeBatching.h"
#include "Runtime/GfxDevice/RenderNodeInstancing.h"
#include "Runtime/Graphics/Camera/RenderLoops/DevicePropertyScope.h"
#include "Runtime/Graphics/Camera/RenderLoops/PerObjectValueTarget.h"
#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"

class PassContext;
class RenderNodeQueue;
class RuntimePass;
class Shader;
class SharedMaterialData;
class ShaderPropertySheet;
struct GfxDeviceState;
struct RenderNode;

// What makes nodes join one pending run: equal draw and batch methods and equal batching keys.
struct RenderNodeBatchIdentity
{
    RenderNodeDrawCallback draw = nullptr;
    RenderNodeBatchDrawCallback drawBatch = nullptr;
    uint32_t batchingKey = 0;
    uint32_t batchingKey2 = 0;

    static RenderNodeBatchIdentity Of(const RenderNode& node);
    bool operator==(const RenderNodeBatchIdentity& other) const = default;
};

// The material and pass one node (or run) is drawn with, and how the pass is applied (the
// material's application unless a caller needs another). The application returns the vertex-input
// channels or -1 and, when asked (layoutOut set), the pass's instancing layout.
struct RenderNodePassSelection;
typedef int (*RenderNodePassApplyFunc)(PassContext& context, const RenderNodePassSelection& selection,
                                       InstancingLayout* layoutOut);
int ApplyRenderNodeMaterialPass(PassContext& context, const RenderNodePassSelection& selection,
                                InstancingLayout* layoutOut);

struct RenderNodePassSelection
{
    const SharedMaterialData* material = nullptr;
    Shader* shader = nullptr;
    const RuntimePass* pass = nullptr;
    void* grabTextureCache = nullptr;
    RenderNodePassApplyFunc apply = &ApplyRenderNodeMaterialPass;
    // The shader's batching mode (RuntimeShader::BatchingMode): 0 batching, 1 none, 2 none while
    // a node is LOD-fading.
    int batchingMode = 0;
};

// A selection of the material's pass with the shader's batching mode.
RenderNodePassSelection MakeRenderNodePassSelection(const SharedMaterialData* material, Shader* shader,
                                                    const RuntimePass* pass, void* grabTextureCache);

enum RenderNodePassFlags : uint32_t
{
    kRenderNodePassDrawable = 1u << 0,
    kRenderNodePassOneOfSeveral = 1u << 1, // no batching: each pass of the object draws it alone
    kRenderNodePassBatchingModeShift = 2,  // bits 2-3: the shader's batching mode
    kRenderNodePassBatchingModeMask = 3u << kRenderNodePassBatchingModeShift,
};

enum RenderNodeInstancingFlags : uint32_t
{
    kRenderNodeInstancingPassMask = 0x3,        // the pass's instancing byte
    kRenderNodeInstancingPassCapable = 1u << 0, // the pass has an instancing variant the material enables
    kRenderNodeInstancingPassOn = 1u << 1,      // the run is drawn instanced
    kRenderNodeInstancingKeyShift = 2,          // bits 2-3: key bits 1-2 given with the pass
    kRenderNodeInstancingKeyMask = 3u << kRenderNodeInstancingKeyShift,
    kRenderNodeInstancingFits = 1u << 4, // the pending nodes' own values fit the layout
};

enum RenderNodeBatchingKeyBits : uint32_t
{
    kRenderNodeKeyBatchable = 1u << 0,
    kRenderNodeKeyInstanceable = 1u << 1,
    kRenderNodeKeyProceduralInstancing = 1u << 2,
};

class RenderNodeBatcher;

// The shader-system side of an instanced run drawn under a batcher's pass: per-instance values
// come from the nodes' property blocks and the applied material, each batch's arrays go to the
// device as one shared sheet, and the base instance travels in the per-draw block.
class RenderNodeBatcherInstanceSink final : public RenderNodeInstanceSink
{
public:
    explicit RenderNodeBatcherInstanceSink(RenderNodeBatcher& batcher) : m_Batcher(&batcher) {}

    bool GetBlockValue(const ShaderPropertySheet* block, int nameID, InstancedPropertyKind kind, float* out) override;
    bool GetDefaultValue(int nameID, InstancedPropertyKind kind, float* out) override;
    void SetInstanceData(GfxDevice& device, const InstanceBatchData& data) override;
    // The batcher applied the pass before the run was handed on: every batch draws.
    int SetupPass(GfxDevice& device, const RenderNodeView& node, int subMesh) override;
    void SetBaseInstance(GfxDevice& device, float baseInstance) override;

private:
    RenderNodeBatcher* m_Batcher;
};

// The property IDs of the built-in instancing arrays (-1 while no name registry exists).
InstancingBuiltinIDs GetInstancingBuiltinIDs();
// The instancing layout of the chosen stage programs (kShaderStageCount slots, null where a stage
// has none): the values of their instancing constant buffers per instance, everything else they
// read as the pass's other values.
class RuntimeSubProgram;
void CollectInstancingLayout(RuntimeSubProgram* const* programs, const InstancingBuiltinIDs& ids,
                             InstancingLayout& layout);

class RenderNodeBatcher final : public PerObjectValueBatcher
{
public:
    enum
    {
        kPendingReserve = 128,
    };

    // builtins: the job's built-in value block, which the per-object value caches write too.
    // instancing is combined with the engine's instancing support; sharedBuffersForbidden is
    // set while the loop records from several threads.
    RenderNodeBatcher(GfxDeviceState& builtins, const RenderNodeQueue& queue, bool dynamicBatching, bool instancing,
                      bool sharedBuffersForbidden);
    RenderNodeBatcher(const RenderNodeBatcher&) = delete;
    RenderNodeBatcher& operator=(const RenderNodeBatcher&) = delete;

    // Applies the selected pass for the nodes added next. nodeBatchingKey is the first node's
    // batching key (its instancing bits choose the instancing keywords); multiPass: the pass is
    // one of several of its object, so its runs are neither combined nor share buffers. A pass
    // that gives -1 (a grab pass, no program) makes every added node a no-op until the next one.
    void ApplyShaderPass(PassContext& context, const RenderNodePassSelection& selection, int passIndex,
                         uint32_t nodeBatchingKey, bool multiPass);
    // Hands on the per-draw values, then puts the node in the pending run, or draws it alone when
    // it may not be batched under the applied pass.
    void Add(uint32_t nodeIndex, int32_t subMesh);
    // Draws the pending nodes now (the reason is for the caller's bookkeeping).
    void Flush(int reason) override;
    // Draws what is still pending; called before the batcher goes away.
    void End() { Flush(0); }

    // Whether a node may join the pending run under the applied pass: 0 yes; 1 its instancing
    // bits differ from the pass's, 13 its property block differs and nothing is instanced, 14 its
    // block's values cannot travel per instance. The loops apply the pass again for any other
    // than 0. Remembers the node's instancing hash and whether its block fits.
    int GetBatchBreakCause(const RenderNode& node, uint32_t nodeBatchingKey);

    // Draws a run of entries with the applied pass's channels. One entry without an instancing
    // state goes straight to the node's draw method; anything else is one call of the first
    // node's batch method. An empty run draws nothing. The pending list is not touched.
    void DrawPending(const RenderNodeRunItem* items, int count, int channels);
    // Applies the selected pass without instancing and draws one node at once (custom: through
    // the node's alternative method when it has one). Nothing is drawn when the pass gives -1.
    void DrawSingleNode(PassContext& context, const RenderNodePassSelection& selection, uint32_t nodeIndex,
                        int32_t subMesh, bool custom);

    // What the per-object value caches use.
    bool HasPendingNodes() const override { return !m_Pending.empty(); }
    bool IsInstancing() const override { return HasInstancingState(); }
    DynamicPropertySheet& GetPerDrawBlock() override { return m_Scope.GetProperties(); }
    GfxDeviceState& GetBuiltinValues() override { return *m_Builtins; }

    DevicePropertyScope& GetPropertyScope() { return m_Scope; }
    // Flush the per-draw values before the next draw even when the sheet is empty.
    void MarkPropertiesDirty() { m_PropertiesDirty = true; }

    dynamic_array<RenderNodeRunItem>& GetPendingNodes() { return m_Pending; }
    const dynamic_array<RenderNodeRunItem>& GetPendingNodes() const { return m_Pending; }

    bool IsDynamicBatchingEnabled() const { return m_DynamicBatching != 0; }
    bool IsInstancingEnabled() const { return m_Instancing != 0; }
    bool AreSharedBuffersForbidden() const { return m_SharedBuffersForbidden != 0; }
    const RenderNodeQueue& GetQueue() const { return *m_Queue; }

    // State of the applied pass, kept by the pass application and the joining test.
    int GetCurrentPass() const { return m_CurrentPass; }
    void SetCurrentPass(int channels) { m_CurrentPass = channels; }
    uint32_t GetPassFlags() const { return m_PassFlags; }
    void SetPassFlags(uint32_t flags) { m_PassFlags = flags; }
    uint32_t GetInstancingFlags() const { return m_InstancingFlags; }
    void SetInstancingFlags(uint32_t flags) { m_InstancingFlags = flags; }
    // Active while its layout is set; the batch methods receive it then.
    RenderNodeInstancing& GetInstancingState() { return m_InstancingState; }
    InstancingLayout& GetInstancingKeys() { return m_InstancingKeys; }
    bool HasInstancingState() const { return m_InstancingState.layout != nullptr; }
    void ResetInstancing();
    // The applied material's values, the source of instanced values (null without instancing).
    const ShaderPropertySheet* GetInstancingSource() const { return m_InstancingSource; }

    // The hashes of the first pending node's property block, which later nodes are compared with.
    uint32_t GetCustomPropertiesHash() const { return m_CustomPropertiesHash; }
    uint32_t GetInstancingPropertiesHash() const { return m_InstancingPropertiesHash; }
    void SetInstancingPropertiesHash(uint32_t hash) { m_InstancingPropertiesHash = hash; }

    // The identity of the pending run (none at construction).
    const RenderNodeBatchIdentity& GetRunIdentity() const { return m_RunIdentity; }

private:
    void DrawAndClearPending();
    void HandOnPerDrawValues();
    // One node without an instancing state, through its draw method.
    void DrawAlone(const RenderNode& node, uint32_t nodeIndex, int32_t subMesh, int channels);

    GfxDeviceState* m_Builtins;
    DevicePropertyScope m_Scope;
    dynamic_array<RenderNodeRunItem> m_Pending;
    uint8_t m_DynamicBatching;
    uint8_t m_Instancing;
    uint8_t m_SharedBuffersForbidden; // set means off
    bool m_PropertiesDirty;
    const RenderNodeQueue* m_Queue;
    RenderNodeBatchIdentity m_RunIdentity;
    int m_CurrentPass;
    uint32_t m_PassFlags;
    uint32_t m_CustomPropertiesHash;
    InstancingLayout m_InstancingKeys;
    RenderNodeInstancing m_InstancingState;
    RenderNodeBatcherInstanceSink m_InstanceSink;
    const ShaderPropertySheet* m_InstancingSource;
    uint32_t m_InstancingPropertiesHash;
    uint32_t m_InstancingFlags;
};

// Sets a built-in (or any) vector in a per-draw block. Flags as the sheet's: bit 0 a colour
// (converted to linear in a linear colour space, and so is an entry already flagged a colour),
// bit 1 appended without looking for an entry to overwrite. The entry's index, -1 when refused.
inline int SetPerDrawVector(DynamicPropertySheet& block, int nameID, const Vector4f& value, uint32_t flags)
{
    return block.SetVector(nameID, value, flags);
}

// Whether every value of a property block can travel as a per-instance value of the layout.
bool PropertyBlockFitsInstancing(const InstancingLayout& layout, const ShaderPropertySheet& block);
