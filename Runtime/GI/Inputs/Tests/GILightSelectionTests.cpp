// Which lights feed realtime GI and when a light's hash changes: a table of every setting the hash
// covers (it must change) and of settings it does not cover (it must not), on fresh light worlds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/GI/Inputs/GIHashing.h"
#include "Runtime/GI/Inputs/GILightSelection.h"
#include "Runtime/GI/Inputs/Tests/GILightTestSupport.h"

namespace
{
using GILightTest = GILightWorldTest;

// Callers that leave the settings out get a default-constructed GILightHashSettings, so two calls
// without settings differ only by the light.
Hash128 HashOf(Light& light, const GILightHashSettings& settings = GILightHashSettings())
{
    return ComputeGILightGuid(light, settings);
}

// Eight lights are made, and each one after the first two, apart from the area light, breaks one
// condition. A light that wrongly passes therefore shows up in the count of 2. The order of the
// result is checked too: point before spot, as they were created.
TEST_F(GILightTest, SelectionSkipsWhatDoesNotFeedRealtimeGI)
{
    Light* point = NewLight(kLightPoint);
    Light* spot = NewLight(kLightSpot);
    NewLight(kLightArea);
    Light* dark = NewLight(kLightPoint);
    dark->SetIntensity(0.0f);
    Light* disabled = NewLight(kLightPoint);
    disabled->SetEnabled(false);
    // The game object is switched off here while the light component itself stays enabled, so this
    // covers a different condition from the disabled light above.
    Light* hidden = NewLight(kLightPoint);
    hidden->GetGameObject().Deactivate(0);
    Light* persistent = NewLight(kLightPoint);
    persistent->SetIsPersistent(true);
    Light* baked = NewLight(kLightDirectional);
    LightBakingOutput bakedOnly;
    // This light is enabled and keeps its default intensity, so the mask alone keeps it out: 0x2
    // has no bit in common with kGIRealtimeLightMask.
    bakedOnly.m_LightmappingMask = 0x2;
    baked->SetBakingOutput(bakedOnly);

    std::vector<Light*> lights;
    EXPECT_EQ(CollectGILights(lights, 0), 0) << "realtime lightmaps off collect nothing";
    EXPECT_TRUE(lights.empty());
    EXPECT_EQ(CollectGILights(lights, kGIRealtimeLightMask), 2);
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[0], point);
    EXPECT_EQ(lights[1], spot);
    // The area light's mask (0x20002) meets a mask of its own bits.
    lights.clear();
    // 0x20002 & 0x20000 is 0x20000, not zero, so the area light is taken. The baked light's 0x2 &
    // 0x20000 is zero, and the count of 1 shows that the point and spot lights do not carry that
    // bit either.
    EXPECT_EQ(CollectGILights(lights, 0x20000u), 1);
}

// One row of the table: the change is applied to one of two new lights of the given type, and
// changesHash says whether its hash must then differ from the one it had before.
struct LightChange
{
    const char* name;
    LightType type;
    std::function<void(Light&)> change;
    bool changesHash;
};

Transform* TransformOfLight(Light& light)
{
    return light.GetTransformPtr();
}

// A row marked true needs a value other than the one a new light starts with, or the hash stays
// and the row fails. A row marked false that sets the starting value passes without proving
// anything. The two small moves lie on either side of one quantisation step: 0.002 x 1000 + 0.5 =
// 2.5 is cut to 2, while 0.0001 x 1000 + 0.5 = 0.6 is cut to 0, the same as no move.
const LightChange kLightChanges[] = {
    {"colour", kLightPoint, [](Light& l) { l.SetColor(ColorRGBA(1.0f, 0.5f, 1.0f, 1.0f)); }, true},
    {"intensity", kLightPoint, [](Light& l) { l.SetIntensity(2.0f); }, true},
    {"range", kLightPoint, [](Light& l) { l.SetRange(11.0f); }, true},
    {"spot angle", kLightSpot, [](Light& l) { l.SetSpotAngle(45.0f); }, true},
    {"bake type (lightmapping mask)", kLightPoint,
     [](Light& l)
     {
         // The baking output is replaced as a whole, so its other members take the values of a
         // default LightBakingOutput.
         LightBakingOutput output;
         output.m_LightmappingMask = 0x10004;
         l.SetBakingOutput(output);
     },
     true},
    {"type", kLightPoint, [](Light& l) { l.SetType(kLightSpot); }, true},
    {"to an area light", kLightPoint, [](Light& l) { l.SetType(kLightArea); }, true},
    {"shadow type", kLightPoint, [](Light& l) { l.SetShadowType(2); }, true},
    {"colour temperature", kLightPoint, [](Light& l) { l.SetColorTemperature(3000.0f); }, true},
    {"bounce intensity", kLightPoint, [](Light& l) { l.SetBounceIntensity(0.5f); }, true},
    {"point light moved by 0.002", kLightPoint,
     [](Light& l) { TransformOfLight(l)->SetPosition(Vector3f(0.002f, 0.0f, 0.0f)); }, true},
    {"directional light rotated", kLightDirectional,
     [](Light& l) { TransformOfLight(l)->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f)); }, true},
    // Not among the inputs: the hash must stay.
    {"directional light moved", kLightDirectional,
     [](Light& l) { TransformOfLight(l)->SetPosition(Vector3f(5.0f, -3.0f, 2.0f)); }, false},
    {"point light moved by 0.0001 (below the quantisation)", kLightPoint,
     [](Light& l) { TransformOfLight(l)->SetPosition(Vector3f(0.0001f, 0.0f, 0.0f)); }, false},
    {"culling mask", kLightPoint, [](Light& l) { l.SetCullingMask(0x1u); }, false},
    {"render mode", kLightPoint, [](Light& l) { l.SetRenderMode(1); }, false},
    {"halo", kLightPoint, [](Light& l) { l.SetDrawHalo(true); }, false},
    {"cookie size", kLightPoint, [](Light& l) { l.SetCookieSize(3.0f); }, false},
    {"the same value again", kLightPoint, [](Light& l) { l.SetIntensity(l.GetIntensity()); }, false},
};

