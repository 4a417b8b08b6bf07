#pragma once
// Device-level routines the rendering code shares beside the textures: clearing the current target
// (drawn when the device's clear cannot cover just the viewport), the full-target blit quad, saving
// and restoring the transform matrices (both eyes in single-pass stereo), and setting targets.
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
class PassContext;

struct DynamicVBOChunkHandle;

enum RenderTargetClearFlags : uint32_t
{
    kClearTargetColor = 1,
    kClearTargetDepth = 2,
    kClearTargetStencil = 4,
};

// Clears through the device when the viewport is the whole target, else draws the clear quad.
void ClearRenderTarget(uint32_t clearFlags, const ColorRGBA& color, uint32_t stencil, PassContext& context,
                       float depth = 1.0f);
// Draws the built-in clear shader's pass for the flags over the viewport; nothing without the shader.
void ClearWithQuad(uint32_t clearFlags, const ColorRGBA& color, PassContext& context);

// One vertex of the blit quad: position then the first texture coordinate.
struct BlitQuadVertex
{
    float x, y, z;
    float u, v;
};
static_assert(sizeof(BlitQuadVertex) == 20, "the blit quad's vertex layout is 20 bytes");

// Writes the unit quad over the source rectangle into a chunk of the device's dynamic vertex buffer;
// flipping swaps the top and bottom texture rows. False when no chunk can be had.
bool FillBlitQuad(GfxDevice& device, bool flipVertically, const Rectf& source, DynamicVBOChunkHandle& chunk);
void DrawBlitQuad(GfxDevice& device, const DynamicVBOChunkHandle& chunk, int vertexCount);

// World, view and projection (and each eye's in single-pass stereo) onto their stacks, and back.
void PushTransformState();
void PopTransformState();
// The unit square, near -1, far 100, seen through an identity view.
void LoadOrthoFullTarget();
void SetOrthoProjectionAndIdentityView(GfxDevice& device, const Matrix4x4f& projection);
void SetIdentityView();
void SetProjectionBothEyes(const Matrix4x4f& projection);

// Sets up to eight colour surfaces and a depth surface as targets; each surface's pending load and
// store actions go into the setup and are cleared on the surface.
void SetColorAndDepthTargets(GfxDevice& device, int colorCount, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                             int mipLevel, int cubeFace, int depthLayer, uint32_t flags);
