#pragma once
// The meta pass: the albedo and emission of a GI system's renderers, drawn with their materials'
// meta passes into a temporary render texture whose unit square is the system's lightmap atlas
// (each renderer placed by its realtime lightmap scale-offset), read back, dilated into the gutters
// and halved to the system's output size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector4.h"

class Light;
class Material;
class MeshRenderer;
class Object;
struct GITexelImage;

// One renderer of the system: its instance ID, its realtime lightmap scale-offset (scale x, y, offset
// x, y) and a second scale-offset that the meta pass does not read.
struct GIMetaPassRenderer
{
    int32_t instanceID = 0;
    Vector4f realtimeLightmapST{1.0f, 1.0f, 0.0f, 0.0f};
    Vector4f otherST{1.0f, 1.0f, 0.0f, 0.0f};
};
static_assert(sizeof(GIMetaPassRenderer) == 36, "nine 32-bit words, as the GI manager builds them");

enum GIMetaPassFlags : uint32_t
{
    kGIMetaAlbedo = 1,
    kGIMetaEmission = 2,       // materials with lightmap flags bit 0 set and bit 2 clear
    kGIMetaEmissionBaked = 4,  // materials with lightmap flags bit 1 set and bit 2 clear
    kGIMetaVertexControlX = 8, // sets the first component of the vertex control instead of the second
};

enum GIMetaPassKind
{
    kGIMetaPassKindAlbedo = 0,
    kGIMetaPassKindEmission = 1,
};

// What the meta pass reads besides its arguments: the GI settings' albedo boost, the colour space
// and the material for renderers whose own has no meta pass (by default the render pipeline's, of
// which this player has none: such renderers are then left out, with a message).
struct GIMetaPassSettings
{
    float albedoBoost = 1.0f;
    int32_t activeColorSpace = 0;
    Material* defaultMaterial = nullptr;
};
GIMetaPassSettings GatherGIMetaPassSettings();

// Both need a graphics device that is not the null device, so neither claims an image it did not
// draw. Output: (width >> downsampleSteps) x (height >> downsampleSteps) texels of 4 bytes (albedo,
// R, G, B, A) or four half floats (emission) when postProcess is set, else width x height texels.
bool RenderGIAlbedo(int32_t width, int32_t height, const GIMetaPassRenderer* renderers, size_t count, uint8_t* output,
                    int32_t downsampleSteps, int32_t dilationSteps, uint32_t flags, bool postProcess,
                    const GITexelImage* chartMap, const GIMetaPassSettings& settings);
bool RenderGIEmission(int32_t width, int32_t height, const GIMetaPassRenderer* renderers, size_t count,
                      uint16_t* output, int32_t downsampleSteps, int32_t dilationSteps, uint32_t flags,
                      bool postProcess, const GITexelImage* chartMap, const GIMetaPassSettings& settings);

// The two as the GI manager calls them (tests give their own).
typedef bool (*GIAlbedoRenderFunction)(int32_t, int32_t, const GIMetaPassRenderer*, size_t, uint8_t*, int32_t, int32_t,
                                       uint32_t, bool, const GITexelImage*, const GIMetaPassSettings&);
typedef bool (*GIEmissionRenderFunction)(int32_t, int32_t, const GIMetaPassRenderer*, size_t, uint16_t*, int32_t,
                                         int32_t, uint32_t, bool, const GITexelImage*, const GIMetaPassSettings&);

// Draws the renderers into a width x height target and reads it back into pixels (4 or 8 bytes per
// texel by kind, bottom row first); swizzle turns A, R, G, B bytes into R, G, B, A.
bool RenderMetaPass(int32_t kind, const GIMetaPassRenderer* renderers, size_t count, uint32_t flags,
                    const GIMetaPassSettings& settings, int32_t width, int32_t height, std::vector<uint8_t>& pixels,
                    bool swizzle);
void DrawMetaPassObjects(uint32_t flags, const GIMetaPassRenderer* renderers, size_t count, int32_t kind,
                         const GIMetaPassSettings& settings);

// The last pass of light mode "Meta" in the active sub-shader of the material's shader, or -1.
int32_t FindMetaPass(const Material* material);
// Whether an emission draw under these flags takes a material with these lightmap flags.
bool PassesGIEmissionTest(uint32_t flags, uint32_t lightmapFlags);

// The live object of that instance ID (never loads), or null; the typed forms answer only for an
// object of exactly that class.
Object* FindObjectByInstanceID(int32_t instanceID);
MeshRenderer* FindMeshRendererByInstanceID(int32_t instanceID);
Light* FindLightByInstanceID(int32_t instanceID);
