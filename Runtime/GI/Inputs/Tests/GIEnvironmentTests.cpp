// The GI environment cube (flat, trilight and captured faces) and the environment hash: a table of
// the hash's inputs, each changing it, beside settings that must not.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "Runtime/Core/Math/ColorUtility.h"
#include "Runtime/GI/Inputs/GIEnvironment.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"

namespace
{
constexpr int32_t kSize = 4;
// Six faces of 4 x 4 texels, 96 in all, stored one face after another.
constexpr size_t kTexels = size_t(6) * kSize * kSize;

// Texel i of a face, row by row: face 2 starts at 2 * 16 = 32. Most checks take texel 0 or the
// last one, kSize * kSize - 1.
const GIEnvironmentTexel& At(const std::vector<GIEnvironmentTexel>& cube, int face, int i = 0)
{
    return cube[size_t(face) * kSize * kSize + size_t(i)];
}

// Compares within a tolerance, since the colours pass through float conversions; alpha is held ten
// times tighter than the colour channels.
void ExpectTexel(const GIEnvironmentTexel& t, float r, float g, float b, float a)
{
    EXPECT_NEAR(t.r, r, 1e-5f);
    EXPECT_NEAR(t.g, g, 1e-5f);
    EXPECT_NEAR(t.b, b, 1e-5f);
    EXPECT_NEAR(t.a, a, 1e-6f);
}

// Face 2 must take the sky colour, face 3 the ground colour and the four sides the equator colour,
// each with alpha 1. A null face source is enough, as no skybox is drawn.
TEST(GIEnvironmentCapture, TrilightPaintsSkyEquatorAndGround)
{
    GIEnvironmentInputs inputs;
    inputs.ambientMode = kGIAmbientTrilight;
    inputs.skyColor = ColorRGBA(1, 1, 1, 1);
    inputs.equatorColor = ColorRGBA(0, 0, 0, 1);
    inputs.groundColor = ColorRGBA(0.5f, 0.5f, 0.5f, 1);
    // The cube is prefilled with 9, a value that none of the three colours can produce, so a texel
    // left unwritten would fail.
    std::vector<GIEnvironmentTexel> cube(kTexels, GIEnvironmentTexel{9, 9, 9, 9});
    ASSERT_TRUE(RenderGIEnvironment(inputs, kSize, cube.data(), nullptr));
    // 0.5 becomes byte 128 first; sRGB 128/255 is 0.2158605 (the sRGB curve's published value).
    for (int i = 0; i < kSize * kSize; ++i)
    {
        ExpectTexel(At(cube, 2, i), 1, 1, 1, 1);
        ExpectTexel(At(cube, 3, i), 0.2158605f, 0.2158605f, 0.2158605f, 1);
        for (int side : {0, 1, 4, 5})
            ExpectTexel(At(cube, side, i), 0, 0, 0, 1);
    }
}

// The same fill is expected from modes 0, 2 and 3 when there is no skybox material.
TEST(GIEnvironmentCapture, FlatAndMaterialLessSkyboxFillTheLinearSkyColour)
{
    for (int mode : {0, 2, 3})
    {
        SCOPED_TRACE(mode);
        GIEnvironmentInputs inputs;
        inputs.ambientMode = mode;
        inputs.skyColor = ColorRGBA(0.5f, 1.0f, 2.0f, 0.25f);
        inputs.ambientIntensity = 0.0f; // not applied to the flat fill
        std::vector<GIEnvironmentTexel> cube(kTexels);
        ASSERT_TRUE(RenderGIEnvironment(inputs, kSize, cube.data(), nullptr));
        // Here 0.5 becomes 0.2140411 and not the 0.2158605 of the trilight test, so the flat path
        // must not go through bytes first. The blue of 2 shows that values above 1 are kept,
        // following a 2.2 power to about 4.59, and the sky colour's alpha of 0.25 comes through
        // unchanged.
        for (const GIEnvironmentTexel& t : cube)
            ExpectTexel(t, 0.2140411f, 1.0f, std::pow(2.0f, 2.2f), 0.25f);
    }
}

// Two separate failures: no output buffer, and a skybox material without a face source to draw it.
// The second must also leave the buffer as it was, which the prefilled 7 shows.
TEST(GIEnvironmentCapture, NoOutputOrNoFaceSourceFails)
{
    GIEnvironmentInputs inputs;
    EXPECT_FALSE(RenderGIEnvironment(inputs, kSize, nullptr, nullptr));
    MaterialTestScope scope;
    scope.LoadErrorShader();
    Shader* shader = scope.MakeShader("Test/Sky", {}, {MaterialTestScope::Pass()});
    inputs.skyboxMaterial = scope.Create(shader);
    std::vector<GIEnvironmentTexel> cube(kTexels, GIEnvironmentTexel{7, 7, 7, 7});
    EXPECT_FALSE(RenderGIEnvironment(inputs, kSize, cube.data(), nullptr));
    ExpectTexel(cube[0], 7, 7, 7, 7);
}

// A face source that hands out one flat face per call and records which face was asked for.
class FlatFaces final : public GIEnvironmentFaceSource
{
public:
    // Has to be called before RenderFace, which sizes its pixels by the value stored here.
    bool Begin(int32_t size) override
    {
        m_Size = size;
        return true;
    }
    bool RenderFace(Material&, int32_t face, GIEnvironmentFaceImage& image) override
    {
        faces.push_back(face);
        // Each face gets its own grey, from 0.1 for face 0 to 0.6 for face 5, so faces that end up
        // in each other's places would be noticed.
        const float v = 0.1f * float(face + 1);
        // The pixels belong to this object and are refilled by each call, so the image handed out
        // for one face is valid only until the next face is asked for.
        m_Pixels.assign(size_t(m_Size) * m_Size * 4, 0.0f);
        for (size_t i = 0; i < m_Pixels.size(); i += 4)
        {
            m_Pixels[i] = 0.5f; // alpha, replaced by 1
            m_Pixels[i + 1] = v;
            m_Pixels[i + 2] = v;
            m_Pixels[i + 3] = v;
        }
        // Alpha comes first in this layout, which is why the grey goes into elements 1 to 3 above.
        image.format = GIEnvironmentFaceImage::kARGBFloat;
        image.width = image.height = m_Size;
        image.pixels = m_Pixels.data();
        return true;
    }
    bool Linearize() const override { return linearize; }
    // Counts the calls, so the test can tell a missing End from a repeated one.
    void End() override { ++ended; }

