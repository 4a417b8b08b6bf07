#pragma once
// The shared state a render loop carries through its passes: the keywords in
// force, the property sheet of values every pass may read and two flags.
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

class PassContext
{
public:
    explicit PassContext(MemoryLabel label = kMemShader) : m_Properties(label) {}
    PassContext(const PassContext&) = delete;
    PassContext& operator=(const PassContext&) = delete;

    // Takes every field of the other context; the sheet's values are copied into this one's buffers.
    void Copy(const PassContext& other);

    // The shadow keywords for one light (types: 0 spot, 1 directional, 2 point; shadow types: 0 none,
    // 1 hard, 2 soft). Soft shadows need the soft-shadows value exactly 1; the single-cascade keyword
    // is left as it is.
    void SetShadowKeywords(int lightType, int shadowType, int shadowProjection, int screenSpace, int softShadowsValue);
    // Clears the six shadow keywords, from "SHADOWS_DEPTH" to "SHADOWS_SINGLE_CASCADE", and nothing else.
    void ClearShadowKeywords();

    // Read and set by the render loops; this record only carries it.
    uint32_t renderLoopValue = 0;
    ShaderKeywordSet keywords;
    // Whether passes apply their stencil state (else only the reference is kept).
    uint8_t applyStencil = 1;
    // Set while rendering runs as jobs: unsupported variants cannot be removed then.
    uint8_t jobifiedRendering = 0;

    ShaderPropertySheet& GetProperties() { return m_Properties; }
    const ShaderPropertySheet& GetProperties() const { return m_Properties; }

private:
    ShaderPropertySheet m_Properties;
};
