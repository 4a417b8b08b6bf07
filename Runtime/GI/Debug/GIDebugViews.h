#pragma once
// Debug drawing of realtime GI: a texture of a GI system shown in a screen rectangle with a
// one-pixel border, the lightmap UV layout of a renderer drawn as a wireframe over it, and wire boxes
// around renderer bounds. The GI debug visualisation calls these once a frame while it shows a view.
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Utilities/RectInt.h"

class GfxDevice;
class Material;
class Renderer;
class Shader;
class Texture;

// View kinds: how the texture view shader decodes the texture (the GI system texture numbering).
enum GIDebugViewKind : int32_t
{
    kGIDebugCharting = 0,
    kGIDebugAlbedo = 1,
    kGIDebugEmission = 2,
    kGIDebugIrradiance = 3,
    kGIDebugDirectionality = 4,
    kGIDebugBakedLightmap = 5,
    kGIDebugBakedDirectional = 6,
};

// The colours of the views (bytes over 255).
extern const ColorRGBA kGIDebugWireColor;
extern const ColorRGBA kGIDebugScaledBorderColor;
extern const ColorRGBA kGIDebugUnscaledBorderColor;

// Where a texture of w x h is shown on a screen of the given size: with scale > 0 fitted into the
// screen less a 10-pixel margin, else at its own size; the view at (5, 5) and the border one pixel
// around it. False, with nothing to draw, for a texture without texels (its aspect is undefined).
bool ComputeGIDebugViewRects(int32_t textureWidth, int32_t textureHeight, float scale, int32_t screenWidth,
                             int32_t screenHeight, RectInt& view, RectInt& border);

// How the three debug materials find their shaders: by default the script mapper's shaders (none in
// this player's built-in set, so nothing is drawn); tests give their own. Null restores the default.
typedef Shader* (*GIDebugShaderFinder)(const char* name);
void SetGIDebugShaderFinder(GIDebugShaderFinder finder);
// Drops the materials made so far (the next use makes them again).
void CleanupGIDebugMaterials();

// Each sets its material's properties and activates its first pass: the pass's channel mask, or -1
// when the material does not exist (the UV layout also for lightmap kind -1).
int32_t SetupGIDebugTextureMaterial(Texture* texture, int32_t viewKind, const Vector4f& scaleOffset,
                                    const Vector4f& decodeValues);
int32_t SetupDebugColorMaterial(const ColorRGBA& color);
int32_t SetupUV1sAsPositionsMaterial(const ColorRGBA& color, const Vector4f& lightmapST, int32_t lightmapKind);
// Both lightmap scale-offset built-ins.
void SetDebugLightmapST(const Vector4f& scaleOffset);

// The texture view, its border and, for a mesh renderer, its lightmap UV layout (lightmap kind 0
// baked, 1 realtime). Leaves the device's viewport and matrices as it found them.
void DrawGIDebugTextureView(Texture* texture, int32_t lightmapKind, Renderer* renderer, int32_t viewKind, float scale);
// The wire box of an axis-aligned box, widened by 1% of its extents.
void DrawGIDebugBounds(float cx, float cy, float cz, float ex, float ey, float ez);

// Saves the viewport and the world, view and projection matrices; gives them back when it goes.
class GfxDeviceStateSaver
{
public:
    explicit GfxDeviceStateSaver(GfxDevice& device);
    ~GfxDeviceStateSaver();
    GfxDeviceStateSaver(const GfxDeviceStateSaver&) = delete;
    GfxDeviceStateSaver& operator=(const GfxDeviceStateSaver&) = delete;

private:
    GfxDevice& m_Device;
    RectInt m_Viewport;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};
