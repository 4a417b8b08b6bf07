// Ribbon geometry: vertex counts against the renderers' count, texture coordinates, degenerate input,
// the end geometry of a straight line, and the vector path against the scalar reference.
#include "Runtime/Graphics/Lighting/Lines/LineBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr uint8_t kGuard = 0xCD;
constexpr size_t kGuardBytes = 64;

LineParameters MakeParameters(int corners, int caps, int textureMode, bool lit = false)
{
    LineParameters parameters;
    parameters.widthMultiplier = 1.0f;
    parameters.widthCurve.AddKey(AnimationCurve::Keyframe(0.0f, 1.0f));
    parameters.widthCurve.AddKey(AnimationCurve::Keyframe(1.0f, 1.0f));
    parameters.numCornerVertices = corners;
    parameters.numCapVertices = caps;
    parameters.textureMode = textureMode;
    parameters.generateLightingData = lit;
    return parameters;
}

// Builds into a buffer with guard bytes after the expected vertices; returns the number written.
struct Built
{
    std::vector<uint8_t> bytes;
    size_t written = 0;
    bool guardIntact = true;
};

Built Build(const LineParameters& parameters, const std::vector<Vector3f>& points, bool loop, bool scalar = false)
{
    const size_t stride = parameters.generateLightingData ? sizeof(LineLitVertex) : sizeof(LineVertex);
    const int expected = LineBuilder::CountVertices(parameters, int(points.size()), loop);
    Built built;
    built.bytes.assign(expected * stride + kGuardBytes, kGuard);
    uint8_t* cursor = built.bytes.data();
    const Matrix4x4f identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    if (scalar)
        LineBuilder::BuildLineScalar(cursor, parameters, identity, identity, points.data(), int(points.size()), loop);
    else
        LineBuilder::BuildLine(cursor, parameters, identity, identity, points.data(), int(points.size()), loop);
    built.written = size_t(cursor - built.bytes.data()) / stride;
    for (size_t i = expected * stride; i < built.bytes.size(); ++i)
        built.guardIntact = built.guardIntact && built.bytes[i] == kGuard;
    return built;
}

LineVertex PlainVertex(const Built& built, size_t index)
{
    LineVertex vertex;
    std::memcpy(&vertex, built.bytes.data() + index * sizeof(LineVertex), sizeof(vertex));
    return vertex;
}

std::vector<Vector3f> Polyline(int count, float z = 5.0f)
{
    std::vector<Vector3f> points;
    for (int i = 0; i < count; ++i)
        points.push_back(Vector3f(float(i), (i % 2) ? 1.0f : 0.0f, z));
    return points;
}

struct CountCase
{
    int points;
    int corners;
    int caps;
    bool loop;
    int vertices;
};

// Expected counts: a pair per point, a corner's k extra pairs at each inner point, k + 2 cap steps of
// two vertices at each end of an open line.
const CountCase kCountCases[] = {
    {3, 0, 0, false, 6}, {3, 2, 0, false, 10}, {3, 0, 1, false, 18}, {2, 0, 0, false, 4}, {5, 1, 3, false, 36},
    {4, 0, 0, true, 8},  {4, 2, 0, true, 20},  {4, 0, 3, true, 8},   {2, 5, 0, false, 4}, {3, -1, -4, false, 6},
};
} // namespace

TEST(LineBuilderTest, WritesExactlyTheCountedVertices)
{
    for (const CountCase& c : kCountCases)
    {
        SCOPED_TRACE(::testing::Message()
                     << c.points << " points, " << c.corners << " corners, " << c.caps << " caps, loop " << c.loop);
        const LineParameters parameters = MakeParameters(c.corners, c.caps, kLineTextureStretch);
        EXPECT_EQ(LineBuilder::CountVertices(parameters, c.points, c.loop), c.vertices);
        const Built built = Build(parameters, Polyline(c.points), c.loop);
        EXPECT_EQ(built.written, size_t(c.vertices));
        EXPECT_TRUE(built.guardIntact);
    }
}

