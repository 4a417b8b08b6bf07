// Easing, percent rounding, preset cuts and typed XML attribute reads.
#include <gtest/gtest.h>

#include "Game/Scripts/Common/BoxHelpers.h"
#include "Game/Scripts/Common/Easing.h"
#include "Game/Scripts/Common/PercentRounding.h"
#include "Game/Scripts/Common/PresetCut.h"
#include "Game/Scripts/Common/TextUtil.h"
#include "Game/Scripts/Common/XmlUtil.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromStrings.h"

TEST(EasingTest, Modes)
{
    // Modes 0 and 1 hold t within 0 to 1: -1 gives the start, 1.5 the end. Mode 2 goes there and
    // back, reaching b at t = 0.5 and a again at 1, so 0.25 and 0.75 both give 5.
    struct Case
    {
        int32_t mode;
        float a, b, t, value;
    } cases[] = {
        {0, 0, 10, 0.25f, 2.5f}, {0, 0, 10, -1, 0},    {1, 0, 1, 1.5f, 1}, {1, 0, 10, 0.5f, 5},
        {2, 0, 10, 0.25f, 5},    {2, 0, 10, 0.5f, 10}, {2, 0, 10, 1, 0},   {2, 0, 10, 0.75f, 5},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Easing::Evaluate(c.mode, c.a, c.b, c.t), c.value) << c.mode << " at " << c.t;
    // The modes end at 2; a number past either end raises instead of falling back to a default.
    EXPECT_EQ(CatchRaised([] { Easing::Evaluate(3, 0, 1, 0.5f); }).className, "GameException");
    EXPECT_EQ(CatchRaised([] { Easing::EvaluateVector2(-1, {0, 0}, {1, 1}, 0.5f); }).className, "GameException");
}

TEST(EasingTest, VectorForms)
{
    // Each component is eased by itself: mode 2 at 0.25 is halfway out, so 10 gives 5 and 30 gives
    // 15.
    const OrvixEngine::Vector3 v = Easing::EvaluateVector3(2, {0, 0, 0}, {10, 20, 30}, 0.25f);
    EXPECT_FLOAT_EQ(v.x, 5);
    EXPECT_FLOAT_EQ(v.z, 15);
    // t = 2 is clamped here too and yields the end point.
    const OrvixEngine::Vector2 w = Easing::EvaluateVector2(0, {0, 0}, {4, 8}, 2.0f);
    EXPECT_FLOAT_EQ(w.x, 4);
    EXPECT_FLOAT_EQ(w.y, 8);
}

TEST(PercentRoundingTest, DownToFiveUnlessFourAbove)
{
    // 39 is four above 35 and goes up to 40; 38 is three above and drops to 35. 8.9 counts as 9,
    // four above 5, and gives 10.
    struct Case
    {
        float x;
        int32_t percent;
    } cases[] = {{0.39f, 40}, {0.38f, 35}, {0.04f, 5}, {0.089f, 10}, {0.99f, 100}, {0.0f, 0}, {0.33f, 30}};
    for (const Case& c : cases)
        EXPECT_EQ(PercentRounding::RoundToFive(c.x), c.percent) << c.x;
}

TEST(PresetCutTest, EqualityIsEndByEnd)
{
    const PresetCut cut{{0, 0}, {1, 1}};
    EXPECT_TRUE(PresetCut::Equals(cut, PresetCut{{0, 0}, {1, 1}}));
    // The same segment with its ends swapped is a different cut.
    EXPECT_FALSE(PresetCut::Equals(cut, PresetCut{{1, 1}, {0, 0}}));
    // (2, 2) lies on the cut's line but past its end, so the answer stops at (1, 1).
    const Vector2 closest = cut.ClosestPoint({2, 2});
    EXPECT_FLOAT_EQ(closest.x, 1);
    EXPECT_FLOAT_EQ(closest.y, 1);
}

TEST(XmlUtilTest, DefaultsForAbsentAttributesOnly)
{
    KestromXmlDocument document;
    document.LoadXml(KestromStringFromUTF8("<a i=\"7\" f=\"1.5\" b=\"true\" s=\"text\" bad=\"x\"/>"));
    const KestromXmlNode a = document.SelectSingleNode("/a");
    EXPECT_EQ(XmlUtil::GetInt(a, "i", 0), 7);
    EXPECT_EQ(XmlUtil::GetInt(a, "none", 3), 3);
    EXPECT_EQ(XmlUtil::GetFloat(a, "f", 0), 1.5f);
    EXPECT_TRUE(XmlUtil::GetBool(a, "b", false));
    EXPECT_EQ(KestromStringToUTF8(XmlUtil::GetString(a, "s", nullptr)), "text");
    EXPECT_EQ(XmlUtil::GetString(a, "none", nullptr), nullptr);
    // The default stands in for a missing attribute only; one that is present but unreadable
    // raises.
    EXPECT_EQ(CatchRaised([&] { XmlUtil::GetInt(a, "bad", 0); }).className, "FormatException");
}

TEST(BoxHelpersTest, CornersRunClockwiseFromBottomLeft)
{
    // Centre (3, 2, 7) and full size (4, 2, 6), so the half sizes are 2 and 1. Centred corners run
    // from (3 - 2, 2 - 1) = (1, 1) to (5, 3); the others lie around the origin.
    const OrvixEngine::Bounds box = OrvixEngine::Bounds::Make({3, 2, 7}, {4, 2, 6});
    struct Case
    {
        bool centred;
        float corners[4][2];
    } cases[] = {
        {true, {{1, 1}, {1, 3}, {5, 3}, {5, 1}}},
        {false, {{-2, -1}, {-2, 1}, {2, 1}, {2, -1}}},
    };
    for (const Case& c : cases)
    {
        const auto flat = BoxHelpers::Corners2(box, c.centred);
        const auto solid = BoxHelpers::Corners3(box, c.centred);
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(flat[i].x, c.corners[i][0]) << c.centred << " corner " << i;
            EXPECT_EQ(flat[i].y, c.corners[i][1]) << c.centred << " corner " << i;
            EXPECT_EQ(solid[i].x, c.corners[i][0]);
            EXPECT_EQ(solid[i].y, c.corners[i][1]);
            // The solid corners are flat as well: z is 0 whatever the depth of the box.
            EXPECT_EQ(solid[i].z, 0.0f);
        }
    }
}

TEST(TextUtilTest, OnlyTheEmptyTextIsReplaced)
{
    EXPECT_EQ(KestromStringToUTF8(TextUtil::EmptyToDefault(KestromStringFromUTF8(""))), TextUtil::kDefaultText);
    KestromString* word = KestromStringFromUTF8("word");
    // Compares pointers: other text comes back as the same object, and null stays null rather than
    // becoming the default.
    EXPECT_EQ(TextUtil::EmptyToDefault(word), word);
    EXPECT_EQ(TextUtil::EmptyToDefault(nullptr), nullptr);
}
