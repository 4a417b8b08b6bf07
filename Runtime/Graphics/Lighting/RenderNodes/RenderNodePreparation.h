// The per-renderer-type table of render-node extractors: a thread-safe one that runs in the
// extraction jobs and one that runs on the main thread afterwards. Types without an entry take
// the defaults, which leave every renderer to flatten itself on the main thread.
#pragma once

#include <cstdint>

class RenderNodeExtractionBlock;
class RenderNodeQueue;
struct RenderNodeExtractionSource;
struct RenderNodePendingItem;
struct SceneNode;

enum
{
    kRenderNodeTypeCount = 16,
    // A renderer's type word keeps the type in its low six bits.
    kRenderNodeTypeMask = 0x3F,
};

// Job phase: a run of consecutive visible renderers of one type (indices into the nodes, all
// within the block's range). It writes nodes into the block's reserve or leaves renderers to the
// main thread as pending items.
typedef void RenderNodeJobExtractor(RenderNodeExtractionBlock& block, const RenderNodeExtractionSource& source,
                                    const SceneNode* nodes, const int32_t* indices, int32_t count);
// Main thread: a run of consecutive pending items of one type, appended to the queue.
typedef void RenderNodeMainThreadExtractor(RenderNodeQueue& queue, const RenderNodeExtractionSource& source,
                                           const RenderNodePendingItem* items, int32_t itemCount);

struct RenderNodeCallbacks
{
    RenderNodeJobExtractor* jobExtractor;
    RenderNodeMainThreadExtractor* mainThreadExtractor;
};

// Either extractor may be null for the default. A type outside the table is reported and ignored.
void RegisterRenderNodeCallbacks(uint32_t rendererType, RenderNodeJobExtractor* jobExtractor,
                                 RenderNodeMainThreadExtractor* mainThreadExtractor);
// Empties the table (start-up, and tests).
void ClearRenderNodeCallbacks();
// The extractors for a renderer type word (low six bits), defaults filled in.
RenderNodeCallbacks GetRenderNodeCallbacks(uint32_t rendererType);

// The defaults: every renderer not pending removal becomes a pending item; each pending renderer
// flattens itself into the queue.
void DefaultRenderNodeJobExtractor(RenderNodeExtractionBlock& block, const RenderNodeExtractionSource& source,
                                   const SceneNode* nodes, const int32_t* indices, int32_t count);
void DefaultRenderNodeMainThreadExtractor(RenderNodeQueue& queue, const RenderNodeExtractionSource& source,
                                          const RenderNodePendingItem* items, int32_t itemCount);