// Random lines, open and looping, with and without corners: the count the renderer sizes its buffer
// with must be exactly what is written, including a loop's closing point.
TEST(LineBuilderTest, RandomLinesStayInsideTheCountedBuffer)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-3.0f, 3.0f);
    for (int round = 0; round < 200; ++round)
    {
        const int count = 2 + int(random() % 9);
        std::vector<Vector3f> points;
        for (int i = 0; i < count; ++i)
            points.push_back(Vector3f(coordinate(random), coordinate(random), coordinate(random)));
        const bool loop = (round & 1) != 0;
        LineParameters parameters =
            MakeParameters(int(random() % 4), int(random() % 4), int(random() % 4), (round & 2) != 0);
        parameters.alignment = (round & 4) ? kLineAlignLocal : kLineAlignView;
        const Built built = Build(parameters, points, loop);
        EXPECT_EQ(built.written, size_t(LineBuilder::CountVertices(parameters, count, loop))) << "round " << round;
        EXPECT_TRUE(built.guardIntact) << "round " << round;
    }
}

TEST(LineBuilderTest, PointIndexModeGivesTheIndexAsU)
{
    const Built built = Build(MakeParameters(0, 0, kLineTextureRepeatPerSegment), Polyline(5), false);
    ASSERT_EQ(built.written, 10u);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ(PlainVertex(built, 2 * i).u, float(i));
        EXPECT_FLOAT_EQ(PlainVertex(built, 2 * i + 1).u, float(i));
    }
}

TEST(LineBuilderTest, TwoEqualPointsStretchWithoutDividingByZero)
{
    const Built built = Build(MakeParameters(0, 0, kLineTextureStretch), {Vector3f(1, 2, 5), Vector3f(1, 2, 5)}, false);
    ASSERT_EQ(built.written, 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        const LineVertex v = PlainVertex(built, i);
        EXPECT_EQ(v.u, 0.0f);
        for (float f : v.position)
            EXPECT_TRUE(std::isfinite(f));
    }
    // The degenerate segment falls back to (1, 0, 0): the ribbon still has its full width.
    const LineVertex a = PlainVertex(built, 0);
    const LineVertex b = PlainVertex(built, 1);
    EXPECT_NEAR(std::hypot(a.position[0] - b.position[0], a.position[1] - b.position[1]), 1.0f, 1e-5f);
}

TEST(LineBuilderTest, ZeroWidthMultiplierWritesNoNaN)
{
    for (bool loop : {false, true})
    {
        LineParameters parameters = MakeParameters(3, 2, kLineTextureStretch, true);
        parameters.widthMultiplier = 0.0f;
        std::vector<Vector3f> points = Polyline(6);
        points[3] = points[2]; // a degenerate segment as well
        const Built built = Build(parameters, points, loop);
        const size_t floats = built.written * sizeof(LineLitVertex) / sizeof(float);
        for (size_t i = 0; i < floats; ++i)
        {
            if (i % 13 == 6) // the packed colour
                continue;
            float value;
            std::memcpy(&value, built.bytes.data() + i * sizeof(float), sizeof(value));
            EXPECT_FALSE(std::isnan(value)) << "float " << i << (loop ? " (loop)" : "");
        }
    }
}

// A straight line along x in front of the eye: the side is the cross of the backward segment with the
// point's position, (0, 5, -0.01) -> (0, 1); the first vertex of a pair lies away from it with v = 1.
TEST(LineBuilderTest, StraightLineEndsFollowTheSideVector)
{
    LineParameters parameters = MakeParameters(0, 0, kLineTextureStretch, true);
    parameters.widthMultiplier = 2.0f;
    const std::vector<Vector3f> points = {Vector3f(0, 0, 5), Vector3f(4, 0, 5)};
    const Built built = Build(parameters, points, false);
    ASSERT_EQ(built.written, 4u);
    LineLitVertex v[4];
    std::memcpy(v, built.bytes.data(), sizeof(v));
    const float expected[4][3] = {{0, -1, 5}, {0, 1, 5}, {4, -1, 5}, {4, 1, 5}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(v[i].position[axis], expected[i][axis], 1e-5f);
        EXPECT_EQ(v[i].v, (i % 2) ? 0.0f : 1.0f);
        EXPECT_EQ(v[i].normal[2], 1.0f);
        // Tangent: x axis * side.y + y axis * side.x with side (0, 1).
        EXPECT_NEAR(v[i].tangent[0], 1.0f, 1e-5f);
        EXPECT_NEAR(v[i].tangent[1], 0.0f, 1e-5f);
        EXPECT_EQ(v[i].tangent[3], 1.0f);
        EXPECT_EQ(v[i].u, (i < 2) ? 0.0f : 1.0f);
    }
}

