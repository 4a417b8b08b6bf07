// Light pass values on a null device: light keywords, the light matrix, the base pass's vertex lights
// and main light, the vertex-lit fixed lights, and the lightmap and shadow-mask keywords of a draw.
// Expected values follow the formulas the light set-up is defined by.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Camera/RenderLoops/ForwardLightHooks.h"
#include "Runtime/Graphics/Lighting/Forward/ForwardLightValues.h"
#include "Runtime/Graphics/Lighting/Forward/LightmapShaderState.h"
#include "Runtime/Graphics/Lighting/Forward/Tests/LightSelectionTestSupport.h"
#include "Runtime/Graphics/Lighting/Lightmaps/SharedLightmapData.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
// Runs the light set-up functions against a null device and compares the shader vectors, textures
// and keywords they leave behind with values worked out by hand. A fixture test builds lights or
// lightmap state, calls one set-up function with the device and the pass context, then reads
// vectors back by shader name from the device's built-in state and keywords from the context. Both
// keep their state between calls within one test, so several tests set something first and check
// that a later call clears or keeps it. The scissor rectangle test at the end is a pure
// calculation and uses no fixture.
class ForwardLightValuesTest : public ::testing::Test
{
protected:
    // The by-name lookups in the helpers below depend on this table of names, so it is filled
    // before each test body runs.
    void SetUp() override { InitializeBuiltinShaderParamNames(); }
    // Reads what a set-up call wrote under a shader name. An unknown name fails the expectation
    // and gives back NaN, which no comparison accepts, so a misspelled name can neither pass by
    // chance nor index the array with -1.
    Vector4f Vector(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        return index >= 0 ? m_Device.GetBuiltinState().vectors[index] : Vector4f(NAN, NAN, NAN, NAN);
    }
    Matrix4x4f Matrix(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinMatrixParam(name, &index)) << name;
        return index >= 0 ? m_Device.GetBuiltinState().matrices[index] : Matrix4x4f::identity;
    }
    // Adds a light with fixed values that the expected numbers build on: colour (0.5, 1, 2, 1),
    // range 2, position (1, 2, 3). The reference points into m_Active.lights, so a test that holds
    // one light while adding another reserves room first; growing the array could move the
    // elements and leave the earlier reference dangling.
    ActiveLight& Light(int type, bool cookie = false)
    {
        ActiveLight& light = *m_Active.lights.emplace_back();
        light.light = EngineNew<SharedLightData>(kMemDefault, kMemDefault);
        light.light->m_FinalColor = ColorRGBA(0.5f, 1.0f, 2.0f, 1.0f);
        light.type = type;
        light.hasCookie = cookie ? 1 : 0;
        light.range = 2.0f;
        light.position = Vector3f(1.0f, 2.0f, 3.0f);
        return light;
    }
    // Compares with a tolerance of 1e-5 per component, since the values pass through float
    // arithmetic, and names the component that differs.
    static void ExpectVector(const Vector4f& actual, const Vector4f& expected)
    {
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-5f) << i;
    }

    GfxDeviceNull m_Device;
    // Lives as long as one test: googletest builds a new fixture for each, so keywords carry over
    // between calls in a test but not between tests.
    PassContext m_Context;
    ActiveLights m_Active;
};

TEST_F(ForwardLightValuesTest, LightKeywords)
{
    struct Case
    {
        int type;
        bool cookie;
        int keyword; // -1 none
    };
    // A cookie picks a different keyword for directional lights (1 becomes 2) and point lights (3
    // becomes 4), while a spot light stays at 0 with or without one. An area light has none of the
    // five.
    const Case cases[] = {{kLightSpot, false, 0},        {kLightSpot, true, 0},  {kLightDirectional, false, 1},
                          {kLightDirectional, true, 2}, {kLightPoint, false, 3}, {kLightPoint, true, 4},
                          {kLightArea, false, -1}};
    m_Active.lights.reserve(8);
    for (const Case& c : cases)
    {
        // Keywords 0 and 4 are switched on beforehand as leftovers of an earlier light. The call
        // has to clear those that don't match, which shows best in the area case, where all five
        // must end up off.
        m_Context.keywords.Enable(0);
        m_Context.keywords.Enable(4);
        m_Context.keywords.Enable(kVertexLightKeyword);
        SetLightKeyword(Light(c.type, c.cookie), m_Context);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(m_Context.keywords.IsEnabled(k), k == c.keyword) << c.type << " " << c.cookie << " " << k;
        // The vertex light keyword is not one of the five light-type keywords, so choosing a light
        // type must leave it on.
        EXPECT_TRUE(m_Context.keywords.IsEnabled(kVertexLightKeyword));
    }
}

