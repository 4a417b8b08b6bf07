#pragma once
// Capability detection for a new GL context: the level in force, driver strings,
// vendor flags, limits, feature flags and per-format usage.
struct GraphicsCaps;
struct GraphicsCapsGLES;
class GLWrapperGLES;

// Lowers level in place to what the driver offers.
void InitGraphicsCapsGLES(GLWrapperGLES& api, GraphicsCaps& caps, GraphicsCapsGLES& gles, int& level);

bool HasMultisampledRenderToTexture(const GLWrapperGLES& api, bool clamped);
bool HasTextureStorage(const GLWrapperGLES& api, const GraphicsCapsGLES& gles, int level, bool clamped);
bool HasDrawBuffers(const GLWrapperGLES& api, int level);
bool HasDisjointTimerQuery(const GLWrapperGLES& api, const GraphicsCapsGLES& gles, bool clamped);

// The sample / random-write / render bits of every graphics format (step of the
// detection; reads the flags it set before).
void ComputeFormatUsageGLES(const GLWrapperGLES& api, GraphicsCapsGLES& gles, unsigned shaderCaps, int level);
// The per-texture-format and per-render-texture-format support bytes of the
// general record, from the usage words ComputeFormatUsageGLES filled.
void DeriveFormatSupportBytesGLES(const GraphicsCapsGLES& gles, GraphicsCaps& caps);