TEST(LineBuilderTest, CapsFanAroundTheEnds)
{
    const Built built = Build(MakeParameters(0, 1, kLineTextureStretch), {Vector3f(0, 0, 5), Vector3f(4, 0, 5)}, false);
    ASSERT_EQ(built.written, 16u);
    int centres = 0;
    for (size_t i = 0; i < built.written; ++i)
    {
        const LineVertex v = PlainVertex(built, i);
        const float dx = v.position[0] < 2.0f ? v.position[0] : v.position[0] - 4.0f;
        const float distance = std::hypot(dx, v.position[1]);
        if (distance < 1e-6f)
        {
            ++centres;
            EXPECT_EQ(v.v, 0.5f);
        }
        else
        {
            // Pair and rim vertices lie on the half-width circle around their end.
            EXPECT_NEAR(distance, 0.5f, 1e-5f) << "vertex " << i;
        }
    }
    // Three steps per cap, one centre each.
    EXPECT_EQ(centres, 6);
    // The start cap comes before the first pair, the end cap after the last.
    EXPECT_EQ(PlainVertex(built, 0).position[0] < 2.0f, true);
    EXPECT_EQ(PlainVertex(built, 15).position[0] > 2.0f, true);
}

TEST(LineBuilderTest, EvaluateColorRoundsChannels)
{
    Gradient gradient;
    const GradientColorKey keys[2] = {{ColorRGBA(0, 0, 0, 1), 0.0f}, {ColorRGBA(1, 1, 1, 1), 1.0f}};
    gradient.SetColorKeys(keys, 2);
    // 0.5 * 255 + 0.5 = 128.0 truncated; out-of-range parameters clamp to the end keys.
    EXPECT_EQ(LineBuilder::EvaluateColor32(gradient, 0.5f).r, 128);
    EXPECT_EQ(LineBuilder::EvaluateColor32(gradient, -3.0f).g, 0);
    EXPECT_EQ(LineBuilder::EvaluateColor32(gradient, 7.0f).b, 255);
}

// No published vertices exist for curved lines: the vector path is held to the scalar reference.
TEST(LineBuilderTest, VectorPathMatchesScalarReference)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-3.0f, 3.0f);
    for (int round = 0; round < 100; ++round)
    {
        // A loop of two positions doubles back on itself: a half turn may bend either way within rounding,
        // so the comparison leaves it to the count tests.
        const bool loop = (round & 1) != 0;
        std::vector<Vector3f> points;
        const int count = (loop ? 4 : 2) + int(random() % 8);
        for (int i = 0; i < count; ++i)
            points.push_back(Vector3f(coordinate(random), coordinate(random), 4.0f + coordinate(random)));
        LineParameters parameters = MakeParameters(2, 2, int(random() % 4), true);
        parameters.widthMultiplier = 0.3f;
        const Built fast = Build(parameters, points, loop, false);
        const Built reference = Build(parameters, points, loop, true);
        ASSERT_EQ(fast.written, reference.written);
        for (size_t v = 0; v < fast.written; ++v)
        {
            LineLitVertex a, b;
            std::memcpy(&a, fast.bytes.data() + v * sizeof(a), sizeof(a));
            std::memcpy(&b, reference.bytes.data() + v * sizeof(b), sizeof(b));
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(a.position[axis], b.position[axis], 2e-4f) << "round " << round << " vertex " << v;
            EXPECT_NEAR(a.u, b.u, 1e-4f);
            EXPECT_EQ(a.v, b.v);
        }
    }
}
