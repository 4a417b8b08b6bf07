// Line geometry: the vertex count and its agreement with the builder, the layout of several lines in
// one chunk, lines left out (too few points, too many vertices), the robust frame inverse, the
// bounds from the points in world and local space, and the render node with its payload.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/GfxDevice/CameraCulling.h"
#include "Runtime/Graphics/Lighting/Lines/LineBuilder.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodePreparation.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"
#include "Runtime/Graphics/Renderer/LineGeometry.h"
#include "Runtime/Graphics/Renderer/Tests/LineRendererTestSupport.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"

namespace
{
LineParameters Rounding(int corners, int caps, bool lit = false)
{
    LineParameters p;
    SetDefaultLineParameters(p);
    p.numCornerVertices = corners;
    p.numCapVertices = caps;
    p.generateLightingData = lit;
    return p;
}

void Prepare(std::initializer_list<LineRenderer*> lines, const Matrix4x4f& view = Matrix4x4f::identity)
{
    std::vector<ISceneRenderer*> renderers(lines.begin(), lines.end());
    CameraCullingParameters culling;
    LineRenderer::PrepareGeometryJobs(renderers.data(), int32_t(renderers.size()), culling, view);
}
} // namespace

TEST(LineGeometryTest, VertexCountFollowsPointsJointsAndCaps)
{
    const struct
    {
        int64_t points;
        bool loop;
        int corners, caps;
        int64_t expected;
    } cases[] = {
        {2, false, 0, 0, 4}, {3, true, 2, 5, 20}, {3, false, 1, 2, 24}, {3, false, -4, 0, 6},  {3, true, 0, 7, 8},
        {0, false, 3, 3, 0}, {1, true, 3, 3, 0},  {2, false, 0, 1, 16}, {2, true, 90, 0, 366}, // two points looped: two
                                                                                               // joints of 2 x 90
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.points << (c.loop ? " loop " : " open ") << c.corners << " " << c.caps);
        EXPECT_EQ(CalculateLineVertexCount(Rounding(c.corners, c.caps), c.points, c.loop), c.expected);
    }
    // Beyond 32 bits: nothing wraps.
    EXPECT_EQ(CalculateLineVertexCount(Rounding(90, 0), 100000000, false), 2 * 100000000LL + 180LL * 99999998);
}

// The builder writes exactly the counted vertices, never more, whatever the rounding (guard bytes
// behind the strip stay as they were). Random lines, corners and caps from 0 to 90.
TEST(LineGeometryTest, BuilderWritesExactlyTheCountedVertices)
{
    std::mt19937 random(66);
    std::uniform_real_distribution<float> coordinate(-5.0f, 5.0f);
    std::uniform_int_distribution<int> rounding(0, 90);
    std::uniform_int_distribution<int> pointCount(2, 9);
    const int kGuard = 64;
    for (int round = 0; round < 300; ++round)
    {
        const bool loop = round % 2 == 1;
        const bool lit = round % 3 == 0;
        const int corners = round < 8 ? (round < 4 ? 0 : 90) : rounding(random);
        const int caps = round < 8 ? (round % 4 < 2 ? 0 : 90) : rounding(random);
        LineParameters p = Rounding(corners, caps, lit);
        p.alignment = round % 5 == 0 ? kLineAlignLocal : kLineAlignView;
        p.textureMode = round % 4;
        p.widthMultiplier = 0.1f + float(round % 7);
        const int n = pointCount(random);
        std::vector<Vector3f> points;
        for (int i = 0; i < n; ++i)
            points.push_back(Vector3f(coordinate(random), coordinate(random), coordinate(random)));
        if (round % 11 == 0)
            points[1] = points[0]; // a repeated point
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << n << " points, corners " << corners << ", caps "
                                        << caps << (loop ? ", loop" : ""));
        const int64_t vertices = CalculateLineVertexCount(p, n, loop);
        const size_t stride = lit ? kLineLitVertexStride : kLineVertexStride;
        std::vector<uint8_t> buffer(size_t(vertices) * stride + kGuard, 0xA5);
        uint8_t* cursor = buffer.data();
        LineBuilder::BuildLine(cursor, p, Matrix4x4f::identity, Matrix4x4f::identity, points.data(), n + (loop ? 1 : 0),
                               loop);
        EXPECT_EQ(cursor - buffer.data(), ptrdiff_t(size_t(vertices) * stride));
        for (int g = 0; g < kGuard; ++g)
            ASSERT_EQ(buffer[size_t(vertices) * stride + size_t(g)], 0xA5) << "guard byte " << g;
    }
}

