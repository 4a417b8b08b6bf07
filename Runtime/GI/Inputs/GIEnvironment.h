#pragma once
// The environment the GI kit lights the scene's systems from: a small cube of linear RGB radiance
// around the scene, made from the ambient settings (the skybox material drawn into six faces, the
// three trilight colours, or the flat ambient colour), and the hash of everything that enters it,
// which the GI manager compares every frame to send the cube only when it changed.
#include <cstdint>

#include "Runtime/Core/Hashing/Hash128.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/Core/Math/Vector3.h"

class Material;

// Ambient modes of the render settings that the capture tells apart.
enum GIAmbientMode : int32_t
{
    kGIAmbientSkybox = 0,
    kGIAmbientTrilight = 1,
};

// Texels of the cube: four floats, faces +X, -X, +Y, -Y, +Z, -Z of size x size texels each.
struct GIEnvironmentTexel
{
    float r, g, b, a;
};
static_assert(sizeof(GIEnvironmentTexel) == 16, "the kit takes 16-byte texels");

// The view axes of the cube faces in face order (first, second, third: the rows of the face's view
// matrix; the face looks along the negated third).
extern const float kGIEnvironmentFaceAxes[6][3][3];

// What the capture and the hash read: by default from the active scene's render settings, the
// player's colour space and the lightmap settings' GI settings; tests fill it themselves.
struct GIEnvironmentInputs
{
    int32_t ambientMode = 0;
    ColorRGBA skyColor{0.0f, 0.0f, 0.0f, 1.0f};
    ColorRGBA equatorColor{0.0f, 0.0f, 0.0f, 1.0f};
    ColorRGBA groundColor{0.0f, 0.0f, 0.0f, 1.0f};
    float ambientIntensity = 1.0f;
    // Null: none (skybox mode then falls back to the flat fill).
    Material* skyboxMaterial = nullptr;
    // The sun's direction of (0, 0, -1); (0, 0, -1) without a sun.
    Vector3f sunDirection{0.0f, 0.0f, -1.0f};
    int32_t activeColorSpace = 0;
    float albedoBoost = 1.0f;
};
GIEnvironmentInputs GatherGIEnvironmentInputs();

// A read-back face: ARGB32 (bytes A, R, G, B) or ARGBFloat (floats A, R, G, B), rows top first.
struct GIEnvironmentFaceImage
{
    enum Format
    {
        kARGB32,
        kARGBFloat,
        kOther,
    };
    Format format = kOther;
    int32_t width = 0;
    int32_t height = 0;
    const void* pixels = nullptr;
};

// Draws face `face` (table order) of the skybox into a size x size image and reads it back; false
// when it cannot. The device capture fills it; none is installed where no device can render.
class GIEnvironmentFaceSource
{
public:
    virtual bool Begin(int32_t size) = 0;
    virtual bool RenderFace(Material& skybox, int32_t face, GIEnvironmentFaceImage& image) = 0;
    // Whether the captured faces must be linearised (the target is sRGB, or the colour space is gamma).
    virtual bool Linearize() const = 0;
    virtual void End() = 0;

protected:
    ~GIEnvironmentFaceSource() = default;
};

// The cube of `size`: false without output, or when skybox mode has a material but no face source
// that can render (the caller then keeps its previous environment).
bool RenderGIEnvironment(const GIEnvironmentInputs& inputs, int32_t size, GIEnvironmentTexel* output,
                         GIEnvironmentFaceSource* faces);
// Linearised RGB, alpha kept, into all 6 x size x size texels.
void FillGIEnvironmentColor(const ColorRGBA& color, int32_t size, GIEnvironmentTexel* output);
// One face into its place (face x size x size): RGB linearised after the intensity, alpha 1. Formats
// other than ARGB32 and ARGBFloat leave the face as it was.
void ConvertGIEnvironmentFace(GIEnvironmentTexel* output, float intensity, const GIEnvironmentFaceImage& image,
                              int32_t face, bool linearize);

// The cube's radiance projected on the nine real L2 harmonics (sum of radiance x basis x solid angle
// over every texel, with each texel's exact solid angle on the cube): the environment as a probe. Texel (x, y) of a
// face looks along x' * first axis + y' * second axis - third axis, with x' and y' the texel centre in -1 ... 1.
void ProjectGIEnvironmentToSH(const GIEnvironmentTexel* cube, int32_t size, SphericalHarmonicsL2& result);

Hash128 ComputeGIEnvironmentHash(const GIEnvironmentInputs& inputs);
Hash128 ComputeSkyboxHash(const GIEnvironmentInputs& inputs);
// Saved textures (scale and offset, not the texture), floats and colours as name-seeded entries in
// sorted order, then the lightmap flags, the keyword string, the colour space and the albedo boost.
Hash128 ComputeGIMaterialHash(const Material* material, int32_t activeColorSpace, float albedoBoost);
// The three components quantised (QuantizeForGIHash), hashed as 12 bytes.
Hash128 ComputeDirectionHash(const Vector3f& direction);
