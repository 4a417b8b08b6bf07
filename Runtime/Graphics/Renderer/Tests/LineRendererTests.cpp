// The line renderer component: a new line's state, the point setters and their reports, the
// consistency check, copy-on-write of the shared records while a geometry job holds them, and the
// stored form with its older versions (two widths and two colours, the old world-space name).
#include <atomic>
#include <cmath>
#include <limits>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"
#include "Runtime/GfxDevice/CameraCulling.h"
#include "Runtime/Graphics/Lighting/Lines/LineBuilder.h"
#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"
#include "Runtime/Graphics/Renderer/LineGeometry.h"
#include "Runtime/Graphics/Renderer/LineParametersTransfer.h"
#include "Runtime/Graphics/Renderer/Tests/LineRendererTestSupport.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

namespace
{
// "LineParameters" as version 1 data stored it: the version 2 fields, then two widths and two
// packed colours.
struct StoredLineParametersVersion1
{
    // Uses the present struct for the fields both versions share, so only the four old fields need
    // members of their own.
    LineParameters current;
    float startWidth = 1.0f, endWidth = 1.0f;
    PackedColorRGBA startColor = PackedColorRGBA::FromUInt32(0xFFFFFFFFu);
    PackedColorRGBA endColor = PackedColorRGBA::FromUInt32(0xFFFFFFFFu);

    // The same name as the real type, so that a reader takes this node for a LineParameters and
    // finds only its version different.
    static const char* GetTypeString() { return "LineParameters"; }
    template <class V> void Transfer(V& transfer)
    {
        // Puts version 1 on the node in the type tree, which is how the reader can tell that the
        // old fields need converting.
        transfer.SetVersion(1);
        transfer.Transfer(current.widthMultiplier, "widthMultiplier");
        transfer.Transfer(current.widthCurve, "widthCurve");
        transfer.Transfer(current.colorGradient, "colorGradient");
        transfer.Transfer(current.numCornerVertices, "numCornerVertices");
        transfer.Transfer(current.numCapVertices, "numCapVertices");
        transfer.Transfer(current.alignment, "alignment");
        transfer.Transfer(current.textureMode, "textureMode");
        transfer.Transfer(current.generateLightingData, "generateLightingData");
        // Pads after the one-byte flag, so the old widths start on an aligned offset.
        transfer.Align();
        transfer.Transfer(startWidth, "startWidth");
        transfer.Transfer(endWidth, "endWidth");
        transfer.Transfer(startColor, "m_StartColor");
        transfer.Transfer(endColor, "m_EndColor");
    }
};

// The type and field names are the same for every T, so bytes written from
// ParametersHolder<StoredLineParametersVersion1> can be read into
// ParametersHolder<LineParameters>.
template <class T> struct ParametersHolder
{
    T parameters;
    static const char* GetTypeString() { return "Holder"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(parameters, "m_Parameters"); }
};

// A line renderer stored before its world-space switch was renamed: only the field a read needs.
struct OldWorldSpaceName
{
    // The opposite of what SetDefaultValues gives a line, so a successful read shows as a change.
    bool worldSpace = false;
    static const char* GetTypeString() { return "LineRenderer"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(worldSpace, "m_WorldSpace");
        transfer.Align();
    }
};
} // namespace

// Looks at a line as production leaves it, before SetDefaultValues: local space and no points. The
// two-point world-space line is the result of that later call.
TEST_F(LineRendererTest, NewLineHoldsTheDefaultsAndPrivateRecords)
{
    LineRenderer* line = NewDetachedLine();
    EXPECT_FALSE(line->GetUseWorldSpace());
    EXPECT_FALSE(line->GetLoop());
    EXPECT_EQ(line->GetPositionCount(), 0);
    EXPECT_EQ(line->GetSharedPositions()->GetRefCount(), 1);
    EXPECT_EQ(line->GetSharedParameters()->GetRefCount(), 1);
    EXPECT_EQ(line->GetSharedPositions()->GetMemoryLabel(), line->GetMemoryLabel());
    // No geometry has been prepared yet, so the chunk handle is still empty.
    EXPECT_EQ(line->GetChunk().id, 0u);
    EXPECT_EQ(line->GetChunk().vertices, nullptr);
    EXPECT_EQ(line->GetRendererType(), uint32_t(kRendererTypeLine));
    // Motion vectors, light probes and reflection probes off, unlike a plain renderer.
    EXPECT_EQ(line->GetFlags() & (kRendererMotionVectorMask | kRendererLightProbeMask | kRendererReflectionProbeMask),
              0u);
    const LineParameters& p = line->GetParameters();
    EXPECT_EQ(p.widthMultiplier, 1.0f);
    ASSERT_EQ(p.widthCurve.GetKeyCount(), 1);
    EXPECT_EQ(p.widthCurve.GetKey(0).time, 0.0f);
    EXPECT_EQ(p.widthCurve.GetKey(0).value, 1.0f);
    EXPECT_EQ(p.numCornerVertices, 0);
    EXPECT_EQ(p.numCapVertices, 0);
    EXPECT_FALSE(p.generateLightingData);
    Destroy(line);
}

