// Construction of a render-node batcher and its two ways of drawing: a run of pending entries,
// and one node with a pass of its own.
#include "Runtime/Graphics/Camera/RenderLoops/RenderNodeBatcher.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"

namespace
{
// The built-in keywords are registered first, in their fixed order: "INSTANCING_ON" is the 26th.
constexpr int kInstancingOnKeyword = 25;
} // namespace

int ApplyRenderNodeMaterialPass(PassContext& context, const RenderNodePassSelection& selection)
{
    if (selection.material == nullptr || selection.pass == nullptr)
        return -1;
    return Material::SetPassWithSharedData(*selection.material, context, selection.shader, *selection.pass,
                                           selection.grabTextureCache, nullptr, nullptr);
}

RenderNodeBatcher::RenderNodeBatcher(const RenderNodeQueue& queue, const RenderNodeDrawMethods* methods,
                                     bool dynamicBatching, bool instancing, bool sharedBuffersForbidden)
    : m_Pending(kMemTempAlloc), m_DynamicBatching(dynamicBatching ? 1 : 0),
      m_Instancing(instancing && IsInstancingSupported() ? 1 : 0),
      m_SharedBuffersForbidden(sharedBuffersForbidden ? 1 : 0), m_PropertiesDirty(false), m_Queue(&queue),
      m_Methods(methods), m_CurrentPass(-1), m_PassFlags(0), m_InstancingFlags(kRenderNodeInstancingFits)
{
    m_Scope.Initialize(GetGfxDevice());
    // Runs of nodes fill this without allocating.
    m_Pending.reserve(kPendingReserve);
}

void RenderNodeBatcher::ResetInstancing()
{
    m_InstancingKeys = InstancingLayout();
    m_InstancingState = RenderNodeInstancing();
}

void RenderNodeBatcher::DrawPending(const RenderNodeRunItem* items, int count, int channels)
{
    if (items == nullptr || count <= 0 || m_Methods == nullptr)
        return;
    const uint32_t first = uint32_t(items[0].node);
    const RenderNodeDrawMethods& methods = m_Methods[first];
    if (count == 1 && !HasInstancingState())
    {
        const RenderNode& node = m_Queue->GetNode(int32_t(first));
        m_Scope.GetDevice()->SetWorldMatrixAndType(node.m_WorldMatrix, node.m_TransformType);
        if (methods.draw != nullptr)
            methods.draw(*m_Queue, first, channels, items[0].subMesh);
        return;
    }
    const bool batchingAllowed = (m_PassFlags & kRenderNodePassOneOfSeveral) == 0;
    RenderNodeRun run;
    run.items = items;
    run.count = count;
    run.dynamicBatchingAllowed = m_DynamicBatching != 0 && batchingAllowed;
    run.sharedBuffersAllowed = m_SharedBuffersForbidden == 0 && batchingAllowed;
    run.instanced = (m_InstancingFlags & kRenderNodeInstancingPassOn) != 0;
    run.instancing = HasInstancingState() ? &m_InstancingState : nullptr;
    if (methods.drawBatch != nullptr)
        methods.drawBatch(*m_Queue, run, channels);
}

void RenderNodeBatcher::DrawSingleNode(PassContext& context, const RenderNodePassSelection& selection,
                                       uint32_t nodeIndex, int32_t subMesh, bool custom)
{
    context.keywords.Disable(kInstancingOnKeyword);
    ResetInstancing();
    const int channels = selection.apply != nullptr ? selection.apply(context, selection) : -1;
    if (m_PropertiesDirty || m_Scope.HasValues())
    {
        m_Scope.Flush();
        m_PropertiesDirty = false;
    }
    if (channels == -1)
        return;
    if (custom && m_Methods != nullptr && m_Methods[nodeIndex].drawCustom != nullptr)
    {
        const RenderNode& node = m_Queue->GetNode(int32_t(nodeIndex));
        m_Scope.GetDevice()->SetWorldMatrixAndType(node.m_WorldMatrix, node.m_TransformType);
        m_Methods[nodeIndex].drawCustom(*m_Queue, nodeIndex, channels, subMesh);
        return;
    }
    const RenderNodeRunItem item = {int32_t(nodeIndex), subMesh};
    DrawPending(&item, 1, channels);
}