    std::vector<int> faces;
    bool linearize = true;
    int ended = 0;

private:
    int32_t m_Size = 0;
    std::vector<float> m_Pixels;
};

// Covers the order of the faces, the single End call and the conversion of the colours, with and
// without linearising.
TEST(GIEnvironmentCapture, SkyboxFacesAreConvertedInTheirPlaces)
{
    MaterialTestScope scope;
    scope.LoadErrorShader();
    Shader* shader = scope.MakeShader("Test/Sky", {}, {MaterialTestScope::Pass()});
    GIEnvironmentInputs inputs;
    inputs.skyboxMaterial = scope.Create(shader);
    inputs.ambientIntensity = 2.0f;
    for (bool linearize : {true, false})
    {
        SCOPED_TRACE(linearize);
        FlatFaces faces;
        faces.linearize = linearize;
        std::vector<GIEnvironmentTexel> cube(kTexels);
        ASSERT_TRUE(RenderGIEnvironment(inputs, kSize, cube.data(), &faces));
        EXPECT_EQ(faces.faces, (std::vector<int>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(faces.ended, 1);
        for (int face = 0; face < 6; ++face)
        {
            const float v = 0.1f * float(face + 1);
            // The intensity multiplies the gamma-space value, and the product is then converted to
            // linear. For face 5 with linearize set that is 2 * 0.6 = 1.2 before the conversion;
            // without it, 0.6 is first taken to gamma space. The stand-alone helpers are used so
            // that the expectation follows the same curve.
            const float expected = GammaToLinearSpaceForDecode(2.0f * (linearize ? v : LinearToGammaSpace(v)));
            // Looks at the last texel of the face, so a conversion that stopped early would show.
            ExpectTexel(At(cube, face, kSize * kSize - 1), expected, expected, expected, 1);
        }
    }
    // Zero intensity must give black with alpha still 1, so the intensity scales the colour
    // channels only.
    inputs.ambientIntensity = 0.0f;
    FlatFaces faces;
    std::vector<GIEnvironmentTexel> cube(kTexels);
    ASSERT_TRUE(RenderGIEnvironment(inputs, kSize, cube.data(), &faces));
    for (const GIEnvironmentTexel& t : cube)
        ExpectTexel(t, 0, 0, 0, 1);
}

// An unsupported format must leave the face alone, and a supported one must write its own face and
// no other.
TEST(GIEnvironmentCapture, OtherImageFormatsLeaveTheFace)
{
    std::vector<GIEnvironmentTexel> cube(kTexels, GIEnvironmentTexel{3, 3, 3, 3});
    const uint8_t bytes[kSize * kSize * 4] = {};
    GIEnvironmentFaceImage image;
    image.format = GIEnvironmentFaceImage::kOther;
    image.width = image.height = kSize;
    image.pixels = bytes;
    ConvertGIEnvironmentFace(cube.data(), 1.0f, image, 1, true);
    ExpectTexel(At(cube, 1), 3, 3, 3, 3);
    image.format = GIEnvironmentFaceImage::kARGB32;
    ConvertGIEnvironmentFace(cube.data(), 1.0f, image, 1, true);
    // The source bytes are all zero, alpha included, yet the result has alpha 1: the conversion
    // sets alpha itself instead of taking it from the image.
    ExpectTexel(At(cube, 1), 0, 0, 0, 1);
    // Faces 0 and 2 lie directly before and after face 1 in memory, so a wrong offset or length
    // would disturb one of them.
    ExpectTexel(At(cube, 0), 3, 3, 3, 3);
    ExpectTexel(At(cube, 2), 3, 3, 3, 3);
}

// The hash's definition, step by step, for a flat black sky: mode and the constant alone.
TEST(GIEnvironmentHash, FlatBlackSkyIsModeAndConstant)
{
    GIEnvironmentInputs inputs;
    inputs.ambientMode = 3;
    // Black with an alpha of 0.5: the expected hash has no term for either, so the alpha of the
    // sky colour must not enter the hash.
    inputs.skyColor = ColorRGBA(0, 0, 0, 0.5f);
    const int32_t mode = 3;
    const uint32_t constant = 201512230u;
    Hash128 expected = ComputeHash128(&mode, 4);
    // Appending depends on order, so the mode has to be hashed before the constant. Both are fed
    // as 4 raw bytes.
    AppendToHash128(&constant, 4, expected);
    EXPECT_EQ(ComputeGIEnvironmentHash(inputs), expected);
}

// Not an ambient mode but a marker for the table: the row keeps the default mode and uses a skybox
// material.
constexpr int kSkyboxWithMaterial = -1;

// One row of the table. The change receives a copy of the inputs and the material those inputs
// point to, so it can edit either; changesHash says whether the hash must differ afterwards.
struct EnvironmentChange
{
    const char* name;
    int baseMode; // kSkyboxWithMaterial, or a mode without a material
    std::function<void(GIEnvironmentInputs&, Material&)> change;
    bool changesHash;
};

// Names are looked up inside each test's registries.

const EnvironmentChange kEnvironmentChanges[] = {
    {"sky colour (flat)", 3, [](GIEnvironmentInputs& i, Material&) { i.skyColor.g = 0.3f; }, true},
    {"sky colour (trilight)", 1, [](GIEnvironmentInputs& i, Material&) { i.skyColor.r = 0.9f; }, true},
    {"ambient mode", 3, [](GIEnvironmentInputs& i, Material&) { i.ambientMode = 2; }, true},
    {"intensity (skybox)", kSkyboxWithMaterial, [](GIEnvironmentInputs& i, Material&) { i.ambientIntensity = 1.5f; },
     true},
    {"sun direction (skybox)", kSkyboxWithMaterial,
     [](GIEnvironmentInputs& i, Material&) { i.sunDirection = Vector3f(0, -1, 0); }, true},
    {"colour space (skybox)", kSkyboxWithMaterial, [](GIEnvironmentInputs& i, Material&) { i.activeColorSpace = 1; },
     true},
    {"albedo boost (skybox)", kSkyboxWithMaterial, [](GIEnvironmentInputs& i, Material&) { i.albedoBoost = 2.0f; },
     true},
    {"skybox colour property", kSkyboxWithMaterial,
     [](GIEnvironmentInputs&, Material& m) { m.SetColor(PropertyName("_Tint"), ColorRGBA(1, 0, 0, 1)); }, true},
    {"skybox float property", kSkyboxWithMaterial,
     [](GIEnvironmentInputs&, Material& m) { m.SetFloat(PropertyName("_Exposure"), 2.0f); }, true},
    {"skybox texture scale", kSkyboxWithMaterial,
     [](GIEnvironmentInputs&, Material& m)
     { m.SetTextureScaleAndOffset(PropertyName("_Tex"), Vector2f(2, 1), Vector2f(0, 0)); },
     true},
    {"skybox keyword", kSkyboxWithMaterial, [](GIEnvironmentInputs&, Material& m) { m.EnableKeyword("_SUNDISK"); },
     true},
    {"no skybox material", kSkyboxWithMaterial, [](GIEnvironmentInputs& i, Material&) { i.skyboxMaterial = nullptr; },
     true},
    // Not inputs of the skybox hash.
    {"equator colour in skybox mode", kSkyboxWithMaterial,
     [](GIEnvironmentInputs& i, Material&) { i.equatorColor.r = 0.9f; }, false},
    {"sky colour in skybox mode", kSkyboxWithMaterial, [](GIEnvironmentInputs& i, Material&) { i.skyColor.r = 0.9f; },
     false},
    {"sun direction below the quantisation", kSkyboxWithMaterial,
     [](GIEnvironmentInputs& i, Material&) { i.sunDirection.x += 0.0001f; }, false},
    {"same colour property value", kSkyboxWithMaterial,
     [](GIEnvironmentInputs&, Material& m) { m.SetColor(PropertyName("_Tint"), ColorRGBA(0.5f, 0.5f, 0.5f, 1)); },
     false},
};

TEST(GIEnvironmentHash, ChangesExactlyWithItsInputs)
{
    MaterialTestScope scope;
    scope.LoadErrorShader();
    // The properties that the table's rows edit by name. The values matter for the row that sets
    // _Tint to 0.5, 0.5, 0.5, 1 again and expects the same hash.
    const std::vector<MaterialTestProperty> properties = {
        {"_Tint", kMaterialTestColor, {0.5f, 0.5f, 0.5f, 1}},
        {"_Exposure", kMaterialTestFloat, {1, 0, 0, 0}},
        {"_Tex", kMaterialTestTexture, {0, 0, 0, 0}},
    };
    Shader* shader = scope.MakeShader("Test/Sky", properties, {MaterialTestScope::Pass()});
    for (const EnvironmentChange& row : kEnvironmentChanges)
    {
        SCOPED_TRACE(row.name);
        // Both materials are made anew for each row, so an edit in one row cannot carry over into
        // the next.
        Material* reference = scope.Create(shader);
        Material* changed = scope.Create(shader);
        GIEnvironmentInputs base;
        base.skyColor = ColorRGBA(0.2f, 0.4f, 0.6f, 1);
        base.skyboxMaterial = changed;
        const bool flat = row.baseMode != kSkyboxWithMaterial;
        if (flat)
        {
            base.ambientMode = row.baseMode;
            base.skyboxMaterial = nullptr;
        }
        GIEnvironmentInputs same = base;
        // Points to a different material with equal contents, so the check below fails if the hash
        // depends on which object is used and not on what it holds.
        same.skyboxMaterial = flat ? nullptr : reference;
        // Must be computed before the change runs. The copy made below still shares the material
        // with base, so an edit to the material would alter the hash of base as well.
        const Hash128 before = ComputeGIEnvironmentHash(base);
        EXPECT_EQ(ComputeGIEnvironmentHash(same), before) << "equal scenes hash equal";
        GIEnvironmentInputs edited = base;
        row.change(edited, *changed);
        // Compares the outcome with the row's flag in both directions: an input that is ignored
        // fails, and so does an unrelated setting that alters the hash.
        EXPECT_EQ(ComputeGIEnvironmentHash(edited) != before, row.changesHash);
    }
}

// Changes one colour at a time through a pointer to member, always starting from the same base, so
// each of the three has to affect the hash by itself.
TEST(GIEnvironmentHash, TrilightCoversAllThreeColours)
{
    GIEnvironmentInputs base;
    base.ambientMode = kGIAmbientTrilight;
    const Hash128 before = ComputeGIEnvironmentHash(base);
    for (ColorRGBA GIEnvironmentInputs::*colour :
         {&GIEnvironmentInputs::skyColor, &GIEnvironmentInputs::equatorColor, &GIEnvironmentInputs::groundColor})
    {
        // Copied afresh on each turn, so an earlier colour's edit cannot hide that a later one is
        // ignored.
        GIEnvironmentInputs edited = base;
        (edited.*colour).b = 0.25f;
        EXPECT_NE(ComputeGIEnvironmentHash(edited), before);
    }
    GIEnvironmentInputs intensity = base;
    intensity.ambientIntensity = 3.0f;
    EXPECT_EQ(ComputeGIEnvironmentHash(intensity), before) << "trilight paints without the intensity";
}

TEST(GIEnvironmentHash, DirectionHashSaturates)
{
    // Components are hashed as integers in thousandths: 1 gives 1000. 1.0e9 would give 1.0e12,
    // beyond the 32-bit range, and is held at 2147483647; NaN counts as 0.
    const int32_t expected[3] = {1000, 2147483647, 0};
    EXPECT_EQ(ComputeDirectionHash(Vector3f(1.0f, 1.0e9f, std::nanf(""))), ComputeHash128(expected, 12));
    // These values agree with adding one half and truncating towards zero: 0.4996 gives 499.6 +
    // 0.5 = 500.1, so 500, while -1 gives -1000 + 0.5 = -999.5, so -999. Rounding to the nearest
    // integer would give -1000 and a different hash.
    const int32_t plain[3] = {0, -999, 500};
    EXPECT_EQ(ComputeDirectionHash(Vector3f(0.0f, -1.0f, 0.4996f)), ComputeHash128(plain, 12));
}
} // namespace

namespace
{
// A constant radiance c projects to c x Y00 x 4 pi = c x 2 sqrt(pi) on the first harmonic (Y00 is
// 1 / (2 sqrt(pi))) and to nothing on the others; one lit face lands on its own axis's harmonic.
TEST(GIEnvironmentProjection, ConstantAndSingleFaceEnvironments)
{
    constexpr int32_t size = 8;
    // The three channels differ, so a projection that mixed them up would fail the first three
    // checks below.
    std::vector<GIEnvironmentTexel> cube(size_t(6) * size * size, GIEnvironmentTexel{1.0f, 0.5f, 0.25f, 1.0f});
    SphericalHarmonicsL2 sh;
    ProjectGIEnvironmentToSH(cube.data(), size, sh);
    const float kTwoSqrtPi = 3.5449077f;
    EXPECT_NEAR(sh.GetCoefficient(0, 0), kTwoSqrtPi, 1e-4f);
    EXPECT_NEAR(sh.GetCoefficient(1, 0), 0.5f * kTwoSqrtPi, 1e-4f);
    EXPECT_NEAR(sh.GetCoefficient(2, 0), 0.25f * kTwoSqrtPi, 1e-4f);
    for (int i = 1; i < 9; ++i)
        EXPECT_NEAR(sh.GetCoefficient(0, i), 0.0f, 2e-3f) << i;

    // Faces +X (0), +Y (2), +Z (4): harmonics 3 (x), 1 (y) and 2 (z).
    const int axisOfFace[3][2] = {{0, 3}, {2, 1}, {4, 2}};
    for (const auto& entry : axisOfFace)
    {
        std::vector<GIEnvironmentTexel> lit(cube.size(), GIEnvironmentTexel{0, 0, 0, 1});
        // Lights the whole of one face and nothing else: face 2 covers texels 2 * 64 = 128 up to,
        // but not including, 192.
        std::fill(lit.begin() + size_t(entry[0]) * size * size, lit.begin() + size_t(entry[0] + 1) * size * size,
                  GIEnvironmentTexel{1, 1, 1, 1});
        // The same sh is reused from turn to turn, so the projection has to overwrite it. If it
        // added up, harmonic 3 left over from the +X face would fail the check for +Y.
        ProjectGIEnvironmentToSH(lit.data(), size, sh);
        // Only the three linear harmonics are looked at. A single lit face is symmetric about its
        // axis, so the other two cancel, and a positive value on its own harmonic also fixes the
        // sign of the axis.
        for (int i = 1; i <= 3; ++i)
        {
            if (i == entry[1])
                EXPECT_GT(sh.GetCoefficient(0, i), 0.1f) << "face " << entry[0];
            else
                EXPECT_NEAR(sh.GetCoefficient(0, i), 0.0f, 1e-4f) << "face " << entry[0] << " harmonic " << i;
        }
    }
}
} // namespace
