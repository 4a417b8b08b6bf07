// The shared light record: defaults and derived values, clamping, cookies, masks, render data, and
// copy on write with the references a copy takes. Expected values come from closed forms: cot 15 deg
// = 2 + sqrt 3, 1 / cos 15 deg = sqrt 6 - sqrt 2, sqrt(1 / 0.005 - 1) / 2 = sqrt(199) / 2, and the
// sRGB curve of IEC 61966-2-1 (0.5 -> 0.21404114).
#include "Runtime/Graphics/Lighting/Culling/Tests/LightingLogCapture.h"
#include "Runtime/Graphics/Lighting/Lights/LightDataHooks.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <thread>
#include <vector>

namespace
{
// Runs SharedLightData records against fake hooks, so that cookies, colour space, intensity mode
// and falloff table are whatever a test chooses. Most tests take a record from the fixture, write
// its fields directly, call the method under test and compare the result; writing a field
// refreshes nothing by itself, so the update call has to come after the writes. The fakes answer
// from file-level variables that SetUp puts back before each test. Reference counts matter
// throughout: the fixture gives up one reference per listed record in TearDown, and tests that
// count references or use a second thread release by hand.
constexpr float kCot15 = 3.7320508f;
constexpr float kInverseCos15 = 1.0352762f;
// Reach of the default area light, intensity 1 and sides 1 x 1: sqrt(1 / 0.005 - 1) is about
// 14.1067, and half the larger side takes it to 7.0534.
constexpr float kDefaultAreaRange = 7.0533681f;
constexpr float kSrgbHalfToLinear = 0.21404114f;
constexpr float kTolerance = 1e-5f;

// The cookies the fake texture layer knows, by instance ID.
std::map<int32_t, LightCookieDescription> s_Cookies;

// Stands in for the texture lookup. An ID missing from s_Cookies returns false and leaves the
// output untouched, which is how a test plays a cookie that cannot be resolved. The flag argument
// is ignored.
bool DescribeCookie(int32_t instanceID, bool, LightCookieDescription& cookie)
{
    const auto found = s_Cookies.find(instanceID);
    if (found == s_Cookies.end())
        return false;
    cookie = found->second;
    return true;
}

// Read by the ColorSpace hook. The render colour test shows 0 giving a gamma colour, while 1 and
// -1 both give a linear one.
int s_ColorSpace = -1;
int ColorSpace()
{
    return s_ColorSpace;
}

bool UseLinearIntensity()
{
    return true;
}

// Plays the table owned by the realtime GI manager. This is a bare pointer that holds no
// reference, so the test that sets it must keep the table alive for as long as the hook may hand
// it out.
OrvixInputLightFalloffTable* s_CurrentTable = nullptr;
OrvixInputLightFalloffTable* CurrentTable()
{
    return s_CurrentTable;
}

// Returns a table with one reference, which belongs to the caller. Only the first of the four
// floats is written, so tests compare index 0 alone.
OrvixInputLightFalloffTable* MakeTable(float firstValue)
{
    float* values = static_cast<float*>(ENGINE_MALLOC(kMemGI, 4 * sizeof(float)));
    values[0] = firstValue;
    return OrvixInputLightFalloffTable::Create(values);
}

// Counts references without ever deleting itself, so it can live on the stack. The count starts at
// 0 rather than 1 and therefore equals the number of references that records hold.
struct FakeCommandBuffer : CountedCommandBuffer
{
    int references = 0;
    void AddRef() override { ++references; }
    void Release() override { --references; }
};

// Gives each test clean hooks and owns the records made through NewRecord, so a test that ends
// early on a failed ASSERT still has them released.
class SharedLightDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reset comes first, because it would otherwise wipe the cookie hook installed on the next
        // line. Hooks for intensity mode, colour space and falloff table stay at their reset state
        // until a test installs them.
        ResetLightDataHooks();
        GetLightDataHooks().describeCookie = &DescribeCookie;
        s_Cookies.clear();
        s_ColorSpace = -1;
        s_CurrentTable = nullptr;
    }
    void TearDown() override
    {
        // Drops exactly one reference per entry. A test that takes an extra reference must see it
        // given back, and one that releases records itself must empty the list, or they would be
        // released twice here.
        for (SharedLightData* record : m_Records)
            record->Release();
        ResetLightDataHooks();
        s_Cookies.clear();
    }

    // Makes a record with a reference count of 1 and default settings. The list stores pointers,
    // so the returned reference stays valid when later calls make the vector grow.
    SharedLightData& NewRecord()
    {
        SharedLightData* record = EngineNew<SharedLightData>(kMemDefault, kMemDefault);
        record->SetDefaultValues();
        m_Records.push_back(record);
        return *record;
    }

    std::vector<SharedLightData*> m_Records;
};

