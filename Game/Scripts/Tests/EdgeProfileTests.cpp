// The edge-profile table's periodic points, the profile laid along edges, and guide edges.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/Scripts/Geometry/EdgeProfileBuilder.h"
#include "Game/Scripts/Geometry/GuideEdge.h"
#include "Game/Scripts/Geometry/ProfileTable.h"
#include "Game/Scripts/Tests/GameWorld.h"
#include "Game/Scripts/Tests/ResourceStandIn.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
const char* const kProfiles = R"(<profiles>
  <profile id="peak"><point x="0" y="0"/><point x="1" y="2"/><point x="2" y="0"/></profile>
  <profile id="wave"><point x="0" y="0"/><point x="1" y="0.5"/><point x="2" y="0"/><point x="3" y="0.5"/></profile>
  <profile id="dot"><point x="0" y="1"/></profile>
  <profile id="flat"><point x="0" y="0"/><point x="1" y="0"/></profile>
</profiles>)";

ProfileTable Loaded(const char* xml)
{
    ProfileTable table;
    table.LoadFromText(KestromStringFromUTF8(xml));
    return table;
}

void ExpectPoint(Vector2 actual, float x, float y)
{
    EXPECT_NEAR(actual.x, x, 1e-5) << "x of (" << x << ", " << y << ")";
    EXPECT_NEAR(actual.y, y, 1e-5) << "y of (" << x << ", " << y << ")";
}
} // namespace

TEST(ProfileTableTest, IndicesContinueThePeriodically)
{
    const ProfileTable table = Loaded(kProfiles);
    const float expected[][2] = {{0, 0}, {1, 2}, {2, 0}, {3, 2}, {4, 0}, {5, 2}};
    for (int32_t i = 0; i < 6; ++i)
        ExpectPoint(table.GetPoint("peak", i), expected[i][0], expected[i][1]);
    ExpectPoint(table.GetPoint("dot", 0), 0, 1);
    EXPECT_NE(CatchRaised([&] { table.GetPoint("dot", 1); }).className, "");
    EXPECT_EQ(CatchRaised([&] { table.GetPoint("none", 0); }).className, "Exception");
}

TEST(ProfileTableTest, DocumentFaults)
{
    EXPECT_EQ(CatchRaised([] { Loaded("<profiles><profile id=\"a\"/><profile id=\"a\"/></profiles>"); }).className,
              "Exception");
    EXPECT_EQ(
        CatchRaised([] { Loaded("<profiles><profile id=\"a\"><point x=\"1\"/></profile></profiles>"); }).className,
        "NullReferenceException");
    EXPECT_EQ(CatchRaised([] { Loaded("<profiles><profile id=\"a\"><point x=\"q\" y=\"1\"/></profile></profiles>"); })
                  .className,
              "FormatException");
    ExpectPoint(Loaded("<profiles><profile id=\"a\"><point x=\"\" y=\"1\"/></profile></profiles>").GetPoint("a", 0), 0,
                1);
}

// The resources hand out engine text assets, which live in the engine's world.
class ProfileTableLoadTest : public GameWorld
{
};

TEST_F(ProfileTableLoadTest, TheInstanceLoadsThroughTheResources)
{
    ResourceStandIn resources;
    ProfileTable::ClearInstance();
    EXPECT_EQ(CatchRaised([] { ProfileTable::get_Instance(); }).className, "FileNotFoundException");
    resources.Put(ProfileTable::kResourcePath, kProfiles);
    ExpectPoint(ProfileTable::get_Instance().GetPoint("peak", 3), 3, 2);
    ProfileTable::ClearInstance();
}

