// The GI environment cube and its hash.
#include "Runtime/GI/Inputs/GIEnvironment.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/ColorUtility.h"
#include "Runtime/GI/Inputs/GIHashing.h"
#include "Runtime/Graphics/Lighting/Lightmaps/LightmapSettings.h"
#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettings.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

namespace
{
// Turns the ambient settings into a six-face cube of linear radiance, a hash of those settings,
// and a spherical harmonics probe of the cube. GatherGIEnvironmentInputs takes a snapshot that
// both RenderGIEnvironment and ComputeGIEnvironmentHash read, so neither goes back to the global
// settings. Both choose between skybox, trilight and flat colour by the same tests, and those
// tests have to stay in step or the hash stops describing the cube. Skybox and trilight faces pass
// through ConvertGIEnvironmentFace, while the flat colour is filled directly.
// ProjectGIEnvironmentToSH works on a finished cube alone.
constexpr uint32_t kEnvironmentHashVersion = 0x0C02D526u;

// Clamped to 0 ... 1, scaled to 255 and rounded.
uint8_t ToByte(float value)
{
    const float clamped = std::min(std::max(value, 0.0f), 1.0f);
    // Adding 0.5 before the truncating cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1
    // gives 255.5, which truncates to 255.
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}

ColorRGBA Linearized(const ColorRGBA& c)
{
    return ColorRGBA(GammaToLinearSpaceForDecode(c.r), GammaToLinearSpaceForDecode(c.g),
                     GammaToLinearSpaceForDecode(c.b), c.a);
}

// The intensity multiplies the gamma-space value in both cases, so a linear input is first taken
// to gamma. With intensity 1 a linear input therefore comes back as it was, apart from rounding.
float ConvertChannel(float value, float intensity, bool linearize)
{
    return GammaToLinearSpaceForDecode(intensity * (linearize ? value : LinearToGammaSpace(value)));
}

Vector3f SunDirection()
{
    RenderSettings* settings = GetRenderSettings();
    Light* sun = settings != nullptr ? settings->GetSun() : nullptr;
    Transform* transform = sun != nullptr ? sun->GetTransformPtr() : nullptr;
    // TransformDirection applies the rotation, so moving the sun leaves the result alone and
    // turning it changes the skybox hash.
    return transform != nullptr ? transform->TransformDirection(Vector3f(0.0f, 0.0f, -1.0f))
                                : Vector3f(0.0f, 0.0f, -1.0f);
}
} // namespace