TEST_F(SharedLightDataTest, DefaultsAndTheValuesDerivedFromThem)
{
    SharedLightData& light = NewRecord();
    EXPECT_EQ(light.GetRefCount(), 1);
    EXPECT_EQ(light.m_Type, kLightPoint);
    EXPECT_EQ(light.m_BakingOutput.m_ProbeOcclusionLightIndex, -1);
    EXPECT_EQ(light.m_BakingOutput.m_LightmappingMask, 0);
    // NewRecord has not called UpdateDerivedData, so these three figures must already be right
    // once the defaults are set.
    EXPECT_NEAR(light.m_SpotCotangent, kCot15, kTolerance);
    EXPECT_NEAR(light.m_SpotInverseCosine, kInverseCos15, kTolerance);
    EXPECT_NEAR(light.m_AreaRange, kDefaultAreaRange, kTolerance);

    // Recomputed from the default spot angle 30, intensity 1 and area 1 x 1: the same figures.
    light.m_SpotCotangent = light.m_SpotInverseCosine = light.m_AreaRange = 0.0f;
    light.UpdateDerivedData();
    EXPECT_NEAR(light.m_SpotCotangent, kCot15, kTolerance);
    EXPECT_NEAR(light.m_SpotInverseCosine, kInverseCos15, kTolerance);
    EXPECT_NEAR(light.m_AreaRange, kDefaultAreaRange, kTolerance);

    // The formulas use half the spot angle: 90 degrees gives 45, whose cotangent is 1 and whose
    // inverse cosine is sqrt 2. Using the full angle would give a cotangent of 0.
    light.m_SpotAngle = 90.0f;
    light.UpdateDerivedData();
    EXPECT_NEAR(light.m_SpotCotangent, 1.0f, kTolerance);
    EXPECT_NEAR(light.m_SpotInverseCosine, std::sqrt(2.0f), kTolerance);
}

// SetDefaultValues is not a full wipe. Light ID, baking mask, cookie reference and realtime GI
// data survive, while settings such as range and shadow bias go back to their defaults. Within the
// cookie info, the texture ID drops to 0 but the width stays.
TEST_F(SharedLightDataTest, SetDefaultValuesKeepsWhatLoadingAndBindingGave)
{
    SharedLightData& light = NewRecord();
    light.m_LightInstanceID = 42;
    light.m_BakingOutput.m_LightmappingMask = 4;
    light.m_Cookie.SetInstanceID(8);
    light.m_CookieInfo.m_TextureID = 5;
    light.m_CookieInfo.m_Width = 64;
    light.m_RealtimeGILight[7] = 9;
    light.m_Range = 3.0f;
    light.m_Shadows.m_Bias = 2.0f;
    light.SetDefaultValues();
    EXPECT_EQ(light.m_LightInstanceID, 42);
    EXPECT_EQ(light.m_BakingOutput.m_LightmappingMask, 4);
    EXPECT_EQ(light.m_Cookie.GetInstanceID(), 8);
    EXPECT_EQ(light.m_CookieInfo.m_TextureID, 0);
    EXPECT_EQ(light.m_CookieInfo.m_Width, 64);
    EXPECT_EQ(light.m_RealtimeGILight[7], 9);
    EXPECT_EQ(light.m_Range, 10.0f);
    EXPECT_EQ(light.m_Shadows.m_Bias, 0.05f);
}

