// The solver's light set (what leaves and what comes when the collected lights change) and the kit's
// record of one light: kinds, angles, colours by the intensity switch, and the lights not sent.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Math/ColorUtility.h"
#include "Runtime/GI/Inputs/GILightSet.h"
#include "Runtime/GI/Inputs/Tests/GILightTestSupport.h"

namespace
{
// Only the first word of the hash is set, so the small numbers used in the test also give the
// order of the entries.
GILightEntry Entry(uint64_t hash, int32_t id)
{
    return GILightEntry{Hash128(hash, 0), id};
}

// The calls build on one another: each Update compares the new list with the entries kept from the
// previous one, so the steps cannot be reordered.
TEST(GILightSet, ReportsWhatLeftAndWhatCame)
{
    GILightSet set;
    std::vector<Hash128> removed;
    std::vector<GILightEntry> added;
    EXPECT_FALSE(set.Update({}, removed, added)) << "empty to empty";
    EXPECT_TRUE(set.Update({Entry(3, 30), Entry(1, 10), Entry(2, 20)}, removed, added));
    EXPECT_TRUE(removed.empty());
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added[0].instanceID, 10) << "in hash order";

    // The lists are emptied here but not between the next two updates. The exact contents expected
    // after the last one therefore also show that an unchanged update leaves nothing in them.
    removed.clear();
    added.clear();
    EXPECT_FALSE(set.Update({Entry(2, 20), Entry(3, 30), Entry(1, 10)}, removed, added)) << "same lights, other order";

    // Light 20 changed (new hash 4), light 30 went.
    EXPECT_TRUE(set.Update({Entry(1, 10), Entry(4, 20)}, removed, added));
    // An entry is known by its hash, not by its instance ID. Light 20 therefore appears twice: its
    // old hash 2 leaves and its new hash 4 comes.
    EXPECT_EQ(removed, (std::vector<Hash128>{Hash128(2, 0), Hash128(3, 0)}));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].instanceID, 20);
    EXPECT_EQ(set.GetEntries().size(), 2u);
}

using GILightRecordTest = GILightWorldTest;

TEST_F(GILightRecordTest, KindsAndAnglesOfTheKitsRecord)
{
    Light* spot = NewLight(kLightSpot, Vector3f(1.0f, 2.0f, 3.0f));
    spot->SetSpotAngle(90.0f);
    spot->SetRange(7.0f);
    // The record is built from the shared light data and not from the transform, so that data is
    // brought up to date before it is read.
    spot->EnsureTransformUpToDate();
    Enlighten::LightRecord record;
    ASSERT_TRUE(BuildGILightRecord(spot->GetSharedLightData(), false, record));
    EXPECT_EQ(record.type, Enlighten::kLightSpot);
    // The cone angle is the full angle in radians, not the half angle: 90 degrees is pi / 2.
    EXPECT_FLOAT_EQ(record.coneAngle, 1.5707964f);
    // 2 atan(tan(45 degrees) x 0.71875)
    EXPECT_FLOAT_EQ(record.innerConeAngle, 2.0f * std::atan(0.71875f));
    EXPECT_FLOAT_EQ(record.range, 7.0f);
    EXPECT_FLOAT_EQ(record.position[0], 1.0f);
    EXPECT_FLOAT_EQ(record.position[2], 3.0f);
    EXPECT_FLOAT_EQ(record.direction[2], 1.0f) << "the forward axis of an unrotated light";

    Enlighten::LightRecord point;
    ASSERT_TRUE(BuildGILightRecord(NewLight(kLightPoint)->GetSharedLightData(), false, point));
    EXPECT_EQ(point.type, Enlighten::kLightPoint);
    Enlighten::LightRecord directional;
    ASSERT_TRUE(BuildGILightRecord(NewLight(kLightDirectional)->GetSharedLightData(), false, directional));
    EXPECT_EQ(directional.type, Enlighten::kLightDirectional);

    // The record is passed only because the call needs one. For a light that is not sent, the
    // return value is all that counts, and the contents are not checked.
    Enlighten::LightRecord none;
    EXPECT_FALSE(BuildGILightRecord(NewLight(kLightArea)->GetSharedLightData(), false, none));
    Light* noBounce = NewLight(kLightPoint);
    noBounce->SetBounceIntensity(0.0f);
    EXPECT_FALSE(BuildGILightRecord(noBounce->GetSharedLightData(), false, none));
}

TEST_F(GILightRecordTest, ColourByTheIntensitySwitch)
{
    Light* light = NewLight(kLightPoint);
    light->SetColor(ColorRGBA(1.0f, 0.5f, 0.25f, 0.5f));
    light->SetIntensity(2.0f);
    // Intensity 2 and bounce 0.5 multiply to 1, so the channels reach the gamma conversion as the
    // light's own 1, 0.5 and 0.25.
    light->SetBounceIntensity(0.5f);
    Enlighten::LightRecord record;
    ASSERT_TRUE(BuildGILightRecord(light->GetSharedLightData(), false, record));
    // Intensity x channel x bounce, then gamma to linear: 1 stays 1, 0.5 and 0.25 by the sRGB curve.
    EXPECT_FLOAT_EQ(record.colour[0], 1.0f);
    EXPECT_FLOAT_EQ(record.colour[1], GammaToLinearSpaceForDecode(0.5f));
    EXPECT_FLOAT_EQ(record.colour[2], GammaToLinearSpaceForDecode(0.25f));
    EXPECT_FLOAT_EQ(record.colour[3], 0.5f) << "alpha is not converted";
    // Above 1 the plain 2.2 power.
    light->SetIntensity(4.0f);
    ASSERT_TRUE(BuildGILightRecord(light->GetSharedLightData(), false, record));
    // Intensity 4 x channel 1 x bounce 0.5 = 2, which lies above the range of the sRGB curve.
    EXPECT_FLOAT_EQ(record.colour[0], std::pow(2.0f, 2.2f));

    // With the switch on, the colour comes from m_FinalColor, which is already linear. Only the
    // bounce is multiplied in, and no gamma conversion follows.
    ASSERT_TRUE(BuildGILightRecord(light->GetSharedLightData(), true, record));
    const ColorRGBA& final = light->GetSharedLightData().m_FinalColor;
    EXPECT_FLOAT_EQ(record.colour[0], final.r * 0.5f) << "the final linear colour times the bounce";
    EXPECT_FLOAT_EQ(record.colour[2], final.b * 0.5f);
}
} // namespace