TEST(EdgeProfileBuilderTest, TheLastPointMovesBackOntoTheEdge)
{
    const ProfileTable table = Loaded(kProfiles);
    const EdgeProfileBuilder builder(table);
    std::vector<Vector3> segment;
    EXPECT_EQ(builder.LayEdge("wave", 0, segment, {0, 0}, {2.5f, 0}), 4);
    const float expected[][2] = {{0, 0}, {1, 0.5f}, {2, 0}, {2.5f, 0.25f}};
    ASSERT_EQ(segment.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        ExpectPoint({segment[i].x, segment[i].y}, expected[i][0], expected[i][1]);
}

// Profiles that never carry an edge to its end: laying them raises instead of sampling for ever. The
// last point at x 0; a first point beyond float range (found by the fuzzer: it hung); a period so
// small beside the edge that it would take millions of points.
TEST(EdgeProfileBuilderTest, AProfileThatDoesNotAdvanceIsRefused)
{
    const struct
    {
        const char* points;
        float edge;
    } cases[] = {
        {"<point x=\"0\" y=\"0\"/><point x=\"1\" y=\"1\"/><point x=\"0\" y=\"0\"/>", 3.0f},
        {"<point x=\"8888888888888888888888888888888888888888888\" y=\"0\"/><point x=\"1\" y=\"0.5\"/>", 1.0f},
        {"<point x=\"0\" y=\"0\"/><point x=\"0.000001\" y=\"0\"/>", 1.0f},
    };
    for (const auto& c : cases)
    {
        const ProfileTable table =
            Loaded(("<profiles><profile id=\"back\">" + std::string(c.points) + "</profile></profiles>").c_str());
        const EdgeProfileBuilder builder(table);
        std::vector<Vector3> segment;
        EXPECT_EQ(CatchRaised(
                      [&] {
                          builder.LayEdge("back", 0, segment, {0, 0}, {c.edge, 0});
                      })
                      .className,
                  "GameException")
            << c.points;
    }
}

TEST(EdgeProfileBuilderTest, EdgesTurnThePattern)
{
    const ProfileTable table = Loaded(kProfiles);
    const EdgeProfileBuilder builder(table);
    struct Case
    {
        Vector2 end;
        float x, y;
    } cases[] = {
        // Along -y the pattern turns by 270 degrees: its +y side faces +x.
        {{0, -2}, 2, -1},
        {{2, 0}, 1, 2},
        {{0, 2}, -2, 1},
    };
    for (const Case& c : cases)
    {
        std::vector<Vector3> segment;
        builder.LayEdge("peak", 0, segment, {0, 0}, c.end);
        ASSERT_EQ(segment.size(), 3u);
        ExpectPoint({segment[1].x, segment[1].y}, c.x, c.y);
        ExpectPoint({segment[2].x, segment[2].y}, c.end.x, c.end.y);
    }
}

// The closing edge's end replaces the first point, so the outline starts where it ends, and every
// edge starts exactly where the last ended.
TEST(EdgeProfileBuilderTest, DecorateJoinsAndClosesExactly)
{
    const ProfileTable table = Loaded(kProfiles);
    const EdgeProfileBuilder builder(table);
    const Outline square = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    const Outline decorated = builder.Decorate(square, "flat", 0);
    // Three points an edge, the joins shared.
    ASSERT_EQ(decorated.size(), 12u);
    EXPECT_EQ(decorated.front().x, decorated.back().x);
    EXPECT_EQ(decorated.front().y, decorated.back().y);
    for (size_t edge = 1; edge < 4; ++edge)
    {
        EXPECT_EQ(decorated[3 * edge].x, decorated[3 * edge - 1].x);
        EXPECT_EQ(decorated[3 * edge].y, decorated[3 * edge - 1].y);
    }
    ExpectPoint(decorated[1], 0, 1);
    ExpectPoint(decorated[4], 1, 2);
}

TEST(GuideEdgeTest, MatchesEitherDirectionWithinTolerance)
{
    const GuideEdge edge(0, 0, 2, 1);
    EXPECT_TRUE(edge.Matches({0, 0}, {2, 1}));
    EXPECT_TRUE(edge.Matches({2, 1}, {0, 0}));
    EXPECT_TRUE(edge.Matches({0.0009f, 0}, {2, 1}));
    EXPECT_FALSE(edge.Matches({0.002f, 0}, {2, 1}));
    EXPECT_FALSE(edge.Matches({2, 1}, {0, 0.002f}));
}

TEST(GuideEdgeTest, SnapPoints)
{
    GuideEdge edge(0, 0, 4, 0);
    EXPECT_FALSE(edge.HasSnapPoints());
    edge.SortSnapPoints();
    for (float x : {3.0f, 1.0f, 2.0f})
        edge.AddSnapPoint({x, 0});
    ASSERT_TRUE(edge.HasSnapPoints());
    ExpectPoint(edge.NearestSnapPoint({1.2f, 0.5f}), 1, 0);
    // Collinear points about their mean: the angle sort runs them from -x to +x along y = 0.
    edge.SortSnapPoints();
    ExpectPoint(edge.get_SnapPoints()[0], 1, 0);
    ExpectPoint(edge.get_SnapPoints()[2], 3, 0);
}