TEST_F(SharedLightDataTest, CheckConsistencyClampsEachSetting)
{
    // Each row breaks one setting with a lambda and reads back the clamped one with another. The
    // lambdas capture nothing, so they convert to the plain function pointers declared here.
    struct Case
    {
        const char* what;
        void (*set)(SharedLightData&);
        float (*get)(const SharedLightData&);
        float expected;
    };
    const Case cases[] = {
        {"spot angle 0", [](SharedLightData& l) { l.m_SpotAngle = 0.0f; },
         [](const SharedLightData& l) { return l.m_SpotAngle; }, 1.0f},
        {"spot angle 200", [](SharedLightData& l) { l.m_SpotAngle = 200.0f; },
         [](const SharedLightData& l) { return l.m_SpotAngle; }, 179.0f},
        {"near plane 0 at range 5",
         [](SharedLightData& l)
         {
             // The lowest near plane allowed follows the range: one hundredth of it, but at most
             // 0.1. Range 5 gives 0.05.
             l.m_Range = 5.0f;
             l.m_Shadows.m_NearPlane = 0.0f;
         },
         [](const SharedLightData& l) { return l.m_Shadows.m_NearPlane; }, 0.05f},
        {"near plane 0 at range 50",
         [](SharedLightData& l)
         {
             // One hundredth of 50 would be 0.5, so the upper limit of 0.1 applies.
             l.m_Range = 50.0f;
             l.m_Shadows.m_NearPlane = 0.0f;
         },
         [](const SharedLightData& l) { return l.m_Shadows.m_NearPlane; }, 0.1f},
        {"near plane 0 at a negative range, taken as 0",
         [](SharedLightData& l)
         {
             // Shows that the range is clamped before the near plane: -4 becomes 0 first, so the
             // lower limit is 0 and not -0.04.
             l.m_Range = -4.0f;
             l.m_Shadows.m_NearPlane = 0.0f;
         },
         [](const SharedLightData& l) { return l.m_Shadows.m_NearPlane; }, 0.0f},
        {"near plane 20", [](SharedLightData& l) { l.m_Shadows.m_NearPlane = 20.0f; },
         [](const SharedLightData& l) { return l.m_Shadows.m_NearPlane; }, 10.0f},
        {"range -1", [](SharedLightData& l) { l.m_Range = -1.0f; }, [](const SharedLightData& l) { return l.m_Range; },
         0.0f},
        {"intensity -1", [](SharedLightData& l) { l.m_Intensity = -1.0f; },
         [](const SharedLightData& l) { return l.m_Intensity; }, 0.0f},
        {"area height -2", [](SharedLightData& l) { l.m_AreaSize.y = -2.0f; },
         [](const SharedLightData& l) { return l.m_AreaSize.y; }, 0.0f},
        {"cookie size -3", [](SharedLightData& l) { l.m_CookieSize = -3.0f; },
         [](const SharedLightData& l) { return l.m_CookieSize; }, 0.0f},
        {"shadow strength 2", [](SharedLightData& l) { l.m_Shadows.m_Strength = 2.0f; },
         [](const SharedLightData& l) { return l.m_Shadows.m_Strength; }, 1.0f},
        {"shadow bias 11", [](SharedLightData& l) { l.m_Shadows.m_Bias = 11.0f; },
         [](const SharedLightData& l) { return l.m_Shadows.m_Bias; }, 10.0f},
        {"normal bias 4", [](SharedLightData& l) { l.m_Shadows.m_NormalBias = 4.0f; },
         [](const SharedLightData& l) { return l.m_Shadows.m_NormalBias; }, 3.0f},
        {"bounce intensity -1", [](SharedLightData& l) { l.m_BounceIntensity = -1.0f; },
         [](const SharedLightData& l) { return l.m_BounceIntensity; }, 0.0f},
    };
    for (const Case& c : cases)
    {
        SharedLightData& light = NewRecord();
        c.set(light);
        light.CheckConsistency();
        // A small tolerance rather than equality, since a limit computed from the range may differ
        // from the literal in its last bit.
        EXPECT_NEAR(c.get(light), c.expected, 1e-7f) << c.what;
    }
}

