#pragma once
// Engine values to GL values: graphics formats, vertex formats, texture targets
// and sampler types, object-label kinds. Rows depend on the context level and
// the capabilities, so the table is built once per context after detection.
#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/opengles/GLIncludes.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"

struct GLFormatDesc
{
    uint32_t internalFormat;
    uint32_t format;
    uint32_t type;
    uint32_t allowsStorage; // 1 when immutable texture storage may be used
};

enum : uint64_t
{
    kGLVertexFormatInteger = 1ull << 32,
    kGLVertexFormatNormalized = 1ull << 33,
};

class GLTranslationGLES
{
public:
    GLTranslationGLES();
    void Init(const GraphicsCapsGLES& caps, int level);

    const GLFormatDesc& GetFormat(int graphicsFormat) const;
    uint64_t GetVertexFormat(int vertexFormat) const;
    // 2 to 7 for the standard targets and the registered extra ones, else -1.
    int GetTextureDimension(GLenum target) const;
    int GetSamplerDimension(GLenum samplerType) const;
    int GetCandidateTargetCount(int dimension) const;
    GLenum GetCandidateTarget(int dimension, int index) const;
    void RegisterExtraTarget(GLenum target, int dimension);
    GLenum GetObjectLabelType(int objectKind) const;
    GLenum GetFramebufferTarget(int kind) const { return m_FramebufferTargets[kind & 1]; }

private:
    GLFormatDesc m_Formats[kGLGraphicsFormatCount];
    uint64_t m_VertexFormats[kGLVertexFormatCount];
    std::vector<std::pair<GLenum, int>> m_ExtraTargets;
    std::vector<GLenum> m_ExtraCandidates[8];
    std::vector<std::pair<GLenum, int>> m_SamplerTypes;
    GLenum m_LabelTypes[10];
    GLenum m_FramebufferTargets[2];
};

// The standard GL target of texture dimension 2 to 7, 0 for others.
GLenum GetGLTextureTarget(int dimension);
// A graphics format for a GL internal format made outside the engine.
int GetGraphicsFormatFromGL(GLenum internalFormat);

// Per context level 1 to 12: the GL version and the feature bit mask that holds
// the default shader capability bits.
struct GLContextLevelInfo
{
    int major;
    int minor;
    uint32_t mask;
};
const GLContextLevelInfo& GetContextLevelInfo(int level);
