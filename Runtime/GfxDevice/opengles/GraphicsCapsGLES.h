/*
 * Defines an ordered scale of context levels and one plain record of limits and feature flags,
 * reached through a shared accessor. The levels ascend from ES 2.0 to desktop 4.5, so a range test
 * picks out a family, and three small predicates wrap the usual ranges. Until detection has run,
 * the record holds its defaults: flags are off and counts are zero or one. It is shared mutable
 * state without a lock, so detection has to finish before other code relies on the values.
 */
#pragma once
// What the GL backends read about the current context: the level in force, the
// driver's limits, vendor flags for workarounds and one flag per optional GL
// feature. Filled by InitGraphicsCapsGLES; the general record (GraphicsCaps) gets
// the strings, shader capability bits, program types and format usage.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

// The numbers take part in comparisons and appear as literals in range tests, such as levels(7,
// 12) for GL 4.0 and up, so inserting or renumbering an entry changes what those tests mean.
// Desktop 4.x is 7 + x: GL 4.3 is 10.
enum GLContextLevel : int32_t
{
    kGLContextLevelNone = 0,
    kGLContextLevelES20 = 1,
    kGLContextLevelES30 = 2,
    kGLContextLevelES31 = 3,
    kGLContextLevelES31AEP = 4,
    kGLContextLevelGL32 = 5,
    kGLContextLevelGL33 = 6,
    kGLContextLevelGL40 = 7,
    kGLContextLevelGL41 = 8,
    kGLContextLevelGL42 = 9,
    kGLContextLevelGL43 = 10,
    kGLContextLevelGL44 = 11,
    kGLContextLevelGL45 = 12,
};

// Level 0 (none) belongs to no family, so all three predicates are false for it.
inline bool IsESLevel(int level) { return level >= kGLContextLevelES20 && level <= kGLContextLevelES31AEP; }
inline bool IsES3Level(int level) { return level >= kGLContextLevelES30 && level <= kGLContextLevelES31AEP; }
inline bool IsDesktopLevel(int level) { return level >= kGLContextLevelGL32 && level <= kGLContextLevelGL45; }

// Separate bits that can be combined: 2 | 8 = 10 stands for sampling plus rendering.
enum { kGraphicsFormatUsageSample = 2, kGraphicsFormatUsageRandomWrite = 4, kGraphicsFormatUsageRender = 8 };
// These size the per-format arrays below, so they must stay above the highest index used with
// them.
enum { kGLGraphicsFormatCount = 146, kGLVertexFormatCount = 13 };

// Each field has a default, so assigning a fresh object clears whatever an earlier detection left
// behind.
struct GraphicsCapsGLES
{
    // A GLContextLevel value, already lowered to what the driver reports.
    int32_t level = 0;
    bool forceClamped = false;
    int32_t maxVertexAttributes = 0;
    // 1 means no multisampling; detection turns a reported 0 into 1.
    int32_t maxSamples = 1;
    bool hasVertexTextures = false;
    // Detection caps uniform buffer bindings at 64, transform feedback buffers at 4, storage
    // buffers at 24 and atomic counter buffers at 8, even if the driver offers more.
    int32_t maxUniformBufferBindings = 0;
    int32_t maxTransformFeedbackBuffers = 0;
    int32_t maxShaderStorageBufferBindings = 0;
    int32_t maxAtomicCounterBufferBindings = 0;
    int32_t maxUniformBlockSize = 0;
    int32_t maxVertexUniformComponents = 0;
    uint64_t minBufferSize = 64;
    // Read from a version string that begins with "OpenGL ES", otherwise 0. It can exceed the
    // level in force, as when an ES 3 driver runs at level ES 2.0.
    int32_t driverESMajorVersion = 0;
    // The first programTypeCount entries are valid.
    int32_t programTypes[10] = {};
    int32_t programTypeCount = 0;
    int32_t defaultFramebufferFormat = 0;
    int32_t uploadBufferTarget = 1;

    bool isVideoCore = false, isPowerVR = false, isMali = false, isAdreno = false, isTegra = false, isIntel = false,
         isNVIDIA = false, isAMD = false, isVivante = false;
    bool isAdrenoForClears = false, isPowerVROrMali = false;
    // The render-target clear path treats unloaded contents as don't-care on every
    // driver; kept apart from the vendor flags, which follow the renderer string.
    bool clearsAsDontCare = false;