// The rows are orthonormal, which the projection relies on for its direction lengths. The first
// face has the third axis (-1, 0, 0), so it looks along +X, and its second axis (0, -1, 0) makes
// later rows point further down.
const float kGIEnvironmentFaceAxes[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

GIEnvironmentInputs GatherGIEnvironmentInputs()
{
    GIEnvironmentInputs inputs;
    // Without render settings the struct's defaults stay: skybox mode with no material and a black
    // sky, which renders as the flat fill.
    if (RenderSettings* rs = GetRenderSettings())
    {
        inputs.ambientMode = rs->m_AmbientMode;
        inputs.skyColor = rs->m_AmbientSkyColor;
        inputs.equatorColor = rs->m_AmbientEquatorColor;
        inputs.groundColor = rs->m_AmbientGroundColor;
        inputs.ambientIntensity = rs->m_AmbientIntensity;
        inputs.skyboxMaterial = rs->GetSkyboxMaterial();
        inputs.sunDirection = SunDirection();
    }
    inputs.activeColorSpace = GetActiveColorSpace();
    if (LightmapSettings* lightmaps = GetLightmapSettings())
        inputs.albedoBoost = lightmaps->GetGISettings().m_AlbedoBoost;
    return inputs;
}

// Takes output and size as valid; RenderGIEnvironment checks both before it calls.
void FillGIEnvironmentColor(const ColorRGBA& color, int32_t size, GIEnvironmentTexel* output)
{
    const ColorRGBA linear = Linearized(color);
    const GIEnvironmentTexel texel{linear.r, linear.g, linear.b, linear.a};
    // Widening each factor to size_t before multiplying keeps the texel count out of int32
    // arithmetic.
    std::fill(output, output + size_t(6) * size_t(size) * size_t(size), texel);
}

void ConvertGIEnvironmentFace(GIEnvironmentTexel* output, float intensity, const GIEnvironmentFaceImage& image,
                              int32_t face, bool linearize)
{
    // The image's own size gives the offset of the face, so it must equal the cube's size. A 32 x
    // 32 image puts face 2 at texel 2048.
    const size_t count = size_t(image.width) * size_t(image.height);
    GIEnvironmentTexel* out = output + size_t(face) * count;
    if (image.format == GIEnvironmentFaceImage::kARGBFloat)
    {
        const float* in = static_cast<const float*>(image.pixels);
        // Each pixel is four channels with alpha first, so colour starts at in[1]; the captured
        // alpha is dropped.
        for (size_t i = 0; i < count; ++i, in += 4)
            out[i] = {ConvertChannel(in[1], intensity, linearize), ConvertChannel(in[2], intensity, linearize),
                      ConvertChannel(in[3], intensity, linearize), 1.0f};
    }
    else if (image.format == GIEnvironmentFaceImage::kARGB32)
    {
        const uint8_t* in = static_cast<const uint8_t*>(image.pixels);
        for (size_t i = 0; i < count; ++i, in += 4)
            out[i] = {ConvertChannel(in[1] / 255.0f, intensity, linearize),
                      ConvertChannel(in[2] / 255.0f, intensity, linearize),
                      ConvertChannel(in[3] / 255.0f, intensity, linearize), 1.0f};
    }
}

bool RenderGIEnvironment(const GIEnvironmentInputs& inputs, int32_t size, GIEnvironmentTexel* output,
                         GIEnvironmentFaceSource* faces)
{
    if (output == nullptr || size <= 0)
        return false;
    if (inputs.ambientMode == kGIAmbientSkybox && inputs.skyboxMaterial != nullptr)
    {
        // A source whose Begin fails gets no End call, and the output is still untouched at this
        // point.
        if (faces == nullptr || !faces->Begin(size))
            return false;
        const bool linearize = faces->Linearize();
        bool ok = true;
        for (int32_t face = 0; face < 6 && ok; ++face)
        {
            GIEnvironmentFaceImage image;
            // The size test protects the conversion, which places and counts texels by the image's
            // dimensions. A failure at a later face leaves the earlier faces already overwritten
            // in the output.
            ok = faces->RenderFace(*inputs.skyboxMaterial, face, image) && image.width == size && image.height == size;
            if (ok)
                ConvertGIEnvironmentFace(output, inputs.ambientIntensity, image, face, linearize);
        }
        // Reached after a failed face as well, so every successful Begin is paired with an End.
        faces->End();
        return ok;
    }
    if (inputs.ambientMode == kGIAmbientTrilight)
    {
        // In face order +X, -X, +Y, -Y, +Z, -Z: the sky colour fills the top face, the ground
        // colour the bottom one and the equator colour the four sides.
        const ColorRGBA* colors[6] = {&inputs.equatorColor, &inputs.equatorColor, &inputs.skyColor,
                                      &inputs.groundColor,  &inputs.equatorColor, &inputs.equatorColor};
        std::vector<uint8_t> pixels(size_t(size) * size_t(size) * 4);
        for (int32_t face = 0; face < 6; ++face)
        {
            // Going through bytes clamps the trilight colours to 0 ... 1 and rounds them to 255
            // steps, unlike the flat fill, which keeps its floats.
            const uint8_t argb[4] = {ToByte(colors[face]->a), ToByte(colors[face]->r), ToByte(colors[face]->g),
                                     ToByte(colors[face]->b)};
            for (size_t i = 0; i < pixels.size(); i += 4)
                memcpy(&pixels[i], argb, 4);
            GIEnvironmentFaceImage image;
            image.format = GIEnvironmentFaceImage::kARGB32;
            image.width = size;
            image.height = size;
            image.pixels = pixels.data();
            // Intensity 1 means the ambient intensity has no effect on trilight, which is why the
            // environment hash leaves it out for this mode.
            ConvertGIEnvironmentFace(output, 1.0f, image, face, true);
        }
        return true;
    }
    FillGIEnvironmentColor(inputs.skyColor, size, output);
    return true;
}

namespace
{
constexpr float kFourPi = 12.566371f;

// The solid angle of the face's corner rectangle from its centre to (x, y), on the unit cube.
float CornerSolidAngle(float x, float y)
{
    // The result is signed: it turns negative when x and y differ in sign, which the four-corner
    // difference in the projection needs. At (1, 1) it is atan(1 / sqrt(3)) = pi / 6; four such
    // quarters make 2 pi / 3 for a face and 4 pi for six.
    return std::atan2(x * y, std::sqrt(x * x + y * y + 1.0f));
}
} // namespace

void ProjectGIEnvironmentToSH(const GIEnvironmentTexel* cube, int32_t size, SphericalHarmonicsL2& result)
{
    // Cleared before the argument check, so a null cube or a size of 0 gives a zero probe instead
    // of stale coefficients.
    result.SetZero();
    if (cube == nullptr || size <= 0)
        return;
    float sums[3][SphericalHarmonicsL2::kCoeffCount] = {};
    float totalWeight = 0.0f;
    const float step = 2.0f / float(size);
    for (int32_t face = 0; face < 6; ++face)
    {
        const float(*axes)[3] = kGIEnvironmentFaceAxes[face];
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = 0; x < size; ++x)
            {
                // Texel centres in -1 ... 1: with size 2 the step is 1 and the centres lie at -0.5
                // and 0.5.
                const float u = (float(x) + 0.5f) * step - 1.0f;
                const float v = (float(y) + 0.5f) * step - 1.0f;
                float d[3];
                for (int c = 0; c < 3; ++c)
                    d[c] = u * axes[0][c] + v * axes[1][c] - axes[2][c];
                // The three axes are orthonormal, so the squared length of d is u * u + v * v + 1
                // on every face.
                const float inverseLength = 1.0f / std::sqrt(u * u + v * v + 1.0f);
                const float dx = d[0] * inverseLength, dy = d[1] * inverseLength, dz = d[2] * inverseLength;
                const float x0 = u - 0.5f * step, x1 = u + 0.5f * step, y0 = v - 0.5f * step, y1 = v + 0.5f * step;
                // Inclusion and exclusion over the texel's four corners. With size 1 the corners
                // are at -1 and 1, and the sum is 4 x pi / 6, the whole face.
                const float weight = CornerSolidAngle(x0, y0) - CornerSolidAngle(x0, y1) - CornerSolidAngle(x1, y0) +
                                     CornerSolidAngle(x1, y1);
                totalWeight += weight;
                // The order is constant, y, z, x, xy, yz, 3zz - 1, xz, xx - yy, and has to match
                // the coefficient order of SphericalHarmonicsL2.
                const float basis[SphericalHarmonicsL2::kCoeffCount] = {0.2820948f,
                                                                        0.4886025f * dy,
                                                                        0.4886025f * dz,
                                                                        0.4886025f * dx,
                                                                        1.0925484f * dx * dy,
                                                                        1.0925484f * dy * dz,
                                                                        0.3153916f * (3.0f * dz * dz - 1.0f),
                                                                        1.0925484f * dx * dz,
                                                                        0.5462742f * (dx * dx - dy * dy)};
                const GIEnvironmentTexel& t =
                    cube[(size_t(face) * size_t(size) + size_t(y)) * size_t(size) + size_t(x)];
                const float radiance[3] = {t.r, t.g, t.b};
                for (int channel = 0; channel < 3; ++channel)
                    for (int i = 0; i < SphericalHarmonicsL2::kCoeffCount; ++i)
                        sums[channel][i] += radiance[channel] * basis[i] * weight;
            }
    }
    // The weights should add up to 4 pi already; dividing by their actual sum removes the rounding
    // error gathered over many texels. A uniform radiance of 1 gives a first coefficient of
    // 0.2820948 x 12.566371, about 3.545, and the others cancel to nearly 0.
    const float scale = kFourPi / totalWeight;
    for (int channel = 0; channel < 3; ++channel)
        for (int i = 0; i < SphericalHarmonicsL2::kCoeffCount; ++i)
            result.GetCoefficient(channel, i) = sums[channel][i] * scale;
}

