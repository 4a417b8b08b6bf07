#pragma once
// The shader values and keywords of one light pass: the light keyword, "_LightColor0" and the light
// texture, "_LightMatrix0" and the light position of a base or additional pass, the four vertex
// lights of a base pass and the eight fixed lights of a vertex-lit pass.
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Utilities/RectInt.h"

class GfxDevice;
class PassContext;
class Texture;
struct ActiveLight;
struct ForwardLightsBlock;

enum
{
    kLightKeywordMask = 0x1F,
    kVertexLightKeyword = 20, // "VERTEXLIGHT_ON"
};

// The textures a light falls back on when it has no cookie.
struct ForwardLightTextures
{
    Texture* defaultSpotCookie = nullptr;
    Texture* attenuation = nullptr;
};

// Clears the five light keywords and sets the light's: spot, directional (or its cookie form), point
// (or its cookie form); area lights set none.
void SetLightKeyword(const ActiveLight& light, PassContext& context);
// World to the light's texture space; a directional light without a cookie leaves `matrix` as it is.
void ComputeLightMatrix(const ActiveLight& light, Matrix4x4f& matrix);
void SetLightColorAndTexture(GfxDevice& device, const ActiveLight& light, PassContext& context,
                             const ForwardLightTextures& textures, float fade);
void SetupForwardAddLight(GfxDevice& device, const ActiveLight& light, PassContext& context,
                          const ForwardLightTextures& textures, float fade);
// Vertex lights then the main light of the block.
void SetupForwardBaseLights(GfxDevice& device, const ForwardLightsBlock& block, PassContext& context,
                            const ForwardLightTextures& textures);
// Up to eight lights into the fixed light arrays; a count of 0 clears them.
void SetVertexLightParams(GfxDevice& device, const ActiveLight* const* lights, const float* fades, int32_t count,
                          PassContext& context);
void SetupVertexLitLights(GfxDevice& device, const ForwardLightsBlock& block, PassContext& context);

// A light's rectangle (viewport units) scaled to the viewport's pixels, moved by the viewport's
// origin when asked, rounded to whole pixels.
RectInt ComputeLightScissorRect(const Rectf& lightRect, const Rectf& viewport, bool addViewportOrigin);
// The device scissor for a light: its rectangle of the device's current eye when asked (else the
// first); in stereo both eyes' rectangles, the second moved right by half of max(target width, 1).
void SetLightScissorRect(const Rectf lightRects[2], bool currentEye, const Rectf& viewport, bool addViewportOrigin,
                         int32_t targetWidth, bool stereo, GfxDevice& device);
void SetScissorOrDisable(bool enable, const RectInt& rect, GfxDevice& device);