    bool hasStereo = false, hasDebugLabel = false, hasDepthNonlinear = false, hasCoverageSample = false;
    bool hasDrawIndirect = false, hasDrawBaseVertex = false, hasMSAARenderToTexture = false, hasMSAA = false;
    bool hasSRGBDecode = false, hasSRGBReadWrite = false, hasTextureViews = false, hasMipLevelBias = false;
    bool hasTextureMaxLevel = false, hasTextureBaseLevel = false, hasMirrorOnceWrap = false;
    bool hasTextureStorage = false, hasSparseTextures = false, hasTextureBuffer = false, hasES2TextureStorage = false;
    bool hasTextureSwizzle = false, isESContext = false, has3DTextures = false, hasDirectStateAccess = false;
    bool hasHalfFloatFiltering = false, hasFloatFiltering = false, isDesktopGL = false, isDesktopContext = false;
    bool hasSamplerObjects = false, hasInternalFormatQuery = false, hasRenderTo3DAndArrays = false;
    bool hasBrokenDepthCubemap = false, hasDepthTextures = false, hasPackedDepthStencil = false;
    bool hasDepthStencilTextures = false, hasInvalidateFramebuffer = false, hasBlitFramebuffer = false;
    bool hasReadDrawFramebuffers = false, hasBlitScaled = false, needsDrawBufferNone = false, hasDrawBuffers = false;
    bool hasDepth24 = false, isES2Level = false, isDesktopGLForRendering = false, hasES2Compatibility = false;
    bool hasClearDepthf = false, hasShadowSamplers = false, hasMapBuffer = false, hasMapBufferRange = false;
    bool hasCopyBuffer = false, hasVertexArrayObjects = false, hasES3Compatibility = false;
    bool hasES31Compatibility = false, hasHighpFragment = false, isESShaderLevel = false;
    bool hasShaderTextureLod = false, hasFenceSync = false, hasMultiview = false;
    bool hasMultiviewMSAARenderToTexture = false, hasMultisampledTextureArrays = false;
    bool vivanteTextureWorkaround = false, hasPartialMipChains = false, hasProgramPointSize = false;
    bool hasGPUSkinning = false, hasUniformBuffers = false, buffersKeepOwnTarget = false;
    bool hasBlendPerRenderTarget = false, hasBlendMinMax = false, hasAdvancedBlend = false;
    bool hasAdvancedBlendCoherent = false, hasPolygonMode = false, hasTimerQuery = false;
    bool hasDisjointTimerQuery = false, hasClipDistance = false, hasDepthClamp = false;
    bool hasRenderToMipLevels = false, hasAnisoFilter = false;
    // 0 until detection picks GL_FRAMEBUFFER or GL_DRAW_FRAMEBUFFER.
    uint32_t drawFramebufferTarget = 0;
    // The context's version, which may be higher than the level in force.
    int32_t majorVersion = 0, minorVersion = 0;

    // General limits and values of this context that GraphicsCaps has no field for.
    core::string fullVersionString;
    uint32_t vendorID = 0, rendererID = 0;
    uint32_t defaultVertexChannels = 0;
    float videoMemoryMB = 0.0f;
    bool bottomLeftTextureOrigin = false;
    int32_t maxAnisotropy = 1, maxTextureUnits = 0, maxTextureSize = 0, maxCubemapSize = 0;
    int32_t maxRenderbufferSize = 0, maxTextureArrayLayers = 1, maxRenderTargets = 1, maxRandomWriteTargets = 0;
    int32_t vertexFormatComponentMasks[kGLVertexFormatCount] = {};
    int32_t npotSupport = 0, npotRenderTargetSupport = 0, copyTextureKinds = 0, stereoMode = 0;
    // Detection copies the whole table into the general record's renderTextureFormatSupport.
    uint32_t formatUsage[kGLGraphicsFormatCount] = {};
};

// The record of the current GL context; ResetGraphicsCapsGLES gives a fresh one (tests).
GraphicsCapsGLES& GetGraphicsCapsGLES();
// Afterwards the record describes no context until detection fills it again.
void ResetGraphicsCapsGLES();