Hash128 ComputeDirectionHash(const Vector3f& direction)
{
    // Quantising hides very small turns of the sun: (0, 0, -1) becomes 0, 0, -999, as -999.5
    // truncates toward zero.
    const int32_t values[3] = {QuantizeForGIHash(direction.x), QuantizeForGIHash(direction.y),
                               QuantizeForGIHash(direction.z)};
    return ComputeHash128(values, sizeof(values));
}

Hash128 ComputeGIMaterialHash(const Material* material, int32_t activeColorSpace, float albedoBoost)
{
    if (material == nullptr)
        return Hash128();
    const OrvixPropertySheet& saved = material->GetSavedProperties();
    std::vector<Hash128> entries;
    // Seeds each entry with the hash of the property's name text, so equal values under different
    // names give different entries.
    auto named = [](FastPropertyName name)
    {
        const char* text = name.GetName();
        return ComputeHash128(text, text != nullptr ? strlen(text) : 0);
    };
    for (const auto& entry : saved.m_TexEnvs)
    {
        Hash128 h = named(entry.first);
        HashGIValue(entry.second.m_Scale, h);
        HashGIValue(entry.second.m_Offset, h);
        entries.push_back(h);
    }
    for (const auto& entry : saved.m_Floats)
    {
        Hash128 h = named(entry.first);
        HashGIValue(entry.second, h);
        entries.push_back(h);
    }
    for (const auto& entry : saved.m_Colors)
    {
        Hash128 h = named(entry.first);
        HashGIValue(entry.second, h);
        entries.push_back(h);
    }
    // Sorting makes the result independent of the order in which the property maps are walked. It
    // works because each entry already carries its own name.
    std::sort(entries.begin(), entries.end());
    Hash128 h = ComputeHash128(entries.data(), entries.size() * sizeof(Hash128));
    HashGIValue(material->GetLightmapFlags(), h);
    const core::string& keywords = material->GetShaderKeywords();
    AppendToHash128(keywords.c_str(), keywords.size(), h);
    // The colour space and albedo boost are not material data, but entering them here makes a
    // change of either one change the skybox hash too.
    HashGIValue(activeColorSpace, h);
    HashGIValue(albedoBoost, h);
    return h;
}

