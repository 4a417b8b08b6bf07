// The per-node lightmap scale-offset values and the vertex-lit lightmap matrix.
#include "Runtime/Graphics/Camera/RenderLoops/LightmapScaleOffsetState.h"

#include "Runtime/Graphics/Lighting/Scene/RenderNode.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
// Indices 0xFFFE and 0xFFFF mean no lightmap.
constexpr uint32_t kLastLightmapIndex = 0xFFFD;

// Scale in x and y, offset in z and w: coordinates pass through unchanged.
const Vector4f kNoScaleOffset(1.0f, 1.0f, 0.0f, 0.0f);

Vector4f ScaleOffsetOf(const float (&st)[4])
{
    return Vector4f(st[0], st[1], st[2], st[3]);
}

// Into the block and appended to the per-draw block without a search: each node's values are
// handed on before the next node is added, so the per-draw block holds them once.
void WriteScaleOffsets(PerObjectValueBatcher& batcher, GfxDeviceState& block, const Vector4f& st,
                       const Vector4f& dynamicST)
{
    WriteBlockVector(block, kBuiltinVecLightmapST, st);
    WriteBlockVector(block, kBuiltinVecDynamicLightmapST, dynamicST);
    DynamicPropertySheet& perDraw = batcher.GetPerDrawBlock();
    perDraw.SetVector(BuiltinVectorPropertyID(kBuiltinVecLightmapST), st, ShaderPropertySheet::kSetAlwaysAdd);
    perDraw.SetVector(BuiltinVectorPropertyID(kBuiltinVecDynamicLightmapST), dynamicST,
                      ShaderPropertySheet::kSetAlwaysAdd);
}
} // namespace

bool UsesLightmapScaleOffset(const RenderNode& node)
{
    // The low half holds the lightmap index and the high half the dynamic one. 0xFFFF0003 means
    // lightmap 3 and no dynamic lightmap, which is enough to count as lit.
    const uint32_t lightmap = node.m_LightmapIndices & 0xFFFFu;
    const uint32_t dynamicLightmap = node.m_LightmapIndices >> 16;
    const bool staticallyBatched = node.m_SubMeshCount != 0;
    return (lightmap <= kLastLightmapIndex || dynamicLightmap <= kLastLightmapIndex) && !staticallyBatched;
}

LightmapScaleOffsetState::LightmapScaleOffsetState(PerObjectValueBatcher& batcher, GfxDeviceState& block)
    : m_Batcher(batcher), m_Block(block)
{
    // Only the block is written here, not the per-draw block. It matches m_Unlit starting as true,
    // so Set can skip its write if the first node is unlit.
    WriteBlockVector(m_Block, kBuiltinVecLightmapST, kNoScaleOffset);
    WriteBlockVector(m_Block, kBuiltinVecDynamicLightmapST, kNoScaleOffset);
}

void LightmapScaleOffsetState::Set(const RenderNode& node)
{
    if (!UsesLightmapScaleOffset(node))
    {
        // The block still holds the neutral values, from the constructor or from the unlit node
        // that ended the last lit run.
        if (m_Unlit)
            return;
        m_Unlit = true;
        WriteScaleOffsets(m_Batcher, m_Block, kNoScaleOffset, kNoScaleOffset);
        return;
    }
    // Lit nodes are written each time, without comparing against the node before.
    m_Unlit = false;
    WriteScaleOffsets(m_Batcher, m_Block, ScaleOffsetOf(node.m_LightmapST), ScaleOffsetOf(node.m_DynamicLightmapST));
}

void SetVertexLitLightmapMatrix(GfxDeviceState& block, const RenderNode& node)
{
    const Vector4f st = UsesLightmapScaleOffset(node) ? ScaleOffsetOf(node.m_LightmapST) : kNoScaleOffset;
    Matrix4x4f matrix = Matrix4x4f::identity;
    // Scale sits on the diagonal and offset in the fourth column, so u becomes u * st.x + st.z:
    // with scale 0.5 and offset 0.25, 0.5 maps to 0.5.
    matrix.Get(0, 0) = st.x;
    matrix.Get(1, 1) = st.y;
    matrix.Get(0, 3) = st.z;
    matrix.Get(1, 3) = st.w;
    WriteBlockMatrix(block, kBuiltinMatLightmapMatrix, matrix);
}