TEST_F(SharedLightDataTest, CheckConsistencyClampsTypeAndBakeType)
{
    struct Case
    {
        int32_t type, bakeType;
        int32_t expectedType, expectedBakeType;
    };
    // The type is clamped before the bake type is judged. Type 7 becomes an area light, and area
    // lights accept baked only, so its mixed setting turns into baked. For the point light, 3 and
    // 0 are not accepted bake types and fall back to realtime.
    const Case cases[] = {
        {kLightSpot, kLightBakeMixedBit, kLightSpot, kLightBakeMixedBit},
        {kLightPoint, 3, kLightPoint, kLightBakeRealtimeBit},
        {kLightPoint, 0, kLightPoint, kLightBakeRealtimeBit},
        {kLightArea, kLightBakeRealtimeBit, kLightArea, kLightBakeBakedBit},
        {7, kLightBakeMixedBit, kLightArea, kLightBakeBakedBit},
        {-2, kLightBakeBakedBit, kLightSpot, kLightBakeBakedBit},
    };
    for (const Case& c : cases)
    {
        SharedLightData& light = NewRecord();
        light.m_Type = c.type;
        light.m_LightmapBakeType = c.bakeType;
        light.CheckConsistency();
        EXPECT_EQ(light.m_Type, c.expectedType) << c.type;
        EXPECT_EQ(light.m_LightmapBakeType, c.expectedBakeType) << c.type << " " << c.bakeType;
    }
}

TEST_F(SharedLightDataTest, CookiesThatCannotBeProjectedAreCleared)
{
    // Three shapes of cookie: 256 x 128, 256 x 256, and a cubemap with square faces. Spot lights
    // keep the square one, point lights the cubemap, and directional lights take the oblong one
    // but not the cubemap.
    LightCookieDescription texture256x128;
    texture256x128.m_Texture.m_Width = 256;
    texture256x128.m_Texture.m_Height = 128;
    LightCookieDescription square = texture256x128;
    square.m_Texture.m_Height = 256;
    LightCookieDescription cubemap = square;
    cubemap.m_IsCubemap = true;
    s_Cookies[10] = texture256x128;
    s_Cookies[12] = square;
    s_Cookies[14] = cubemap;

    struct Case
    {
        int32_t type;
        int32_t cookie;
        bool kept;
        bool logged;
    };
    // Only the oblong cookie on a spot light logs an error. A cookie of the wrong kind, such as a
    // cubemap on a spot light, is cleared silently.
    const Case cases[] = {
        {kLightSpot, 10, false, true},
        {kLightSpot, 12, true, false},
        {kLightSpot, 14, false, false},
        {kLightPoint, 12, false, false},
        {kLightPoint, 14, true, false},
        {kLightDirectional, 10, true, false},
        {kLightDirectional, 14, false, false},
        // Not resolvable (not loaded yet, or no texture layer): left for a later check.
        {kLightSpot, 99, true, false},
    };
    for (const Case& c : cases)
    {
        SharedLightData& light = NewRecord();
        light.m_LightInstanceID = 1234;
        light.m_Type = c.type;
        light.m_Cookie.SetInstanceID(c.cookie);
        // Created anew for every row, so an error logged by one case is not counted in the next.
        LightingLogCapture log;
        light.CheckConsistency();
        EXPECT_EQ(light.m_Cookie.GetInstanceID(), c.kept ? c.cookie : 0) << c.type << " " << c.cookie;
        if (c.logged)
        {
            // ASSERT rather than EXPECT, because the lines below index the first entry, which
            // would be out of bounds if nothing had been logged.
            ASSERT_EQ(log.errors.size(), 1u);
            EXPECT_EQ(log.errors[0], "Spotlight cookies must be square (width and height must be equal)");
            EXPECT_EQ(log.errorObjects[0], 1234);
        }
        else
            EXPECT_TRUE(log.errors.empty()) << c.type << " " << c.cookie;
    }
}

TEST_F(SharedLightDataTest, CookieInfoComesFromTheResolvedTexture)
{
    LightCookieDescription cookie;
    cookie.m_Texture.m_TextureID = 77;
    cookie.m_Texture.m_Width = cookie.m_Texture.m_Height = 32;
    cookie.m_Texture.m_DecodeValues[0] = 2.0f;
    s_Cookies[20] = cookie;
    SharedLightData& light = NewRecord();
    light.m_Cookie.SetInstanceID(20);
    light.UpdateCookieInfo();
    EXPECT_EQ(light.m_CookieInfo.m_TextureID, 77);
    EXPECT_EQ(light.m_CookieInfo.m_Width, 32);
    EXPECT_EQ(light.m_CookieInfo.m_DecodeValues[0], 2.0f);

    // Emptying the map makes the same cookie ID unresolvable. The next update must then zero the
    // texture ID, so the record does not go on naming a texture that is no longer found.
    s_Cookies.clear();
    light.UpdateCookieInfo();
    EXPECT_EQ(light.m_CookieInfo.m_TextureID, 0);
}

