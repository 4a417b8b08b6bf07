#pragma once
// The lightmap values of the node being drawn: its two lightmap scale-offset vectors, written to
// the built-in block and the batcher's per-draw block, and the lightmap texture matrix of
// vertex-lit lightmap passes. One per render job, beside its batcher.
#include "Runtime/Graphics/Camera/RenderLoops/PerObjectValueTarget.h"

struct RenderNode;

enum LightmapBuiltinIndex
{
    kBuiltinVecLightmapST = 64,
    kBuiltinVecDynamicLightmapST = 65,
    kBuiltinMatLightmapMatrix = 10,
};

class LightmapScaleOffsetState
{
public:
    // Resets both scale-offsets in the block to (1, 1, 0, 0) and starts as unlit.
    LightmapScaleOffsetState(PerObjectValueBatcher& batcher, GfxDeviceState& block);

    // A node without a lightmap of either kind, or statically batched (its lightmap scale and
    // offset are baked into its vertices), gets (1, 1, 0, 0) twice, written only when the node
    // before was lit; any other node its own two scale-offsets.
    void Set(const RenderNode& node);
    bool IsUnlit() const { return m_Unlit; }

private:
    PerObjectValueBatcher& m_Batcher;
    GfxDeviceState& m_Block;
    bool m_Unlit = true;
};

// Whether a node's lightmap scale-offset applies to it: it has a lightmap of either kind and is
// not statically batched.
bool UsesLightmapScaleOffset(const RenderNode& node);
// The lightmap texture matrix of a vertex-lit lightmap pass: identity but for the node's lightmap
// scale and offset in x and y (none for a node that does not use them), into the block.
void SetVertexLitLightmapMatrix(GfxDeviceState& block, const RenderNode& node);
