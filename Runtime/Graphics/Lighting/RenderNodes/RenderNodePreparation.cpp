// The render-node preparation table and its default extractors.
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodePreparation.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeExtraction.h"
#include "Runtime/Graphics/Lighting/Scene/SceneRenderer.h"

static RenderNodeCallbacks s_RenderNodeCallbacks[kRenderNodeTypeCount];

void RegisterRenderNodeCallbacks(uint32_t rendererType, RenderNodeJobExtractor* jobExtractor,
                                 RenderNodeMainThreadExtractor* mainThreadExtractor)
{
    if (rendererType >= kRenderNodeTypeCount)
    {
        ErrorString("RegisterRenderNodeCallbacks: renderer type outside the preparation table");
        return;
    }
    s_RenderNodeCallbacks[rendererType] = RenderNodeCallbacks{jobExtractor, mainThreadExtractor};
}

void ClearRenderNodeCallbacks()
{
    for (RenderNodeCallbacks& callbacks : s_RenderNodeCallbacks)
        callbacks = RenderNodeCallbacks{nullptr, nullptr};
}

RenderNodeCallbacks GetRenderNodeCallbacks(uint32_t rendererType)
{
    // Six bits name up to 64 types but the table has 16: the rest keep the defaults rather than
    // reading past it.
    const uint32_t type = rendererType & kRenderNodeTypeMask;
    RenderNodeCallbacks callbacks =
        type < kRenderNodeTypeCount ? s_RenderNodeCallbacks[type] : RenderNodeCallbacks{nullptr, nullptr};
    if (callbacks.jobExtractor == nullptr)
        callbacks.jobExtractor = &DefaultRenderNodeJobExtractor;
    if (callbacks.mainThreadExtractor == nullptr)
        callbacks.mainThreadExtractor = &DefaultRenderNodeMainThreadExtractor;
    return callbacks;
}

void DefaultRenderNodeJobExtractor(RenderNodeExtractionBlock& block, const RenderNodeExtractionSource&,
                                   const SceneNode* nodes, const int32_t* indices, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        // A renderer removed while the registry was locked keeps its node until the next flush;
        // it is gone for drawing already.
        const SceneNode& node = nodes[indices[i]];
        if (!node.IsPendingRemoval())
            block.AddPendingItem(node);
    }
}

void DefaultRenderNodeMainThreadExtractor(RenderNodeQueue& queue, const RenderNodeExtractionSource& source,
                                          const RenderNodePendingItem* items, int32_t itemCount)
{
    for (int32_t i = 0; i < itemCount; ++i)
    {
        const SceneNode& node = *items[i].node;
        if (node.m_Renderer != nullptr)
            node.m_Renderer->FlattenToRenderNode(queue, source.GetLODFade(node));
    }
}