TEST_F(LineRendererTest, DefaultValuesGiveAWorldSpaceLineOfOneUnitAlongZAndKeepTheLoop)
{
    LineRenderer* line = NewDetachedLine();
    // Both settings are moved off their starting values first. SetDefaultValues then takes the
    // multiplier from 3 back to 1 but leaves the loop on.
    line->SetLoop(true);
    line->SetWidthMultiplier(3.0f);
    line->SetDefaultValues();
    EXPECT_TRUE(line->GetUseWorldSpace());
    EXPECT_TRUE(line->GetLoop());
    ASSERT_EQ(line->GetPositionCount(), 2);
    EXPECT_EQ(line->GetPositions()[0], Vector3f(0, 0, 0));
    EXPECT_EQ(line->GetPositions()[1], Vector3f(0, 0, 1));
    EXPECT_EQ(line->GetWidthMultiplier(), 1.0f);
    Destroy(line);
}

TEST_F(LineRendererTest, PositionCountKeepsPointsAndRefusesNegativeCounts)
{
    // Each row starts from a new line of two points, the second set to (1, 2, 3). Growing to 5
    // keeps both and adds three at the origin, and shrinking to 1 drops the second. A count of -3
    // is reported and leaves no points, rather than the two there were.
    const struct
    {
        int32_t count;
        int32_t expected;
        bool reported;
    } cases[] = {{-3, 0, true}, {5, 5, false}, {1, 1, false}, {0, 0, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.count);
        LineRenderer* line = NewLine();
        line->SetPosition(1, Vector3f(1, 2, 3));
        // From here on, only what SetPositionCount reports can match.
        log.Clear();
        line->SetPositionCount(c.count);
        EXPECT_EQ(line->GetPositionCount(), c.expected);
        EXPECT_EQ(log.Contains("LineRenderer.SetPositionsCount: Vertex count can't be set to negative value!"),
                  c.reported);
        // Index 1 exists only when at least two points remain.
        if (c.expected >= 2)
        {
            EXPECT_EQ(line->GetPositions()[1], Vector3f(1, 2, 3));
        }
        for (int32_t i = 2; i < c.expected; ++i)
            EXPECT_EQ(line->GetPositions()[size_t(i)], Vector3f(0, 0, 0));
        DestroyLine(line);
    }
}