// Points that are not finite (a stored NaN, a script's infinity) still give exactly the counted
// vertices, through the rounded corners and caps too (the fuzzer's finding: a NaN turn angle).
TEST(LineGeometryTest, PointsThatAreNotFiniteStillGiveTheCountedVertices)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const Vector3f cases[][3] = {
        {{0, 0, 0}, {nan, 0, 0}, {1, 1, 0}},
        {{0, 0, 0}, {1, 0, 0}, {infinity, -infinity, 0}},
        {{nan, nan, nan}, {nan, nan, nan}, {nan, nan, nan}},
    };
    for (const auto& points : cases)
        for (bool loop : {false, true})
        {
            const LineParameters p = Rounding(5, 3);
            const int64_t vertices = CalculateLineVertexCount(p, 3, loop);
            std::vector<uint8_t> buffer(size_t(vertices) * kLineVertexStride + 16, 0xA5);
            uint8_t* cursor = buffer.data();
            LineBuilder::BuildLine(cursor, p, Matrix4x4f::identity, Matrix4x4f::identity, points, loop ? 4 : 3, loop);
            EXPECT_EQ(cursor - buffer.data(), ptrdiff_t(size_t(vertices) * kLineVertexStride));
            EXPECT_EQ(buffer[size_t(vertices) * kLineVertexStride], 0xA5);
        }
}

TEST(LineGeometryTest, RobustInverseFallsBackToThePseudoInverseAndToZero)
{
    // A regular frame: the ordinary inverse.
    Matrix4x4f regular;
    regular.SetTRS(Vector3f(1, 2, 3), Quaternionf::identity, Vector3f(2, 4, 0.5f));
    const Matrix4x4f inverse = InvertFrameRobust(regular);
    const Vector3f back = inverse.MultiplyPoint3(regular.MultiplyPoint3(Vector3f(0.3f, -0.7f, 2.0f)));
    EXPECT_NEAR(back.x, 0.3f, 1e-5f);
    EXPECT_NEAR(back.y, -0.7f, 1e-5f);
    EXPECT_NEAR(back.z, 2.0f, 1e-5f);

    // No y scale: the pseudo-inverse inverts x and z and drops y.
    Matrix4x4f flat = Matrix4x4f::identity;
    flat.SetScale(Vector3f(2.0f, 0.0f, 1.0f));
    flat.SetPosition(Vector3f(4.0f, 5.0f, 6.0f));
    const Matrix4x4f pseudo = InvertFrameRobust(flat);
    const float expected[3][3] = {{0.5f, 0, 0}, {0, 0, 0}, {0, 0, 1.0f}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(pseudo.Get(r, c), expected[r][c], 1e-5f) << r << ", " << c;
    EXPECT_NEAR(pseudo.Get(0, 3), -2.0f, 1e-5f);
    EXPECT_NEAR(pseudo.Get(1, 3), 0.0f, 1e-5f);
    EXPECT_NEAR(pseudo.Get(2, 3), -6.0f, 1e-5f);

    // All scales zero: the 3x3 part and the translation are zero.
    Matrix4x4f none = Matrix4x4f::identity;
    none.SetScale(Vector3f::zero);
    none.SetPosition(Vector3f(1, 1, 1));
    const Matrix4x4f zero = InvertFrameRobust(none);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(zero.Get(r, c), 0.0f) << r << ", " << c;
    EXPECT_EQ(zero.Get(3, 3), 1.0f);
}

TEST_F(LineRendererTest, LinesOfTwoStridesTakeAlignedOffsetsInOneChunk)
{
    LineRenderer* plain = NewLine();
    LineRenderer* lit = NewLine();
    const Vector3f three[3] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}};
    lit->SetPositions(three, 3);
    lit->EditParameters().generateLightingData = true;
    RendererUpdateManager::Get()->UpdateAll(*GetRendererRegistry());
    Prepare({plain, lit});
    device.EndDynamicGeometryChunk();
    // 4 vertices of 24 bytes end at 96, rounded up to a multiple of 52: 104; the 6 of 52 end at 416.
    EXPECT_EQ(plain->GetVertexByteOffset(), 0);
    EXPECT_EQ(lit->GetVertexByteOffset(), 104);
    EXPECT_FALSE(plain->GetChunkHasLightingData());
    EXPECT_TRUE(lit->GetChunkHasLightingData());
    const DynamicVBOChunkHandle& chunk = plain->GetChunk();
    ASSERT_NE(chunk.vertices, nullptr);
    EXPECT_EQ(chunk.id, lit->GetChunk().id);
    EXPECT_GE(uint64_t(chunk.stride) * chunk.maxVertices, 416u);

    // Each line's part is what the builder makes of it on its own, in world space.
    std::vector<uint8_t> expected(6 * kLineLitVertexStride);
    uint8_t* cursor = expected.data();
    LineBuilder::BuildLine(cursor, lit->GetParameters(), Matrix4x4f::identity, Matrix4x4f::identity, three, 3, false);
    const LineLitVertex* built = reinterpret_cast<const LineLitVertex*>(chunk.vertices + 104);
    const LineLitVertex* alone = reinterpret_cast<const LineLitVertex*>(expected.data());
    for (int i = 0; i < 6; ++i)
    {
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_FLOAT_EQ(built[i].position[k], alone[i].position[k]) << i;
            EXPECT_FLOAT_EQ(built[i].normal[k], alone[i].normal[k]) << i;
        }
        EXPECT_EQ(built[i].color.AsUInt32(), alone[i].color.AsUInt32()) << i;
        EXPECT_FLOAT_EQ(built[i].v, alone[i].v) << i;
    }
    DestroyLine(plain);
    DestroyLine(lit);
}