TEST_F(SharedLightDataTest, LightmappingMaskAndBakeType)
{
    struct Case
    {
        int32_t type;
        int32_t storedMask;
        uint32_t expectedMask;
        int expectedBakeType;
    };
    // An area light reports 0x20002 whatever is stored, even 1. A point light with nothing stored
    // reports 0x10001, and the nonzero spot masks pass through unchanged. For the bake type, 2
    // gives 2 and 4 gives 1, while 3, with both low bits set, and 8 give 0.
    const Case cases[] = {
        {kLightArea, 0, 0x20002u, 2}, {kLightArea, 1, 0x20002u, 2}, {kLightPoint, 0, 0x10001u, 0},
        {kLightSpot, 2, 2u, 2},       {kLightSpot, 4, 4u, 1},       {kLightSpot, 3, 3u, 0},
        {kLightSpot, 8, 8u, 0},
    };
    for (const Case& c : cases)
    {
        SharedLightData& light = NewRecord();
        light.m_Type = c.type;
        light.m_BakingOutput.m_LightmappingMask = c.storedMask;
        EXPECT_EQ(light.GetLightmappingMask(), c.expectedMask) << c.type << " " << c.storedMask;
        EXPECT_EQ(GetLightBakeType(light), c.expectedBakeType) << c.type << " " << c.storedMask;
    }
}

// Below intensity 0.005 the term under the root is negative: 0.001 / 0.005 - 1 = -0.8. The result
// has to be 0 and not NaN. At exactly 0.005 the term is 0, so the formula itself ends at 0.
TEST_F(SharedLightDataTest, AreaRangeIsZeroBelowTheCutoffIntensity)
{
    struct Case
    {
        float intensity;
        Vector2f area;
        float expected;
    };
    const Case cases[] = {
        {0.001f, {1.0f, 1.0f}, 0.0f},
        {0.0f, {1.0f, 1.0f}, 0.0f},
        {0.005f, {1.0f, 1.0f}, 0.0f},
        // sqrt(2 / 0.005 - 1) = sqrt(399), times half the larger side.
        {2.0f, {1.0f, 4.0f}, std::sqrt(399.0f) * 2.0f},
    };
    for (const Case& c : cases)
    {
        SharedLightData& light = NewRecord();
        light.m_Intensity = c.intensity;
        light.m_AreaSize = c.area;
        light.UpdateDerivedData();
        EXPECT_FALSE(std::isnan(light.m_AreaRange)) << c.intensity;
        EXPECT_NEAR(light.m_AreaRange, c.expected, 1e-4f) << c.intensity;
    }
}

TEST_F(SharedLightDataTest, FinalColourFollowsTheIntensityMode)
{
    SharedLightData& light = NewRecord();
    light.m_Color = ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f);
    light.m_Intensity = 2.0f;
    // Legacy: the intensity scales the sRGB colour, which is then taken to linear (1 stays 1).
    light.UpdateDerivedData();
    // 0.5 * 2 = 1, which the sRGB curve leaves at 1. Converting before scaling would give about
    // 0.428 instead, so the figure pins the order of the two steps.
    EXPECT_NEAR(light.m_FinalColor.r, 1.0f, kTolerance);
    EXPECT_NEAR(light.m_FinalColor.a, 1.0f, kTolerance);

    // Linear intensity: the colour is taken to linear, then scaled.
    GetLightDataHooks().lightsUseLinearIntensity = &UseLinearIntensity;
    light.UpdateDerivedData();
    EXPECT_NEAR(light.m_FinalColor.r, 2.0f * kSrgbHalfToLinear, kTolerance);
    EXPECT_NEAR(light.m_FinalColor.b, 2.0f * kSrgbHalfToLinear, kTolerance);
    // Alpha is scaled by the intensity but skips the curve: 0.5 * 2 = 1 in both modes.
    EXPECT_NEAR(light.m_FinalColor.a, 1.0f, kTolerance);
}