// A refused index still has two effects: SetPosition makes the points private and marks the line
// for an update. The values and the count stay as they were.
TEST_F(LineRendererTest, PositionOutsideThePointsIsReportedStoredNowhereAndStillMarksTheLine)
{
    LineRenderer* line = NewLine();
    RendererUpdateManager& manager = *RendererUpdateManager::Get();
    // Brings the line up to date first, so that losing that state below can only come from the
    // SetPosition calls.
    manager.UpdateAll(*GetRendererRegistry());
    ASSERT_TRUE(manager.IsRendererUpToDate(*line));
    // A job's reference shares the points.
    SharedLinePositions* held = line->GetSharedPositions();
    held->Retain();
    // 2 is the first index past the two points and -1 lies below them. The first call already
    // splits the shared record, so the second finds the line's points private.
    for (int32_t index : {2, -1})
    {
        log.Clear();
        line->SetPosition(index, Vector3f(5, 5, 5));
        EXPECT_TRUE(log.Contains("LineRenderer.SetPosition index out of bounds!")) << index;
    }
    EXPECT_FALSE(manager.IsRendererUpToDate(*line));
    // The record had two references, the line's and the test's. After the split the line owns a
    // new record and the test alone keeps the old one, each with a count of 1.
    EXPECT_NE(line->GetSharedPositions(), held);
    EXPECT_EQ(line->GetSharedPositions()->GetRefCount(), 1);
    EXPECT_EQ(held->GetRefCount(), 1);
    ASSERT_EQ(line->GetPositionCount(), 2);
    EXPECT_EQ(line->GetPositions()[1], Vector3f(0, 0, 1));
    held->Release();

    // A stored point moves the bounds at the next refresh.
    line->SetPosition(1, Vector3f(0, 4, 0));
    manager.UpdateAll(*GetRendererRegistry());
    // The points are now (0, 0, 0) and (0, 4, 0), so the centre is (0, 2, 0). The refresh has to
    // write it both to the renderer's own data and to the registry's bounds at the line's scene
    // handle.
    EXPECT_EQ(line->GetRendererData().m_WorldBounds.GetCenter(), Vector3f(0, 2, 0));
    EXPECT_EQ(GetRendererRegistry()->GetBounds()[line->GetSceneHandle()].GetCenter(), Vector3f(0, 2, 0));
    DestroyLine(line);
}

TEST_F(LineRendererTest, ConsistencyHoldsRoundingCountsAndWidthInRange)
{
    // Each row mixes values in and out of range, to show that the fields are clamped
    // independently: in the second, corners go from -1 to 0, caps from 91 to 90 and the width from
    // -2 to 0.
    const struct
    {
        int32_t corners, caps;
        float width;
        int32_t expectedCorners, expectedCaps;
        float expectedWidth;
    } cases[] = {
        {200, 5, 1.5f, 90, 5, 1.5f},
        {-1, 91, -2.0f, 0, 90, 0.0f},
        {90, 0, std::numeric_limits<float>::quiet_NaN(), 90, 0, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.corners);
        LineRenderer* line = NewDetachedLine();
        // EditParameters gives direct access to the record, so out-of-range values can be stored
        // and are still there when CheckConsistency runs.
        LineParameters& p = line->EditParameters();
        p.numCornerVertices = c.corners;
        p.numCapVertices = c.caps;
        p.widthMultiplier = c.width;
        // Taken after the edits, so the held record carries the unclamped values. The extra
        // reference makes CheckConsistency copy before it writes; p still refers to the held
        // record afterwards, which is why the results are read through GetParameters.
        SharedLineParameters* held = line->GetSharedParameters();
        held->Retain();
        line->CheckConsistency();
        EXPECT_EQ(line->GetParameters().numCornerVertices, c.expectedCorners);
        EXPECT_EQ(line->GetParameters().numCapVertices, c.expectedCaps);
        EXPECT_EQ(line->GetParameters().widthMultiplier, c.expectedWidth);
        // The check wrote a private copy: what a job holds is as it was.
        EXPECT_EQ(held->parameters.numCornerVertices, c.corners);
        held->Release();
        Destroy(line);
    }
}