TEST_F(LineRendererTest, LinesWithoutTwoPointsGetNoJobAndNoNode)
{
    for (int32_t points : {0, 1})
    {
        SCOPED_TRACE(points);
        LineRenderer* line = NewLine();
        line->SetPositionCount(points);
        Prepare({line});
        EXPECT_EQ(line->GetChunk().id, 0u);
        RenderNodeQueue queue(kMemTempAlloc);
        EXPECT_EQ(line->AddAsRenderNode(queue, 0.0f), -1);
        EXPECT_EQ(queue.GetNodeCount(), 0);
        queue.Cleanup();
        DestroyLine(line);
    }
    EXPECT_TRUE(log.Messages().empty());
}

// Counts are 64-bit and a line whose vertices would reach past what a chunk's byte offsets can
// address is left out with a report; the other lines of the call are laid out as if it were not.
TEST_F(LineRendererTest, LinePastTheChunkLimitIsSkippedWithAnError)
{
    LineRenderer* huge = NewLine();
    huge->SetPositionCount(500000);
    huge->EditParameters().numCornerVertices = 90;
    ASSERT_GT(CalculateLineVertexCount(huge->GetParameters(), 500000, false) * kLineVertexStride, kLineChunkByteLimit);
    LineRenderer* small = NewLine();
    Prepare({huge, small});
    device.EndDynamicGeometryChunk();
    EXPECT_TRUE(log.Contains("do not fit in the dynamic vertex buffer")) << log.Console();
    EXPECT_EQ(huge->GetChunk().id, 0u);
    EXPECT_EQ(small->GetVertexByteOffset(), 0);
    EXPECT_NE(small->GetChunk().vertices, nullptr);
    DestroyLine(huge);
    DestroyLine(small);
}

TEST_F(LineRendererTest, WorldSpaceBoundsStayWhileTheTransformMovesAndLocalBoundsFollowIt)
{
    LineRenderer* line = NewLine(Vector3f(10, 0, 0));
    const Vector3f points[2] = {{-1, 0, 0}, {3, 2, 0}};
    line->SetPositions(points, 2);
    line->SetWidthMultiplier(0.5f);
    RendererRegistry& registry = *GetRendererRegistry();
    RendererUpdateManager& manager = *RendererUpdateManager::Get();
    manager.UpdateAll(registry);
    const BaseRendererData& data = line->GetRendererData();
    // Centre (1, 1, 0), half size (2, 1, 0) plus half the width on every axis.
    EXPECT_EQ(data.m_WorldBounds.GetCenter(), Vector3f(1, 1, 0));
    EXPECT_EQ(data.m_WorldBounds.GetExtent(), Vector3f(2.25f, 1.25f, 0.25f));
    EXPECT_EQ(registry.GetBounds()[line->GetSceneHandle()].GetCenter(), Vector3f(1, 1, 0));
    EXPECT_EQ(data.m_LocalBounds.GetCenter(), Vector3f(-9, 1, 0));

    TransformOf(*line)->SetPosition(Vector3f(0, 5, 0));
    manager.UpdateAll(registry);
    EXPECT_EQ(data.m_WorldBounds.GetCenter(), Vector3f(1, 1, 0));
    EXPECT_EQ(data.m_LocalBounds.GetCenter(), Vector3f(1, -4, 0));
    EXPECT_EQ(data.m_WorldMatrix.GetPosition(), Vector3f(0, 5, 0));

    // In the transform's space the points move with it.
    line->SetUseWorldSpace(false);
    manager.UpdateAll(registry);
    EXPECT_EQ(data.m_LocalBounds.GetCenter(), Vector3f(1, 1, 0));
    EXPECT_EQ(data.m_WorldBounds.GetCenter(), Vector3f(1, 6, 0));
    EXPECT_EQ(data.m_WorldBounds.GetExtent(), Vector3f(2.25f, 1.25f, 0.25f));
    DestroyLine(line);
}