TEST_F(GILightTest, HashChangesExactlyWithItsInputs)
{
    for (const LightChange& row : kLightChanges)
    {
        SCOPED_TRACE(row.name);
        // Both lights are new for each row, so no change carries over from an earlier row. Lights
        // of earlier rows stay in the world until the test ends, which does not matter because a
        // hash is taken from one light at a time.
        Light* reference = NewLight(row.type);
        Light* changed = NewLight(row.type);
        const Hash128 before = HashOf(*changed);
        EXPECT_EQ(HashOf(*reference), before) << "equal lights hash equal";
        row.change(*changed);
        // One comparison serves both kinds of row: the hash must differ where changesHash is true
        // and must be equal where it is false.
        EXPECT_EQ(HashOf(*changed) != before, row.changesHash);
        EXPECT_EQ(HashOf(*reference), before) << "the other light is untouched";
    }
}

TEST_F(GILightTest, GraphicsSwitchesChangeEveryLightsHash)
{
    Light* point = NewLight(kLightPoint);
    Light* spot = NewLight(kLightSpot);
    GILightHashSettings linear;
    linear.lightsUseLinearIntensity = true;
    GILightHashSettings temperature;
    temperature.lightsUseColorTemperature = true;
    for (Light* light : {point, spot})
    {
        const Hash128 plain = HashOf(*light);
        EXPECT_NE(HashOf(*light, linear), plain);
        EXPECT_NE(HashOf(*light, temperature), plain);
        // Each switch needs its own place in the hash. If both merely marked the settings as
        // non-default, the two checks above would pass and this one would fail.
        EXPECT_NE(HashOf(*light, linear), HashOf(*light, temperature));
        // Taken after the calls with other settings, this also shows that those calls leave
        // nothing behind that alters a later plain hash.
        EXPECT_EQ(HashOf(*light), plain) << "repeatable";
    }
}

// The hash is the content's alone: the same scene built twice hashes the same (no addresses or
// instance IDs enter it).
TEST_F(GILightTest, EqualScenesHashEqual)
{
    // The lambda captures nothing and can still call NewLight because that is a static member of
    // the fixture. Made non-static, it would need this to be captured.
    auto build = []
    {
        Light* light = NewLight(kLightSpot, Vector3f(1.0f, 2.0f, 3.0f));
        light->SetColor(ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f));
        light->SetSpotAngle(50.0f);
        return light;
    };
    Light* first = build();
    Light* second = build();
    // This is the premise of the next check: the instance IDs really differ, so equal hashes show
    // that they are not hashed.
    EXPECT_NE(first->GetInstanceID(), second->GetInstanceID());
    // ComputeGILightHash is called directly here, whereas the tests above go through HashOf and so
    // check ComputeGILightGuid.
    EXPECT_EQ(ComputeGILightHash(*first, GILightHashSettings()), ComputeGILightHash(*second, GILightHashSettings()));
}

// The matrix hash as its definition gives it, from values quantised by hand.
TEST(GIMatrixHash, IsTheHashOfTheQuantisedColumns)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.m_Data[12] = 1.2344f;  // 1234.9 -> 1234
    m.m_Data[13] = -0.0016f; // -1.1 -> -1
    // The elements stand in the order of m_Data, so the translation takes indices 12 to 14. An
    // element of 1 gives 1000 + 0.5, cut to 1000. All 16 elements count, the constant last row
    // included.
    int32_t expected[16] = {1000, 0, 0, 0, 0, 1000, 0, 0, 0, 0, 1000, 0, 1234, -1, 0, 1000};
    // The hash runs over the 64 raw bytes of the array, so the order, number and width of the
    // integers all belong to the result.
    EXPECT_EQ(ComputeMatrixHash(m), ComputeHash128(expected, sizeof(expected)));
}

// Out-of-range and NaN elements saturate instead of an undefined conversion; values in range keep
// the plain truncation.
TEST(GIMatrixHash, QuantisationSaturates)
{
    struct Row
    {
        float value;
        int32_t expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The rule is value x 1000 + 0.5, cut toward zero. 2000000 gives 2000000000, which still fits
    // below 2147483647; 2200000 would give 2200000000 and is held at the limit. NaN has no side to
    // saturate to and becomes 0.
    const Row rows[] = {
        {0.0f, 0},
        {1.0f, 1000},
        {-1.0f, -999}, // -1000 + 0.5 truncates toward zero
        {0.0004f, 0},
        {2000000.0f, 2000000000},
        {2200000.0f, std::numeric_limits<int32_t>::max()},
        {-2200000.0f, std::numeric_limits<int32_t>::min()},
        {inf, std::numeric_limits<int32_t>::max()},
        {-inf, std::numeric_limits<int32_t>::min()},
        {nan, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(QuantizeForGIHash(row.value), row.expected) << row.value;
    // A light far out still hashes, and differently from one at the saturation limit's other side.
    Matrix4x4f far = Matrix4x4f::identity;
    // 1.0e30 is held at the largest int32 and -1.0e30 at the smallest, so the hashes differ. Two
    // positions beyond the same limit quantise alike and can no longer be told apart.
    far.m_Data[12] = 1.0e30f;
    Matrix4x4f nearer = far;
    nearer.m_Data[12] = -1.0e30f;
    EXPECT_NE(ComputeMatrixHash(far), ComputeMatrixHash(nearer));
}
} // namespace