// Version 1 kept two widths, which reading turns into a multiplier and a curve with keys at times
// 0 and 1. Widths 2 and 0.5 give multiplier 2 and keys 1 and 0.25; widths 0.2 and 0.1 keep
// multiplier 1 and become the keys themselves. In both cases multiplier times key gives back the
// old width: 2 x 0.25 = 0.5.
TEST_F(LineRendererTest, Version1WidthsAndColoursBecomeTheCurveAndTheGradient)
{
    const struct
    {
        float start, end, multiplier, startKey, endKey;
    } cases[] = {
        {2.0f, 0.5f, 2.0f, 1.0f, 0.25f},
        {0.2f, 0.1f, 1.0f, 0.2f, 0.1f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.start);
        ParametersHolder<StoredLineParametersVersion1> stored;
        stored.parameters.startWidth = c.start;
        stored.parameters.endWidth = c.end;
        // Bytes are read back as fractions of 255: 51 becomes 0.2, 102 becomes 0.4, and the alphas
        // 255 and 0 become 1 and 0.
        stored.parameters.startColor = PackedColorRGBA{255, 0, 51, 255};
        stored.parameters.endColor = PackedColorRGBA{0, 102, 255, 0};
        // Built from the version 1 layout, so the tree describes the bytes as they were stored and
        // not the struct they are read into.
        TypeTree tree;
        BuildTypeTree(stored, tree);
        ByteArray bytes = WriteToBytes(stored);
        ParametersHolder<LineParameters> read;
        // The default curve has a single key, so the two keys asserted below cannot be left over
        // from the starting value.
        SetDefaultLineParameters(read.parameters);
        SafeReadFromBytes(tree, bytes, read);
        const LineParameters& p = read.parameters;
        EXPECT_EQ(p.widthMultiplier, c.multiplier);
        ASSERT_EQ(p.widthCurve.GetKeyCount(), 2);
        EXPECT_EQ(p.widthCurve.GetKey(0).time, 0.0f);
        // Compared with a small tolerance because a key can be the result of a division; the
        // multiplier and the key times are expected exactly.
        EXPECT_FLOAT_EQ(p.widthCurve.GetKey(0).value, c.startKey);
        EXPECT_EQ(p.widthCurve.GetKey(1).time, 1.0f);
        EXPECT_FLOAT_EQ(p.widthCurve.GetKey(1).value, c.endKey);
        ASSERT_EQ(p.colorGradient.GetColorKeyCount(), 2);
        ASSERT_EQ(p.colorGradient.GetAlphaKeyCount(), 2);
        EXPECT_EQ(p.colorGradient.GetColorTime(1), 1.0f);
        // Colour and alpha keys share the key array: alpha key i is the alpha of key i.
        const ColorRGBA first = p.colorGradient.m_Keys[0];
        const ColorRGBA last = p.colorGradient.m_Keys[1];
        EXPECT_FLOAT_EQ(first.r, 1.0f);
        EXPECT_FLOAT_EQ(first.b, 0.2f);
        EXPECT_FLOAT_EQ(last.g, 0.4f);
        EXPECT_FLOAT_EQ(last.b, 1.0f);
        EXPECT_FLOAT_EQ(first.a, 1.0f);
        EXPECT_FLOAT_EQ(last.a, 0.0f);
    }
}

TEST_F(LineRendererTest, OldWorldSpaceFieldIsReadAsTheNewOne)
{
    OldWorldSpaceName old;
    ByteArray bytes = WriteToBytes(old);
    TypeTree tree;
    BuildTypeTree(old, tree);
    LineRenderer* line = NewDetachedLine();
    // Turns world space on, and the stored value is false. The switch can only go off if the old
    // field name is matched to the present one.
    line->SetDefaultValues();
    ASSERT_TRUE(line->GetUseWorldSpace());
    SafeReadObjectBytes(*line, tree, bytes);
    EXPECT_FALSE(line->GetUseWorldSpace());
    // Fields the data does not store keep their values.
    EXPECT_EQ(line->GetPositionCount(), 2);
    Destroy(line);
}