TEST_F(ForwardLightValuesTest, LightMatrixPerType)
{
    m_Active.lights.reserve(4);
    ActiveLight& point = Light(kLightPoint);
    // World to local moves the light's own position (1, 2, 3) to the origin; the matrix under test
    // then only adds the scale by 1/range.
    point.light->m_WorldToLocal.SetTranslate(Vector3f(-1.0f, -2.0f, -3.0f));
    Matrix4x4f matrix;
    ComputeLightMatrix(point, matrix);
    // S(1/range) x W: the light's position maps to 0, a point one range away along x to 1.
    const Vector3f p = matrix.MultiplyPoint3(Vector3f(3.0f, 2.0f, 3.0f));
    // Traced: (3, 2, 3) less the position is (2, 0, 0), and times 1/2 for the range of 2 it is (1,
    // 0, 0).
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);

    ActiveLight& sun = Light(kLightDirectional);
    Matrix4x4f unchanged;
    // A directional light has no range to scale by and the function leaves the output as it was.
    // The scale of 7 is a marker that would be lost if anything were written.
    unchanged.SetScale(Vector3f(7.0f, 7.0f, 7.0f));
    Matrix4x4f kept = unchanged;
    ComputeLightMatrix(sun, kept);
    EXPECT_EQ(kept.Get(0, 0), 7.0f);

    ActiveLight& spot = Light(kLightSpot);
    spot.light->m_SpotCotangent = 4.0f;
    ComputeLightMatrix(spot, matrix);
    // w = z x 2 / cotangent, and nothing of w itself.
    EXPECT_FLOAT_EQ(matrix.Get(3, 2), 2.0f / 4.0f / spot.range);
    // The matrix still holds the point light's result, so the spot case must overwrite the whole
    // bottom row. With cotangent 4 and range 2 the z entry above is 2 / 4 / 2 = 0.25, and w
    // depends on z alone.
    EXPECT_FLOAT_EQ(matrix.Get(3, 3), 0.0f);
}