TEST_F(SharedLightDataTest, RenderColourIsGammaOnlyInGammaSpace)
{
    GetLightDataHooks().activeColorSpace = &ColorSpace;
    const struct
    {
        int colorSpace;
        float expected;
    } cases[] = {{0, 0.5f}, {1, kSrgbHalfToLinear}, {-1, kSrgbHalfToLinear}};
    for (const auto& c : cases)
    {
        s_ColorSpace = c.colorSpace;
        SharedLightData& light = NewRecord();
        light.m_Color = ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f);
        light.UpdateDerivedData();
        // The final colour is linear whatever the colour space. Only the colour in the render data
        // switches, so the two must not be treated as interchangeable.
        EXPECT_NEAR(light.m_FinalColor.r, kSrgbHalfToLinear, kTolerance);
        EXPECT_NEAR(light.m_RenderData.m_Color.g, c.expected, kTolerance) << c.colorSpace;
        EXPECT_EQ(light.m_RenderData.m_Color.a, 1.0f);
    }
}

TEST_F(SharedLightDataTest, RenderDataRowsByType)
{
    Matrix4x4f placed = Matrix4x4f::identity;
    // Forward axis (third column) along -x, position (1, 2, 3).
    placed.m_Data[8] = -1.0f;
    // The matrix is stored by columns: elements 8 to 10 are the forward axis and 12 to 14 the
    // position. The identity's forward z of 1 has to be cleared here, or the axis would point
    // diagonally.
    placed.m_Data[10] = 0.0f;
    placed.m_Data[12] = 1.0f;
    placed.m_Data[13] = 2.0f;
    placed.m_Data[14] = 3.0f;

    SharedLightData& spot = NewRecord();
    spot.m_Type = kLightSpot;
    spot.m_LocalToWorld = placed;
    spot.UpdateDerivedData();
    EXPECT_EQ(spot.m_RenderData.m_Type, kLightSpot);
    // The w component tells the two uses apart: 1 marks a position, and 0, as for the directional
    // light below, marks a direction.
    EXPECT_EQ(spot.m_RenderData.m_PositionOrDirection, Vector4f(1.0f, 2.0f, 3.0f, 1.0f));
    EXPECT_EQ(spot.m_RenderData.m_SpotDirection, Vector4f(-1.0f, 0.0f, 0.0f, 0.0f));
    // Both figures in this test fit 25 / range squared: 25 / 100 = 0.25 at range 10 here, and 25 /
    // 25 = 1 for the point light at range 5.
    EXPECT_FLOAT_EQ(spot.m_RenderData.m_QuadraticAttenuation, 0.25f);
    EXPECT_EQ(spot.m_RenderData.m_SpotAngle, 30.0f);
    EXPECT_EQ(spot.m_RenderData.m_Range, 10.0f);

    SharedLightData& directional = NewRecord();
    directional.m_Type = kLightDirectional;
    directional.m_LocalToWorld = placed;
    directional.UpdateDerivedData();
    EXPECT_EQ(directional.m_RenderData.m_PositionOrDirection, Vector4f(-1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(directional.m_RenderData.m_SpotDirection, Vector4f(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(directional.m_RenderData.m_QuadraticAttenuation, 0.0f);
    EXPECT_EQ(directional.m_RenderData.m_SpotAngle, -1.0f);

    // A point light leaves the second spot-direction float as an earlier type left it.
    SharedLightData& point = NewRecord();
    point.m_LocalToWorld = placed;
    point.m_Range = 5.0f;
    // Recognisable leftovers. Of the four floats only the 8 may survive; x, z and w must be
    // overwritten with 1, 0 and 0.
    point.m_RenderData.m_SpotDirection = Vector4f(7.0f, 8.0f, 9.0f, 6.0f);
    point.UpdateDerivedData();
    EXPECT_EQ(point.m_RenderData.m_Type, kLightPoint);
    EXPECT_EQ(point.m_RenderData.m_PositionOrDirection, Vector4f(1.0f, 2.0f, 3.0f, 1.0f));
    EXPECT_EQ(point.m_RenderData.m_SpotDirection, Vector4f(1.0f, 8.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(point.m_RenderData.m_QuadraticAttenuation, 1.0f);
    EXPECT_EQ(point.m_RenderData.m_SpotAngle, -1.0f);

    // An area light writes only its type, colour and reach.
    SharedLightData& area = NewRecord();
    area.m_Type = kLightArea;
    area.m_LocalToWorld = placed;
    // Snapshot taken before the update, to show that position and attenuation are left alone. The
    // range does change: it becomes the derived area reach and not the light's own range of 10.
    const LightRenderData before = area.m_RenderData;
    area.UpdateDerivedData();
    EXPECT_EQ(area.m_RenderData.m_Type, kLightArea);
    EXPECT_NEAR(area.m_RenderData.m_Range, kDefaultAreaRange, kTolerance);
    EXPECT_EQ(area.m_RenderData.m_PositionOrDirection, before.m_PositionOrDirection);
    EXPECT_EQ(area.m_RenderData.m_QuadraticAttenuation, before.m_QuadraticAttenuation);
    EXPECT_EQ(area.m_RenderData.m_Color.r, 1.0f);
}

TEST_F(SharedLightDataTest, UnknownTypeIsReportedWithTheLight)
{
    SharedLightData& light = NewRecord();
    light.m_LightInstanceID = 66;
    light.m_Type = 9;
    LightingLogCapture log;
    // Called directly, since CheckConsistency would have clamped type 9 to a valid one. Despite
    // the error, the type and range are still written to the render data.
    light.FillRenderData();
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], "Unsupported light type");
    EXPECT_EQ(log.errorObjects[0], 66);
    EXPECT_EQ(light.m_RenderData.m_Type, 9);
    EXPECT_EQ(light.m_RenderData.m_Range, 10.0f);
}

// MakeUnique takes the pointer by reference and redirects it when a copy is made. With one
// reference it does nothing; with two it copies the record and gives up the caller's reference to
// the old one, so both end with a count of 1.
TEST_F(SharedLightDataTest, MakeUniqueCopiesOnlyASharedRecord)
{
    SharedLightData* light = &NewRecord();
    SharedLightData* const original = light;
    SharedLightData::MakeUnique(light);
    EXPECT_EQ(light, original);

    original->Retain();
    original->m_Intensity = 3.0f;
    SharedLightData::MakeUnique(light);
    ASSERT_NE(light, original);
    // The copy's single reference now belongs to the test, so it joins the list for TearDown. The
    // original is already listed, with the one reference it has left.
    m_Records.push_back(light);
    EXPECT_EQ(light->GetRefCount(), 1);
    EXPECT_EQ(original->GetRefCount(), 1);
    EXPECT_EQ(light->GetMemoryLabel(), original->GetMemoryLabel());
    EXPECT_EQ(light->m_Intensity, 3.0f);
    light->m_Intensity = 4.0f;
    EXPECT_EQ(original->m_Intensity, 3.0f);
}

TEST_F(SharedLightDataTest, CopiesHoldTheirOwnCommandBufferAndFalloffReferences)
{
    FakeCommandBuffer first, second;
    OrvixInputLightFalloffTable* table = MakeTable(0.5f);
    s_CurrentTable = table;
    // Installed before NewRecord, because the record picks up the current table while being set
    // up. That is the second reference expected below, next to the test's own.
    GetLightDataHooks().currentFalloffTable = &CurrentTable;
    {
        SharedLightData& light = NewRecord();
        EXPECT_EQ(table->GetRefCount(), 2);
        EXPECT_EQ(light.GetFalloffTableValues()[0], 0.5f);
        EXPECT_TRUE(light.GetCommandBuffers().Add(0, first));
        EXPECT_TRUE(light.GetCommandBuffers().Add(5, second));
        // The event index must be below kLightEventCount. The rejected call takes no reference
        // either: second would otherwise stand at 3 after the copy, not 2.
        EXPECT_FALSE(light.GetCommandBuffers().Add(kLightEventCount, second));

        SharedLightData* copy = SharedLightData::Copy(light);
        EXPECT_EQ(first.references, 2);
        EXPECT_EQ(second.references, 2);
        EXPECT_EQ(table->GetRefCount(), 3);
        EXPECT_EQ(copy->GetCommandBuffers().GetCount(5), 1u);
        EXPECT_EQ(copy->GetCommandBuffers().Get(5, 0), &second);
        copy->Release();
        EXPECT_EQ(first.references, 1);
        EXPECT_EQ(table->GetRefCount(), 2);

        // Drops the buffers at once while the record lives on, bringing both counts back to 0.
        light.ReleaseCommandBuffers();
        EXPECT_EQ(first.references, 0);
        EXPECT_EQ(second.references, 0);
    }
    // Done here rather than in TearDown so that the fall of the table's count to the test's own
    // reference can be checked. Clearing the list afterwards prevents a second release.
    for (SharedLightData* record : m_Records)
        record->Release();
    m_Records.clear();
    EXPECT_EQ(table->GetRefCount(), 1);
    table->Release();
}

TEST_F(SharedLightDataTest, FalloffTableRefreshKeepsATableOnlyTheRecordHolds)
{
    SharedLightData& light = NewRecord();
    EXPECT_EQ(light.GetFalloffTable(), nullptr);

    OrvixInputLightFalloffTable* table = MakeTable(0.25f);
    s_CurrentTable = table;
    GetLightDataHooks().currentFalloffTable = &CurrentTable;
    // The record was made before the hook was installed, so it has no table until this refresh
    // takes a reference.
    light.UpdateFalloffTable();
    // The manager lets go of its table; the record now holds the only reference.
    table->Release();
    // The hook returns the table the record already holds. Giving up the old reference before
    // taking the new one would bring the count from 1 to 0 and destroy the table in mid-refresh.
    light.UpdateFalloffTable();
    ASSERT_EQ(light.GetFalloffTable(), table);
    EXPECT_EQ(table->GetRefCount(), 1);
    EXPECT_EQ(light.GetFalloffTableValues()[0], 0.25f);

    // Without a realtime GI manager the reference stays as it is.
    ResetLightDataHooks();
    light.UpdateFalloffTable();
    EXPECT_EQ(light.GetFalloffTable(), table);
}

// A culling job holds the record while the main thread changes the light: the job keeps reading its
// snapshot, the light writes into a copy, and the job's release on its own thread frees the old one.
TEST_F(SharedLightDataTest, JobThreadKeepsItsRecordWhileTheLightWritesACopy)
{
    // Made without NewRecord, because the job and the main thread each release their own reference
    // and TearDown must not add another.
    SharedLightData* light = EngineNew<SharedLightData>(kMemDefault, kMemDefault);
    light->SetDefaultValues();
    light->m_Intensity = 2.0f;
    light->UpdateDerivedData();
    const float intensity = light->m_Intensity;
    const float areaRange = light->m_AreaRange;
    const ColorRGBA finalColor = light->m_FinalColor;

    SharedLightData* jobRecord = light;
    // The job's reference is taken before the thread starts. The job cannot release until
    // lightDone is set, so MakeUnique below is certain to find two references and make a copy.
    jobRecord->Retain();
    std::atomic<bool> lightDone{false};
    std::atomic<bool> jobStarted{false};
    bool snapshotHeld = true;
    std::thread job(
        [&]
        {
            jobStarted = true;
            int reads = 0;
            // Keeps reading until the writer has finished, and at least 1000 times, so the check
            // means something even if the writer is done quickly.
            while (!lightDone.load() || reads < 1000)
            {
                // The &= makes a mismatch stick: one bad read leaves the flag false for good. Only
                // the job writes this plain bool, and the main thread reads it after join, so it
                // needs no atomic.
                snapshotHeld &= jobRecord->m_Intensity == intensity && jobRecord->m_AreaRange == areaRange &&
                                jobRecord->m_FinalColor == finalColor;
                ++reads;
            }
            jobRecord->Release();
        });
    // Waits until the job is running, so that the writes below can overlap with its reads.
    while (!jobStarted.load())
        std::this_thread::yield();

    SharedLightData::MakeUnique(light);
    EXPECT_NE(light, jobRecord);
    for (int i = 0; i < 200; ++i)
    {
        light->m_Intensity = 3.0f + static_cast<float>(i);
        light->CheckConsistency();
        light->UpdateDerivedData();
    }
    lightDone = true;
    job.join();

    EXPECT_TRUE(snapshotHeld);
    EXPECT_EQ(light->GetRefCount(), 1);
    // The last pass has i = 199, and 3 + 199 = 202, which the clamp leaves alone.
    EXPECT_EQ(light->m_Intensity, 202.0f);
    light->Release();
}
} // namespace