// Writes one line and reads it back twice: once by position alone, once by matching the fields
// against the type tree. Floats are compared exactly, since storing them does not round, not even
// 0.2f.
TEST_F(LineRendererTest, EveryFieldSurvivesTheBinaryAndTheTypeTreeReaders)
{
    LineRenderer* source = NewDetachedLine();
    source->SetDefaultValues();
    const Vector3f points[3] = {{1, 2, 3}, {-4, 5, 0.5f}, {7, -8, 9}};
    source->SetPositions(points, 3);
    source->SetLoop(true);
    source->SetUseWorldSpace(false);
    // Direct access to the line's record: the assignments below go straight into what
    // WriteObjectBytes stores.
    LineParameters& p = source->EditParameters();
    p.widthMultiplier = 0.2f;
    p.numCornerVertices = 2;
    p.numCapVertices = 4;
    p.alignment = kLineAlignLocal;
    p.textureMode = kLineTextureTile;
    p.generateLightingData = true;
    ByteArray bytes = WriteObjectBytes(*source);
    TypeTree tree;
    BuildObjectTypeTree(*source, tree);
    for (bool safe : {false, true})
    {
        SCOPED_TRACE(safe ? "through the stored type tree" : "binary");
        LineRenderer* read = NewDetachedLine();
        // A new line has no points, so the held record is empty. The extra reference forces the
        // reader to make a copy; had it read in place, three points would appear here.
        SharedLinePositions* held = read->GetSharedPositions();
        held->Retain();
        if (safe)
            SafeReadObjectBytes(*read, tree, bytes);
        else
            ReadObjectBytes(*read, bytes);
        // Reading wrote into private copies.
        EXPECT_EQ(held->points.size(), 0u);
        held->Release();
        ASSERT_EQ(read->GetPositionCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(read->GetPositions()[size_t(i)], points[i]);
        EXPECT_TRUE(read->GetLoop());
        EXPECT_FALSE(read->GetUseWorldSpace());
        const LineParameters& r = read->GetParameters();
        EXPECT_EQ(r.widthMultiplier, 0.2f);
        EXPECT_EQ(r.numCornerVertices, 2);
        EXPECT_EQ(r.numCapVertices, 4);
        EXPECT_EQ(r.alignment, int32_t(kLineAlignLocal));
        EXPECT_EQ(r.textureMode, int32_t(kLineTextureTile));
        EXPECT_TRUE(r.generateLightingData);
        Destroy(read);
    }
    Destroy(source);
}

namespace
{
// Atomic because the test thread writes it while a worker polls it; with a plain bool this would
// be a data race.
std::atomic<bool> s_Release{false};
// Spins to keep its worker occupied until s_Release is set. Whoever schedules it must set the flag
// before waiting on its fence.
void HoldWorker(void*)
{
    while (!s_Release.load())
    {
    }
}
} // namespace

// The geometry job of a line keeps building from the points it was given while the main thread
// goes on writing: the writes go to a private copy (run under ThreadSanitizer too).
TEST_F(LineRendererTest, GeometryJobKeepsTheOldPointsAfterSetPosition)
{
    // Exactly one worker: a second could pick up the line's job at once, perhaps before the points
    // are rewritten, and the order this test depends on would be lost.
    JobWorkersTestScope workers(1);
    LineRenderer* line = NewLine();
    line->SetPosition(1, Vector3f(4, 0, 0));
    line->GetWorldAABB();
    // The only worker is busy, so the line's job waits in the queue.
    s_Release = false;
    JobFence hold;
    // Scheduled ahead of the line's job and after the flag is cleared; with s_Release still true
    // from an earlier run the worker would return immediately.
    ScheduleJob(hold, &HoldWorker, nullptr);
    ISceneRenderer* renderers[1] = {line};
    CameraCullingParameters culling;
    LineRenderer::PrepareGeometryJobs(renderers, 1, culling, Matrix4x4f::identity);
    // The waiting job holds the points, so this first write splits the record and the next one
    // goes into the private copy. Both new points have x = 0, so a job that saw them could not
    // produce the x = 4 checked below.
    line->SetPosition(1, Vector3f(0, 9, 0));
    line->SetPosition(0, Vector3f(0, -9, 0));
    // Has to come before the wait: the held job ends only once the flag is set, so waiting first
    // would never return.
    s_Release = true;
    WaitForJobFence(hold);
    // The fence above covers only the spinning job, not the line's. The vertices are read only
    // after the chunk has been ended.
    device.EndDynamicGeometryChunk();

    // The strip the job wrote ends at x = 4, the old second point.
    const DynamicVBOChunkHandle& chunk = line->GetChunk();
    ASSERT_NE(chunk.vertices, nullptr);
    // The line's vertices start at its own byte offset within the chunk, not necessarily at the
    // chunk's start.
    const LineVertex* vertices = reinterpret_cast<const LineVertex*>(chunk.vertices + line->GetVertexByteOffset());
    // With no corner or cap vertices each point gives two vertices, so 2 and 3 belong to the
    // second point. The line runs along x and its width is laid out across it, which leaves both
    // at x = 4.
    EXPECT_FLOAT_EQ(vertices[2].position[0], 4.0f);
    EXPECT_FLOAT_EQ(vertices[3].position[0], 4.0f);
    // The line itself already has the new point, although its geometry was built from the old one.
    EXPECT_EQ(line->GetPositions()[1], Vector3f(0, 9, 0));
    DestroyLine(line);
}