TEST_F(ForwardLightValuesTest, BaseLightsWriteVertexLightsAndMainLight)
{
    m_Active.lights.reserve(4);
    ActiveLight& sun = Light(kLightDirectional);
    sun.light->m_LocalToWorld = Matrix4x4f::identity; // shines along +z
    ActiveLight& a = Light(kLightPoint);
    ActiveLight& b = Light(kLightPoint);
    b.position = Vector3f(-1.0f, 0.0f, 0.0f);
    b.range = 4.0f;
    const ActiveLight* lights[2] = {&a, &b};
    ForwardLightData data(kMemTempAlloc);
    // The counts 0 and 2 make both lights vertex lights with no pixel light before them, so a
    // fills slot 0 and b slot 1 in the vectors checked below.
    ForwardLightsBlock* block = AppendForwardLightsBlock(data, SphericalHarmonicsL2{}, lights, 0, 2);
    ASSERT_NE(block, nullptr);
    block->mainLight = &sun;
    block->mainLightFade = 0.5f;
    // This is the weight the last pixel light keeps; the remaining 1 - 0.25 = 0.75 must show up in
    // the first vertex light, so that the light's total contribution stays whole across the two
    // groups.
    block->lastAddLightFade = 0.25f;
    block->lastVertexLightFade = 0.5f;
    SetupForwardBaseLights(m_Device, *block, m_Context, ForwardLightTextures());

    // One vector holds the x positions of four lights: 1 from a, -1 from b, and 0 in the two free
    // slots.
    ExpectVector(Vector("orvix_4LightPosX0"), Vector4f(1.0f, -1.0f, 0.0f, 0.0f));
    // Attenuation is 25 / range squared: 25/4 for range 2 and 25/16 for range 4. Free slots hold
    // 1, which is harmless as their colour is zero.
    ExpectVector(Vector("orvix_4LightAtten0"), Vector4f(25.0f / 4.0f, 25.0f / 16.0f, 1.0f, 1.0f));
    // The first light carries the rest of the faded pixel light, the last the vertex fade.
    ExpectVector(Vector("orvix_LightColor0"), Vector4f(0.375f, 0.75f, 1.5f, 0.75f));
    // The fade scales alpha along with the colour: (0.5, 1, 2, 1) times 0.5.
    ExpectVector(Vector("orvix_LightColor1"), Vector4f(0.25f, 0.5f, 1.0f, 0.5f));
    ExpectVector(Vector("orvix_LightColor2"), Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(m_Context.keywords.IsEnabled(kVertexLightKeyword));
    // For a directional light the vector points towards the light, against its +z shine direction,
    // and w = 0 marks it as a direction. A point light has its position and w = 1 there, as
    // AddLightPosition checks.
    ExpectVector(Vector("_WorldSpaceLightPos0"), Vector4f(0.0f, 0.0f, -1.0f, 0.0f));
    ExpectVector(Vector("_LightColor0"), Vector4f(0.25f, 0.5f, 1.0f, 0.5f));
    EXPECT_TRUE(m_Context.keywords.IsEnabled(1));

    // Without vertex lights or a main light: the keyword goes, the light is zero.
    ForwardLightsBlock* empty = AppendForwardLightsBlock(data, SphericalHarmonicsL2{}, nullptr, 0, 0);
    // The same context and device are used again on purpose: the values of the first call are
    // still set, so this shows that an empty block resets them.
    SetupForwardBaseLights(m_Device, *empty, m_Context, ForwardLightTextures());
    EXPECT_FALSE(m_Context.keywords.IsEnabled(kVertexLightKeyword));
    ExpectVector(Vector("_LightColor0"), Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(ForwardLightValuesTest, AddLightPosition)
{
    m_Active.lights.reserve(2);
    ActiveLight& point = Light(kLightPoint);
    // The last argument is the light's fade, which halves the colour and alpha expected below.
    SetupForwardAddLight(m_Device, point, m_Context, ForwardLightTextures(), 0.5f);
    ExpectVector(Vector("_WorldSpaceLightPos0"), Vector4f(1.0f, 2.0f, 3.0f, 1.0f));
    ExpectVector(Vector("_LightColor0"), Vector4f(0.25f, 0.5f, 1.0f, 0.5f));
    EXPECT_TRUE(m_Context.keywords.IsEnabled(3));
}

TEST_F(ForwardLightValuesTest, VertexLitFixedLights)
{
    m_Active.lights.reserve(2);
    ActiveLight& spot = Light(kLightSpot);
    spot.light->m_SpotAngle = 60.0f;
    spot.light->m_LocalToWorld = Matrix4x4f::identity;
    const ActiveLight* lights[1] = {&spot};
    const float fades[1] = {1.0f};
    // The view matrix has to be in place before the call. With the identity, view space equals
    // world space, so the expected direction is simply the negated +z axis.
    m_Device.GetBuiltinState().matrices[kBuiltinMatView] = Matrix4x4f::identity;
    SetVertexLightParams(m_Device, lights, fades, 1, m_Context);
    // The cone of 60 degrees is halved to 30 for the outer edge and halved again to 15 for the
    // inner one. The cosines are about 0.866 and 0.966, so the second component, the inverse of
    // their difference, is about 10.01.
    const float outer = std::cos(30.0f * 0.017453292f);
    const float inner = std::cos(15.0f * 0.017453292f);
    ExpectVector(Vector("orvix_LightAtten0"), Vector4f(outer, 1.0f / (inner - outer), 25.0f / 4.0f, 4.0f));
    ExpectVector(Vector("orvix_SpotDirection0"), Vector4f(0.0f, 0.0f, -1.0f, 0.0f));
    // Slot 1 has no light and gets a default position along z instead of keeping an old value.
    ExpectVector(Vector("orvix_LightPosition1"), Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    ExpectVector(Vector("orvix_VertexLightParams"), Vector4f(1.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(m_Context.keywords.IsEnabled(0));

    // A count of zero goes with null arrays. Slot 0 must turn black and keyword 0 must go off, or
    // the spot light of the previous call would still light the next object.
    SetVertexLightParams(m_Device, nullptr, nullptr, 0, m_Context);
    ExpectVector(Vector("orvix_LightColor0"), Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    ExpectVector(Vector("orvix_VertexLightParams"), Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(m_Context.keywords.IsEnabled(0));
}

TEST_F(ForwardLightValuesTest, LightmapKeywords)
{
    SharedLightmapData* lightmaps = SharedLightmapData::Create();
    // The table has a single entry, so index 0 is the only valid static index; the test below uses
    // 5 to step past it.
    LightmapTextureIDs* table = lightmaps->ResetBakedTable(1);
    table[0] = {11, 12, 13};
    lightmaps->lightmapsMode = 1;
    lightmaps->legacyBakeMode = 1;
    struct Case
    {
        uint32_t indices;
        bool lightmapOn, dynamicOn, dirCombined;
    };
    // Two 16-bit indices share one value: the static lightmap in the low half, the dynamic one in
    // the high half. 0xFFFF0000 is therefore static index 0 with no dynamic map, and 0x0000FFFF
    // the reverse. Both 0xFFFF and 0xFFFE mean no lightmap.
    const Case cases[] = {
        {0xFFFFFFFFu, false, false, false}, // none
        {0xFFFEFFFEu, false, false, false}, // 65534 is none as well
        {0xFFFF0000u, true, false, true},   // static only
        {0x0000FFFFu, false, true, true},   // dynamic only
    };
    for (const Case& c : cases)
    {
        // Switched on before each case, so the two cases without a lightmap prove that the call
        // turns it off and not merely that it was never on.
        m_Context.keywords.Enable(kDirLightmapCombinedKeyword);
        SetupLightmaps(m_Device, lightmaps, c.indices, m_Context);
        EXPECT_EQ(m_Context.keywords.IsEnabled(kLightmapOnKeyword), c.lightmapOn) << std::hex << c.indices;
        EXPECT_EQ(m_Context.keywords.IsEnabled(kDynamicLightmapOnKeyword), c.dynamicOn) << std::hex << c.indices;
        EXPECT_EQ(m_Context.keywords.IsEnabled(kDirLightmapCombinedKeyword), c.dirCombined) << std::hex << c.indices;
    }
    int index = -1;
    ASSERT_TRUE(FindBuiltinTextureParam("orvix_Lightmap", &index));
    SetupLightmaps(m_Device, lightmaps, 0xFFFF0000u, m_Context);
    EXPECT_EQ(m_Device.GetBuiltinState().textures[index].texture, 11);
    // An index past the table binds texture 0.
    SetupLightmaps(m_Device, lightmaps, 0xFFFF0005u, m_Context);
    EXPECT_EQ(m_Device.GetBuiltinState().textures[index].texture, 0);
    // Only the bake mode changes here. The same static lightmap that had the combined keyword in
    // mode 1 must lose it in mode 2.
    lightmaps->legacyBakeMode = 2;
    SetupLightmaps(m_Device, lightmaps, 0xFFFF0000u, m_Context);
    EXPECT_FALSE(m_Context.keywords.IsEnabled(kDirLightmapCombinedKeyword));
    lightmaps->Release();
}

TEST_F(ForwardLightValuesTest, OcclusionMaskSelectorAndMixing)
{
    LightBakingOutput baking;
    // Mixed, without shadow-mask baking: mixing on, the shadow mask off, the default selector.
    SetupOcclusionMaskSelector(m_Device, false, baking, 1, m_Context);
    EXPECT_TRUE(m_Context.keywords.IsEnabled(kLightmapShadowMixingKeyword));
    EXPECT_FALSE(m_Context.keywords.IsEnabled(kShadowsShadowmaskKeyword));
    ExpectVector(Vector("orvix_OcclusionMaskSelector"), Vector4f(1.0f, 0.0f, 0.0f, 0.0f));
    // The fourth argument alone changes from 1 to 0, and mixing goes off with it.
    SetupOcclusionMaskSelector(m_Device, false, baking, 0, m_Context);
    EXPECT_FALSE(m_Context.keywords.IsEnabled(kLightmapShadowMixingKeyword));

    baking.m_LightmappingMask = 8;
    // The channel selects the component that is set to one: channel 2 gives (0, 0, 1, 0).
    baking.m_OcclusionMaskChannel = 2;
    SetupOcclusionMaskSelector(m_Device, false, baking, 1, m_Context);
    EXPECT_TRUE(m_Context.keywords.IsEnabled(kShadowsShadowmaskKeyword));
    EXPECT_FALSE(m_Context.keywords.IsEnabled(kLightmapShadowMixingKeyword));
    ExpectVector(Vector("orvix_OcclusionMaskSelector"), Vector4f(0.0f, 0.0f, 1.0f, 0.0f));

    // A channel past the four is left alone instead of writing outside the vector.
    baking.m_OcclusionMaskChannel = 6;
    // The vector expected next is the one the previous call wrote, so this case depends on running
    // after it. With the flag now true, mixing is on although the same mask kept it off when the
    // flag was false.
    SetupOcclusionMaskSelector(m_Device, true, baking, 1, m_Context);
    ExpectVector(Vector("orvix_OcclusionMaskSelector"), Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(m_Context.keywords.IsEnabled(kLightmapShadowMixingKeyword));
}
} // namespace

TEST_F(ForwardLightValuesTest, LightmapDecodeValuesOnThePassSheet)
{
    // Declared ahead of the name lookups so that it covers all of them until the test ends.
    PropertyNameRegistryTestScope names;
    SetLightmapDecodeValues(Vector4f(2.0f, 2.2f, 0.0f, 0.0f), Vector4f(4.0f, 1.0f, 0.0f, 0.0f), m_Context);
    const ShaderPropertySheet& sheet = m_Context.GetProperties();
    const int staticIndex = sheet.FindPropertyIndex(GetPropertyNameID("orvix_Lightmap_HDR"), kShaderPropVector);
    const int dynamicIndex = sheet.FindPropertyIndex(GetPropertyNameID("orvix_DynamicLightmap_HDR"), kShaderPropVector);
    // Asserted, not just expected, because a missing property would give an index that GetVector
    // must not be called with.
    ASSERT_GE(staticIndex, 0);
    ASSERT_GE(dynamicIndex, 0);
    ExpectVector(sheet.GetVector(staticIndex), Vector4f(2.0f, 2.2f, 0.0f, 0.0f));
    ExpectVector(sheet.GetVector(dynamicIndex), Vector4f(4.0f, 1.0f, 0.0f, 0.0f));
}

// A light's rectangle in viewport units over a viewport in pixels: scaled, optionally moved by the
// viewport's origin, rounded to whole pixels.
TEST(LightScissorRect, ScaledMovedAndRounded)
{
    struct Case
    {
        Rectf light;
        Rectf viewport;
        bool addOrigin;
        RectInt expected;
    };
    // With the origin added, x is 0.25 * 640 + 100 = 260 and y is 0.5 * 480 + 50 = 290; without it
    // the same viewport gives 160 and 240, and the size is equal in both. In the last row the
    // edges are rounded, not the size: 6.4 becomes 6 and 12.8 becomes 13, so the width is 7, where
    // rounding 6.4 itself would give 6.
    const Case cases[] = {
        {Rectf(0.0f, 0.0f, 1.0f, 1.0f), Rectf(0.0f, 0.0f, 640.0f, 480.0f), false, RectInt(0, 0, 640, 480)},
        {Rectf(0.25f, 0.5f, 0.5f, 0.25f), Rectf(0.0f, 0.0f, 640.0f, 480.0f), false, RectInt(160, 240, 320, 120)},
        {Rectf(0.25f, 0.5f, 0.5f, 0.25f), Rectf(100.0f, 50.0f, 640.0f, 480.0f), true, RectInt(260, 290, 320, 120)},
        {Rectf(0.25f, 0.5f, 0.5f, 0.25f), Rectf(100.0f, 50.0f, 640.0f, 480.0f), false, RectInt(160, 240, 320, 120)},
        {Rectf(0.1f, 0.1f, 0.1f, 0.1f), Rectf(0.0f, 0.0f, 64.0f, 64.0f), false, RectInt(6, 6, 7, 7)},
    };
    for (const Case& c : cases)
    {
        const RectInt rect = ComputeLightScissorRect(c.light, c.viewport, c.addOrigin);
        EXPECT_EQ(rect.x, c.expected.x);
        EXPECT_EQ(rect.y, c.expected.y);
        EXPECT_EQ(rect.width, c.expected.width);
        EXPECT_EQ(rect.height, c.expected.height);
    }
}