TEST_F(LineRendererTest, LocalSpaceLineIsBuiltAtItsTransform)
{
    LineRenderer* line = NewLine(Vector3f(0, 3, 0));
    line->SetUseWorldSpace(false);
    const Vector3f points[2] = {{0, 0, 0}, {2, 0, 0}};
    line->SetPositions(points, 2);
    RendererUpdateManager::Get()->UpdateAll(*GetRendererRegistry());
    Prepare({line});
    device.EndDynamicGeometryChunk();
    ASSERT_NE(line->GetChunk().vertices, nullptr);
    const LineVertex* v = reinterpret_cast<const LineVertex*>(line->GetChunk().vertices + line->GetVertexByteOffset());
    // Facing a viewer along z, a width of 1: the first pair 0.5 above and below (0, 3).
    EXPECT_FLOAT_EQ(v[0].position[0], 0.0f);
    EXPECT_FLOAT_EQ(v[3].position[0], 2.0f);
    EXPECT_FLOAT_EQ(std::fabs(v[0].position[1] - 3.0f), 0.5f);
    EXPECT_FLOAT_EQ(v[0].position[1] + v[1].position[1], 6.0f);
    // The default gradient: opaque white.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(v[i].color.AsUInt32(), 0xFFFFFFFFu) << i;
    DestroyLine(line);
}

TEST_F(LineRendererTest, NodeCarriesThePreparedChunkAndBatchesOnlyWithItsLayout)
{
    const struct
    {
        bool lit;
        uint32_t key;
    } cases[] = {{false, 14u}, {true, 15u}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lit);
        LineRenderer* line = NewLine();
        line->SetPositionCount(3);
        line->EditParameters().generateLightingData = c.lit;
        line->EditParameters().numCapVertices = 2;
        Prepare({line});
        RenderNodeQueue queue(kMemTempAlloc);
        const int32_t index = line->AddAsRenderNode(queue, 0.0f);
        ASSERT_EQ(index, 0);
        const RenderNode& node = queue.GetNode(index);
        const LineRenderNodePayload& payload = *static_cast<const LineRenderNodePayload*>(node.m_CustomData);
        EXPECT_EQ(payload.chunk.id, line->GetChunk().id);
        EXPECT_EQ(payload.vertexByteOffset, 0);
        EXPECT_EQ(payload.hasLightingData, c.lit ? 1 : 0);
        EXPECT_EQ(payload.vertexCount, 6 + 16);
        EXPECT_EQ(node.m_BatchingKey[0], 1u);
        EXPECT_EQ(node.m_BatchingKey[1], c.key);
        EXPECT_NE(node.m_DrawCallback, nullptr);
        EXPECT_NE(node.m_BatchDrawCallback, nullptr);
        EXPECT_EQ(node.m_AlternativeDrawCallback, nullptr);
        // The count follows the line as it is now, the chunk as it was prepared.
        line->SetPositionCount(2);
        const int32_t second = line->AddAsRenderNode(queue, 0.0f);
        EXPECT_EQ(static_cast<const LineRenderNodePayload*>(queue.GetNode(second).m_CustomData)->vertexCount, 4 + 16);
        device.EndDynamicGeometryChunk();
        queue.Cleanup();
        DestroyLine(line);
    }
}

TEST_F(LineRendererTest, RegistersItsTypeCallbacksAndLeavesThemAtCleanUp)
{
    CallbackArrayBase& visibility = GetGlobalCallbackRegistry().rendererVisibility[kRendererTypeLine];
    EXPECT_TRUE(GetGlobalCallbackRegistry().rendererVisibility[kRendererTypeLine].IsRegistered(
        &LineRenderer::PrepareGeometryJobs));
    EXPECT_EQ(visibility.GetNumRegistered(), 1u);
    EXPECT_EQ(GetRenderNodeCallbacks(kRendererTypeLine).jobExtractor, &LineRenderer::PrepareRenderNodesChecked);
    EXPECT_EQ(RendererUpdateManager::Get()->GetEntry(kRendererTypeLine).update, &LineRenderer::UpdateTransformInfos);
}
