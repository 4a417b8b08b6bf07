#pragma once
// The render loops' collector of render nodes drawn together: consecutive nodes that share their
// draw methods and batching keys wait in a pending list and are drawn with one call of their batch
// method; a node that cannot join is drawn alone. One batcher per render job, on its thread.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/GfxDevice/RenderNodeBatching.h"
#include "Runtime/GfxDevice/RenderNodeInstancing.h"
#include "Runtime/Graphics/Camera/RenderLoops/DevicePropertyScope.h"

class PassContext;
class RenderNodeQueue;
class RuntimePass;
class Shader;
class SharedMaterialData;

// channels: what the applied pass returned (its vertex-input channels).
typedef void (*RenderNodeSingleDrawFunc)(const RenderNodeQueue& queue, uint32_t nodeIndex, int channels,
                                         int32_t subMesh);
typedef void (*RenderNodeBatchDrawFunc)(const RenderNodeQueue& queue, const RenderNodeRun& run, int channels);

// How the batcher draws one node; the node builder writes one per node of the queue, by index.
struct RenderNodeDrawMethods
{
    RenderNodeSingleDrawFunc draw = nullptr;
    RenderNodeBatchDrawFunc drawBatch = nullptr;
    RenderNodeSingleDrawFunc drawCustom = nullptr; // used only when a caller asks for it
    // Bit 0 the node may be batched, bit 1 instanced, bit 2 procedural instancing; nodes batch
    // only with equal methods and keys.
    uint32_t batchingKey = 0;
    uint32_t batchingKey2 = 0;
};

// The material and pass one node is drawn with, and how the pass is applied (the material's
// application unless a caller needs another). The result is the vertex-input channels or -1.
struct RenderNodePassSelection;
typedef int (*RenderNodePassApplyFunc)(PassContext& context, const RenderNodePassSelection& selection);
int ApplyRenderNodeMaterialPass(PassContext& context, const RenderNodePassSelection& selection);

struct RenderNodePassSelection
{
    const SharedMaterialData* material = nullptr;
    Shader* shader = nullptr;
    const RuntimePass* pass = nullptr;
    void* grabTextureCache = nullptr;
    RenderNodePassApplyFunc apply = &ApplyRenderNodeMaterialPass;
};

enum RenderNodePassFlags : uint32_t
{
    kRenderNodePassDrawable = 1u << 0,
    kRenderNodePassOneOfSeveral = 1u << 1, // no batching: each pass of the object draws it alone
    kRenderNodePassBatchingModeShift = 2,  // bits 2-3: the shader's batching mode
};

enum RenderNodeInstancingFlags : uint32_t
{
    kRenderNodeInstancingPassMask = 0x3,   // the pass's instancing byte
    kRenderNodeInstancingPassOn = 1u << 1, // the run is drawn instanced
    kRenderNodeInstancingKeyShift = 2,     // bits 2-3: key bits 1-2 given with the pass
    kRenderNodeInstancingFits = 1u << 4,   // the pending nodes' own values fit the layout
};

class RenderNodeBatcher
{
public:
    enum
    {
        kPendingReserve = 128,
    };

    // instancing is combined with the engine's instancing support; sharedBuffersForbidden is
    // set while the loop records from several threads.
    RenderNodeBatcher(const RenderNodeQueue& queue, const RenderNodeDrawMethods* methods, bool dynamicBatching,
                      bool instancing, bool sharedBuffersForbidden);
    RenderNodeBatcher(const RenderNodeBatcher&) = delete;
    RenderNodeBatcher& operator=(const RenderNodeBatcher&) = delete;

    // Draws a run of entries with the applied pass's channels. One entry without an instancing
    // state goes straight to the node's draw method; anything else is one call of the first
    // node's batch method. An empty run draws nothing. The pending list is not touched.
    void DrawPending(const RenderNodeRunItem* items, int count, int channels);
    // Applies the selected pass without instancing and draws one node at once (custom: through
    // the node's custom method when it has one). Nothing is drawn when the pass gives -1.
    void DrawSingleNode(PassContext& context, const RenderNodePassSelection& selection, uint32_t nodeIndex,
                        int32_t subMesh, bool custom);

    DevicePropertyScope& GetPropertyScope() { return m_Scope; }
    // Flush the per-draw values before the next single draw even when the sheet is empty.
    void MarkPropertiesDirty() { m_PropertiesDirty = true; }

    dynamic_array<RenderNodeRunItem>& GetPendingNodes() { return m_Pending; }
    const dynamic_array<RenderNodeRunItem>& GetPendingNodes() const { return m_Pending; }

    bool IsDynamicBatchingEnabled() const { return m_DynamicBatching != 0; }
    bool IsInstancingEnabled() const { return m_Instancing != 0; }
    bool AreSharedBuffersForbidden() const { return m_SharedBuffersForbidden != 0; }
    const RenderNodeQueue& GetQueue() const { return *m_Queue; }
    const RenderNodeDrawMethods* GetDrawMethods() const { return m_Methods; }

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

    // The identity of the pending run (none at construction).
    const RenderNodeDrawMethods& GetRunIdentity() const { return m_RunIdentity; }

private:
    DevicePropertyScope m_Scope;
    dynamic_array<RenderNodeRunItem> m_Pending;
    uint8_t m_DynamicBatching;
    uint8_t m_Instancing;
    uint8_t m_SharedBuffersForbidden; // set means off
    bool m_PropertiesDirty;
    const RenderNodeQueue* m_Queue;
    const RenderNodeDrawMethods* m_Methods;
    RenderNodeDrawMethods m_RunIdentity;
    int m_CurrentPass;
    uint32_t m_PassFlags;
    InstancingLayout m_InstancingKeys;
    RenderNodeInstancing m_InstancingState;
    uint32_t m_InstancingFlags;
};