Hash128 ComputeSkyboxHash(const GIEnvironmentInputs& inputs)
{
    const Hash128 a = ComputeGIMaterialHash(inputs.skyboxMaterial, inputs.activeColorSpace, inputs.albedoBoost);
    const Hash128 b;
    const Hash128 c = ComputeDirectionHash(inputs.sunDirection);
    Hash128 h = a;
    HashGIValue(b, h);
    HashGIValue(c, h);
    HashGIValue(inputs.ambientIntensity, h);
    return h;
}

Hash128 ComputeGIEnvironmentHash(const GIEnvironmentInputs& inputs)
{
    Hash128 h;
    // The same test as in RenderGIEnvironment: skybox mode without a material falls through to the
    // flat colour.
    if (inputs.ambientMode == kGIAmbientSkybox && inputs.skyboxMaterial != nullptr)
    {
        h = ComputeSkyboxHash(inputs);
    }
    else if (inputs.ambientMode == kGIAmbientTrilight)
    {
        HashGIValue(Linearized(inputs.skyColor), h);
        HashGIValue(Linearized(inputs.equatorColor), h);
        HashGIValue(Linearized(inputs.groundColor), h);
    }
    else if (inputs.skyColor.r != 0.0f || inputs.skyColor.g != 0.0f || inputs.skyColor.b != 0.0f)
    {
        HashGIValue(Linearized(inputs.skyColor), h);
    }
    HashGIValue(inputs.ambientMode, h);
    // Changing this constant changes every environment hash, even for equal inputs.
    HashGIValue(kEnvironmentHashVersion, h);
    return h;
}
