// The trail renderer component: recording through the trail system as its transform moves, expiry
// and autodestruction when trails are prepared for drawing, bounds, the geometry jobs and nodes,
// copy-on-write of the shared records while a job holds them, and the stored form (version 1 widths
// converted, the consistency check).
#include <atomic>
#include <cmath>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"
#include "Runtime/GfxDevice/CameraCulling.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Camera/TestSupport/RenderingTestWorld.h"
#include "Runtime/Graphics/Lighting/Lines/LineBuilder.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodePreparation.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"
#include "Runtime/Graphics/Mesh/MeshDrawCaps.h"
#include "Runtime/Graphics/Mesh/TestSupport/DrawRecordingDevice.h"
#include "Runtime/Graphics/Renderer/LineGeometry.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Graphics/Renderer/TestSupport/StoredTrailVersion1.h"
#include "Runtime/Graphics/Renderer/TrailRenderer.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Behaviours/TestSupport/SettableFrameClock.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/GameObjects/GameObjectMessages.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

// Drives real trail renderers through a small world and a hand-set clock, then checks their
// points, bounds, queued destructions and vertices. A test moves a transform and calls Frame,
// which records the move before bounds are computed. Prepare then expires old points and schedules
// the geometry jobs, and the device's dynamic chunk is ended before vertices are read. The device,
// clock, play mode query and manager slot are shared by the whole process, so the fixture installs
// them before each test and must outlive every trail the test makes.
extern MessageDescriptor kDidAddComponentMessage;

namespace
{
// Lives at namespace scope because the renderer is handed the address of a plain function, which
// carries no state of its own. SetUp puts it back to true, so a case that turns play off does not
// affect the next test.
bool s_Playing = true;
bool IsPlayingForTest()
{
    return s_Playing;
}

class TrailRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGfxDeviceHooks();
        ResetGraphicsCaps();
        ResetMeshDrawCaps();
        SetGfxDevice(&device);
        SetBackendGfxDevice(&device);
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        // The replaced clock is kept for TearDown to restore. Otherwise the global would go on
        // pointing at a member of a destroyed fixture.
        m_PreviousClock = SetFrameClock(&clock);
        s_Playing = true;
        TrailRenderer::SetPlayModeQuery(&IsPlayingForTest);
        m_World.SetUp(
            []
            {
                RegisterGameObjectClass();
                RegisterTransformClass();
                RegisterRendererClass();
                RegisterTrailRendererClass();
                RegisterGameManagerClasses();
                RegisterDelayedCallManagerClass();
            },
            []
            {
                // The list is filled before AssignMessageIDs runs, since the call can number only
                // the messages already in it.
                for (MessageDescriptor* message :
                     {&kBecameVisibleMessage, &kBecameInvisibleMessage, &kLayersChangedMessage,
                      &kDidAddComponentMessage, &kDidRemoveComponentMessage})
                    GetMessageDescriptorList().push_back(message);
                AssignMessageIDs();
            },
            [](MessageDispatchTable&) {});
        GetObjectTypeRegistry()->CallPostInitializeCallbacks();
        InitializeManagerTypeTable();
        // Autodestruction is queued as a delayed call, so the fixture produces this manager itself
        // and puts it in its slot, which the tests then read through GetDelayedCallManager. Its
        // type has to be registered first, and TearDown destroys it.
        m_Delayed = static_cast<DelayedCallManager*>(Object::Produce(DelayedCallManager::GetClassTypeRecord(),
                                                                     DelayedCallManager::GetClassTypeRecord(), 0,
                                                                     kMemBaseObject, kCreateObjectDefault));
        SetManagerInTable(kDelayedCallManagerSlot, m_Delayed);
    }
    void TearDown() override
    {
        // Ended here as well as in the tests, because a failed ASSERT returns from a test early
        // and can leave the chunk open. It comes first, while the trails and the world still
        // exist.
        device.EndDynamicGeometryChunk();
        // The manager was produced by the fixture and not by the test world, so it needs its own
        // destruction.
        DestroyAndFreeObject(m_Delayed);
        m_World.TearDown();
        TrailRenderer::SetPlayModeQuery(nullptr);
        SetFrameClock(m_PreviousClock);
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
        ResetMeshDrawCaps();
        ResetGraphicsCaps();
    }

    // A trail renderer (with its defaults) on an active game object at the position.
    static TrailRenderer* NewTrail(const Vector3f& position = Vector3f(5, 5, 5))
    {
        GameObject* gameObject =
            static_cast<GameObject*>(Object::Produce(GameObject::GetClassTypeRecord(), GameObject::GetClassTypeRecord(),
                                                     0, kMemBaseObject, kCreateObjectDefault));
        gameObject->SetDefaultValues();
        gameObject->SetName("Trail");
        Transform* transform = static_cast<Transform*>(Object::Produce(
            Transform::GetClassTypeRecord(), Transform::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        transform->SetDefaultValues();
        gameObject->AddComponentInternal(transform);
        // Placed before the trail component is added, so the starting position is not a move: a
        // new trail holds no point until its transform is moved again.
        transform->SetPosition(position);
        gameObject->Activate();
        return static_cast<TrailRenderer*>(AddComponent(*gameObject, TrailRenderer::GetClassTypeRecord(), nullptr));
    }
    // A trail without a game object or transform, which is enough for reading and writing stored
    // data. It has to be destroyed with DestroyObjectImmediate directly, because DestroyTrail goes
    // through the game object.
    static TrailRenderer* NewDetachedTrail()
    {
        TrailRenderer* trail = static_cast<TrailRenderer*>(Object::Produce(TrailRenderer::GetClassTypeRecord(),
                                                                           TrailRenderer::GetClassTypeRecord(), 0,
                                                                           kMemBaseObject, kCreateObjectDefault));
        trail->SetDefaultValues();
        return trail;
    }
    static Transform* TransformOf(Renderer& renderer)
    {
        return static_cast<Transform*>(renderer.GetGameObject().GetTransformComponent());
    }
    static void DestroyTrail(TrailRenderer* trail) { DestroyObjectImmediate(&trail->GetGameObject(), true); }

    // One frame's renderer refresh at the time: the trail system records the moved transforms, then
    // the renderers' transform update computes matrices and bounds.
    void Frame(double time)
    {
        clock.frameTime = time;
        // With the two calls swapped, the bounds would be computed without the point that this
        // frame records.
        RendererUpdateManager::Get()->RunFrameHooks(*GetRendererRegistry());
        RendererUpdateManager::Get()->UpdateAll(*GetRendererRegistry());
    }
    void MoveAndFrame(TrailRenderer* trail, const Vector3f& position, double time)
    {
        TransformOf(*trail)->SetPosition(position);
        Frame(time);
    }
    // Runs no frame hooks, so it can expire points and schedule jobs at a chosen time without
    // recording a move. Passing several trails prepares them in one call, as for one camera.
    void Prepare(std::initializer_list<TrailRenderer*> trails, double time,
                 const Matrix4x4f& view = Matrix4x4f::identity)
    {
        clock.frameTime = time;
        // A separate array of base pointers is needed: each TrailRenderer pointer converts to an
        // ISceneRenderer pointer, but an array of the one cannot be passed as an array of the
        // other.
        std::vector<ISceneRenderer*> renderers(trails.begin(), trails.end());
        CameraCullingParameters culling;
        TrailRenderer::PrepareGeometryJobs(renderers.data(), int32_t(renderers.size()), culling, view);
    }
    // Counts the whole queue, whatever the calls are for, so a test that compares it with a number
    // has to clear the queue first.
    size_t DestructionsQueued() const { return m_Delayed->GetQueuedCount(); }
    void ClearDestructions() { m_Delayed->ClearAll(); }

    DrawRecordingDevice device;
    GfxLogCapture log;
    SettableFrameClock clock;

private:
    RenderingTestWorld m_World;
    DelayedCallManager* m_Delayed = nullptr;
    const FrameClock* m_PreviousClock = nullptr;
};

// The two vertices of a pair lie on opposite sides of the line, so their midpoint gives back the
// position the pair was built from, whatever the width.
Vector3f Midpoint(const LineVertex& a, const LineVertex& b)
{
    return Vector3f((a.position[0] + b.position[0]) * 0.5f, (a.position[1] + b.position[1]) * 0.5f,
                    (a.position[2] + b.position[2]) * 0.5f);
}

// Atomic because the test thread stores it while the worker reads it. With a plain bool this would
// be a data race, and the loop might never see the change.
std::atomic<bool> s_Release{false};
// Spins without sleeping, so a test that schedules it must set s_Release before waiting for its
// fence, or the wait never ends.
void HoldWorker(void*)
{
    while (!s_Release.load())
    {
    }
}
} // namespace

TEST_F(TrailRendererTest, NewTrailHoldsTheDefaultsAndRegistersItsSystems)
{
    TrailRenderer* trail = NewTrail();
    EXPECT_EQ(TrailRenderer::kClassID, 96);
    EXPECT_EQ(trail->GetRendererType(), uint32_t(kRendererTypeTrail));
    EXPECT_EQ(trail->GetTime(), 5.0f);
    EXPECT_EQ(trail->GetMinVertexDistance(), 0.1f);
    EXPECT_FALSE(trail->GetAutodestruct());
    EXPECT_EQ(trail->GetWidthMultiplier(), 1.0f);
    EXPECT_EQ(trail->GetPointCount(), 0);
    // Entering the scene records nothing: only a move does.
    Frame(0.0);
    EXPECT_EQ(trail->GetPointCount(), 0);

    // A valid system index is needed before the dispatch can be asked about it below.
    ASSERT_GE(TrailRenderer::GetTrailSystem(), 0);
    Transform* transform = TransformOf(*trail);
    // Interest is kept per transform, so the question needs the hierarchy and the element's index
    // in it, not just the system.
    EXPECT_TRUE(GetTransformChangeDispatch()->IsSystemInterested(
        *transform->GetHierarchy(), transform->GetElementIndex(), TrailRenderer::GetTrailSystem()));
    EXPECT_TRUE(GetGlobalCallbackRegistry().rendererVisibility[kRendererTypeTrail].IsRegistered(
        &TrailRenderer::PrepareGeometryJobs));
    const RendererUpdateManager::Entry& entry = RendererUpdateManager::Get()->GetEntry(kRendererTypeTrail);
    EXPECT_EQ(entry.update, &TrailRenderer::UpdateRendererTransforms);
    EXPECT_NE(entry.frameHook, nullptr);
    // Leaving the scene stops the recording.
    trail->SetEnabled(false);
    EXPECT_FALSE(GetTransformChangeDispatch()->IsSystemInterested(
        *transform->GetHierarchy(), transform->GetElementIndex(), TrailRenderer::GetTrailSystem()));
    // A move this long would be recorded if the trail were still in the scene. The count stays 0
    // because the disabled trail's transform is no longer watched.
    MoveAndFrame(trail, Vector3f(9, 9, 9), 0.5);
    EXPECT_EQ(trail->GetPointCount(), 0);
    DestroyTrail(trail);
}

TEST_F(TrailRendererTest, OnlyMovesFartherThanTheMinimumDistanceRecord)
{
    // Expected counts from the rule "not greater than the minimum distance adds nothing".
    const struct
    {
        // Distance moved from the first point, against the default minimum of 0.1. A step of
        // exactly 0.1 is not greater, so the count stays 1, while 0.1001 just passes and gives 2.
        float step;
        int points;
    } cases[] = {{0.1f, 1}, {0.1001f, 2}, {0.05f, 1}, {1.0f, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.step);
        TrailRenderer* trail = NewTrail();
        // The trail starts at (5, 5, 5), so this move to the origin is long enough to record the
        // first point, from which the step is then measured.
        MoveAndFrame(trail, Vector3f(0, 0, 0), 1.0);
        ASSERT_EQ(trail->GetPointCount(), 1);
        MoveAndFrame(trail, Vector3f(c.step, 0, 0), 1.5);
        EXPECT_EQ(trail->GetPointCount(), c.points);
        const TrailPoint& newest = trail->GetPoints().GetFromNewest(0);
        // The time tells which point is newest: 1.5 if the step was recorded, or still 1.0 if it
        // was dropped. A dropped move must not refresh the time of the existing point.
        EXPECT_EQ(newest.time, c.points == 2 ? 1.5f : 1.0f);
        DestroyTrail(trail);
    }
}

TEST_F(TrailRendererTest, ChildTrailRecordsItsWorldPosition)
{
    TrailRenderer* trail = NewTrail(Vector3f(0, 0, 0));
    TrailRenderer* parentTrail = NewTrail(Vector3f(0, 0, 0));
    Transform* child = TransformOf(*trail);
    Transform* parent = TransformOf(*parentTrail);
    parent->SetLocalScale(Vector3f(2, 2, 2));
    child->SetParent(parent);
    // Set after parenting, so the child's local position is exactly this one whatever SetParent
    // did to it.
    child->SetLocalPosition(Vector3f(1, 0, 0));
    // Takes in the moves made while setting up, so that the next frame sees the parent's move
    // alone.
    Frame(0.0);
    // Moving the parent moves the child: the child records parent position + scale x local.
    parent->SetPosition(Vector3f(10, 0, 0));
    Frame(0.25);
    // At least one and not exactly one, because the setup moves may have left a point at time 0 as
    // well.
    ASSERT_GE(trail->GetPointCount(), 1);
    const TrailPoint& newest = trail->GetPoints().GetFromNewest(0);
    // 10 + 2 x 1 = 12. The local position alone would give 1, and leaving out the parent's scale
    // would give 11.
    EXPECT_FLOAT_EQ(newest.x, 12.0f);
    EXPECT_FLOAT_EQ(newest.y, 0.0f);
    EXPECT_EQ(newest.time, 0.25f);
    DestroyTrail(trail);
    DestroyTrail(parentTrail);
}

TEST_F(TrailRendererTest, StillTrailEmptiesAfterItsLifetimeAndDrawsNothing)
{
    TrailRenderer* trail = NewTrail();
    MoveAndFrame(trail, Vector3f(0, 0, 0), 0.0);
    MoveAndFrame(trail, Vector3f(1, 0, 0), 1.0);
    ASSERT_EQ(trail->GetPointCount(), 2);
    // A point lives while the time is not past its time + 5.
    const struct
    {
        double time;
        // The points have times 0 and 1 and last 5. At 5.0 both are on or before their limit, at
        // 5.5 the first is gone, at 6.0 the second is exactly at its limit and stays, and at 6.01
        // it goes too.
        int points;
    } steps[] = {{5.0, 2}, {5.5, 1}, {6.0, 1}, {6.01, 0}};
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.time);
        // No frame runs in between, so the preparation alone removes the points. The times must
        // rise, because a removed point does not come back.
        Prepare({trail}, s.time);
        EXPECT_EQ(trail->GetPointCount(), s.points);
    }
    device.EndDynamicGeometryChunk();
    // The last preparation made no job; the empty trail adds no node.
    const uint32_t chunkBefore = trail->GetChunk().id;
    Prepare({trail}, 7.0);
    // A new geometry job would have taken a new chunk, so an unchanged id shows that none was
    // made.
    EXPECT_EQ(trail->GetChunk().id, chunkBefore);
    RenderNodeQueue queue(kMemTempAlloc);
    // -1 is the index returned when no node was added, so a caller has to check it before asking
    // the queue for a node.
    EXPECT_EQ(trail->AddAsRenderNode(queue, 0.0f), -1);
    EXPECT_EQ(queue.GetNodeCount(), 0);
    queue.Cleanup();
    DestroyTrail(trail);
}

TEST_F(TrailRendererTest, AutodestructionNeedsPointsAutodestructAndPlayAndAsksOnce)
{
    const struct
    {
        const char* name;
        bool autodestruct;
        bool recorded;
        bool playing;
        // One row meets all the conditions and each other row breaks a single one, so a wrong
        // count points to the condition that was missed.
        size_t destructions;
    } cases[] = {
        {"emptied while playing", true, true, true, 1},
        {"never held a point", true, false, true, 0},
        {"not playing", true, true, false, 0},
        {"autodestruct off", false, true, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The manager lives through all the cases, so a call queued by an earlier one would be
        // counted again here.
        ClearDestructions();
        s_Playing = c.playing;
        TrailRenderer* trail = NewTrail();
        trail->SetAutodestruct(c.autodestruct);
        // A trail that was never given a point is empty too, but it has not been armed. Without
        // that difference a newly made trail would be destroyed before its first move.
        if (c.recorded)
        {
            MoveAndFrame(trail, Vector3f(0, 0, 0), 0.0);
            // Drawn once with its point: that arms the autodestruction.
            Prepare({trail}, 1.0);
        }
        // The point from time 0 lasts until 5, so at 10 this preparation finds the trail emptied.
        Prepare({trail}, 10.0);
        // A second camera in the same frame does not ask again.
        Prepare({trail}, 10.0);
        // Holds in every case: points expire the same way with play or autodestruct off, and only
        // the request for destruction depends on them.
        EXPECT_EQ(trail->GetPointCount(), 0);
        EXPECT_EQ(DestructionsQueued(), c.destructions);
        if (c.destructions > 0)
        {
            // The call is queued for the game object and not for the trail component, so the whole
            // object goes.
            EXPECT_TRUE(GetDelayedCallManager()->HasDelayedCall(trail->GetGameObject().GetInstanceID(),
                                                                &DestroyObjectAfterDelay));
        }
        device.EndDynamicGeometryChunk();
        DestroyTrail(trail);
    }
}

TEST_F(TrailRendererTest, BoundsHoldThePointsAndTheTransformWidenedByHalfTheWidth)
{
    TrailRenderer* trail = NewTrail();
    // Fixes the half width at 0.5, which is the amount added to each extent below.
    trail->SetWidthMultiplier(1.0f);
    MoveAndFrame(trail, Vector3f(0, 0, 0), 0.0);
    MoveAndFrame(trail, Vector3f(2, 0, 0), 0.1);
    // Too short a move to record, but the bounds must still reach the transform, because the strip
    // starts there and not at the newest point.
    TransformOf(*trail)->SetPosition(Vector3f(2.05f, 0.05f, 0));
    Frame(0.2);
    // Points (0, 0, 0) and (2, 0, 0) (the move of 0.07 is not recorded), the transform at (2.05, 0.05, 0).
    EXPECT_EQ(trail->GetPointCount(), 2);
    const AABB bounds = trail->GetWorldAABB();
    // The box runs from (0, 0, 0) to (2.05, 0.05, 0), so its centre is half of that, (1.025,
    // 0.025, 0). The half width is then added on every axis, even on z, where the box is flat.
    EXPECT_FLOAT_EQ(bounds.GetCenter().x, 1.025f);
    EXPECT_FLOAT_EQ(bounds.GetCenter().y, 0.025f);
    EXPECT_FLOAT_EQ(bounds.GetCenter().z, 0.0f);
    EXPECT_FLOAT_EQ(bounds.GetExtent().x, 1.025f + 0.5f);
    EXPECT_FLOAT_EQ(bounds.GetExtent().y, 0.025f + 0.5f);
    EXPECT_FLOAT_EQ(bounds.GetExtent().z, 0.5f);
    DestroyTrail(trail);

    // Without points the origin stands in for them.
    TrailRenderer* empty = NewTrail(Vector3f(4, 0, 0));
    Frame(0.0);
    const AABB none = empty->GetWorldAABB();
    // The box spans x from 0 at the origin to 4 at the transform: centre 2, extent 2 + 0.5.
    EXPECT_FLOAT_EQ(none.GetCenter().x, 2.0f);
    EXPECT_FLOAT_EQ(none.GetExtent().x, 2.5f);
    DestroyTrail(empty);
}

TEST_F(TrailRendererTest, ThreePointsWithCornersAndCapsBuild28VerticesFromTheTransform)
{
    TrailRenderer* trail = NewTrail();
    LineParameters& parameters = trail->EditParameters();
    parameters.numCornerVertices = 2;
    parameters.numCapVertices = 1;
    MoveAndFrame(trail, Vector3f(0, 0, 0), 0.0);
    MoveAndFrame(trail, Vector3f(1, 0, 0), 0.1);
    MoveAndFrame(trail, Vector3f(2, 0, 0), 0.2);
    // 0.05 is under the minimum distance, so the transform stands apart from the newest point and
    // becomes a fourth position without a fourth point.
    TransformOf(*trail)->SetPosition(Vector3f(2.05f, 0, 0));
    Frame(0.3);
    ASSERT_EQ(trail->GetPointCount(), 3);
    Prepare({trail}, 0.3);
    device.EndDynamicGeometryChunk();
    // 2 x 4 positions + 2 x 2 corners x 2 inner positions + 4 x 1 + 8 caps.
    RenderNodeQueue queue(kMemTempAlloc);
    const int32_t index = trail->AddAsRenderNode(queue, 0.0f);
    ASSERT_EQ(index, 0);
    const RenderNode& node = queue.GetNode(index);
    const LineRenderNodePayload& payload = *static_cast<const LineRenderNodePayload*>(node.m_CustomData);
    EXPECT_EQ(payload.vertexCount, 28);
    // The node refers to the chunk the job writes into and does not hold vertices of its own.
    EXPECT_EQ(payload.chunk.id, trail->GetChunk().id);
    // Lighting data is off here, so the vertices have the short layout. The reference buffer and
    // the LineVertex casts below rely on it.
    EXPECT_EQ(payload.hasLightingData, 0);
    EXPECT_NE(node.m_DrawCallback, nullptr);
    EXPECT_NE(node.m_BatchDrawCallback, nullptr);
    queue.Cleanup();

    // The chunk holds what the builder makes of the transform's position and the points, newest first.
    const Vector3f positions[4] = {{2.05f, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 0, 0}};
    // Builds the same line directly, without trail or job, as the reference. The count is checked
    // first because the buffer below is sized for 28 vertices.
    ASSERT_EQ(LineBuilder::CountVertices(trail->GetParameters(), 4, false), 28);
    std::vector<uint8_t> expected(28 * kLineVertexStride);
    uint8_t* cursor = expected.data();
    LineBuilder::BuildLine(cursor, trail->GetParameters(), Matrix4x4f::identity, Matrix4x4f::identity, positions, 4,
                           false);
    const DynamicVBOChunkHandle& chunk = trail->GetChunk();
    ASSERT_NE(chunk.vertices, nullptr);
    // The trail's vertices start at its own byte offset in the chunk, so reading from the start of
    // the chunk would be right only for an offset of 0.
    const LineVertex* built = reinterpret_cast<const LineVertex*>(chunk.vertices + trail->GetVertexByteOffset());
    const LineVertex* alone = reinterpret_cast<const LineVertex*>(expected.data());
    // Compares positions only; colours and texture coordinates are not looked at here.
    for (int i = 0; i < 28; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(built[i].position[k], alone[i].position[k]) << i;
    DestroyTrail(trail);
}

// The geometry job keeps building from the points and settings it was given while the trail goes on
// recording and its width changes: those writes go to private copies (run under ThreadSanitizer too).
TEST_F(TrailRendererTest, GeometryJobKeepsItsReferencesWhilePointsCome)
{
    // Exactly one worker, so that a single blocking job is enough to keep the geometry job from
    // starting.
    JobWorkersTestScope workers(1);
    TrailRenderer* trail = NewTrail();
    MoveAndFrame(trail, Vector3f(0, 0, 0), 0.0);
    MoveAndFrame(trail, Vector3f(1, 0, 0), 0.1);
    MoveAndFrame(trail, Vector3f(2, 0, 0), 0.2);
    // Noted before the job is scheduled and used afterwards only to compare addresses. The test
    // takes no reference, so these must not be read through once the job is done.
    TrailPointList* held = trail->GetPoints().GetList();
    SharedLineParameters* heldParameters = trail->GetSharedParameters();
    // The only worker is busy, so the trail's job waits in the queue.
    s_Release = false;
    JobFence hold;
    ScheduleJob(hold, &HoldWorker, nullptr);
    Prepare({trail}, 0.2);
    // 37 moves of one unit each, all past the minimum distance, bring the 3 points to 40. The
    // first write must copy the list, because the waiting job still refers to it.
    for (int i = 3; i < 40; ++i)
        MoveAndFrame(trail, Vector3f(float(i), 0, 0), 0.2 + 0.01 * i);
    trail->SetWidthMultiplier(3.0f);
    // Released only after all the writes, so the job is certain to run when the trail has already
    // changed. Released earlier, it could finish first and the test would prove nothing.
    s_Release = true;
    WaitForJobFence(hold);
    device.EndDynamicGeometryChunk();

    EXPECT_NE(trail->GetPoints().GetList(), held);
    EXPECT_NE(trail->GetSharedParameters(), heldParameters);
    EXPECT_EQ(trail->GetPointCount(), 40);
    // The strip the job wrote starts at the transform as it was, (2, 0, 0), with the old width 1,
    // and its next position is the newest point then, (2, 0, 0) as well; then (1, 0, 0).
    const DynamicVBOChunkHandle& chunk = trail->GetChunk();
    ASSERT_NE(chunk.vertices, nullptr);
    const LineVertex* vertices = reinterpret_cast<const LineVertex*>(chunk.vertices + trail->GetVertexByteOffset());
    EXPECT_EQ(Midpoint(vertices[0], vertices[1]), Vector3f(2, 0, 0));
    // Two vertices per position: 0 and 1 belong to the transform, 2 and 3 to the newest point, 4
    // and 5 to the point before it.
    EXPECT_EQ(Midpoint(vertices[4], vertices[5]), Vector3f(1, 0, 0));
    // The line runs along x, so its width shows as the distance in y: 1 from the old settings,
    // where the new ones would give 3. The absolute value leaves open which side comes first.
    EXPECT_FLOAT_EQ(std::fabs(vertices[4].position[1] - vertices[5].position[1]), 1.0f);
    DestroyTrail(trail);
}

TEST_F(TrailRendererTest, Version1WidthsBecomeTheMultiplierAndTheCurveOfTheTrail)
{
    const struct
    {
        // The larger width becomes the multiplier, but not less than 1, and the keys are the
        // widths divided by it. 2 and 0.5 give 2 with keys 1 and 0.25; 0.5 and 0.3 give 1 and stay
        // as they are.
        float start, end, multiplier, startKey, endKey;
    } cases[] = {
        {2.0f, 0.5f, 2.0f, 1.0f, 0.25f},
        {0.5f, 0.3f, 1.0f, 0.5f, 0.3f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.start);
        StoredTrailVersion1 stored;
        stored.time = 2.5f;
        stored.startWidth = c.start;
        stored.endWidth = c.end;
        stored.minVertexDistance = 0.25f;
        stored.autodestruct = true;
        TypeTree tree;
        // The tree describes the old layout, which is how the reader can tell that the bytes are
        // version 1 and need converting.
        BuildTypeTree(stored, tree);
        ByteArray bytes = WriteToBytes(stored);
        TrailRenderer* read = NewDetachedTrail();
        SafeReadObjectBytes(*read, tree, bytes);
        const LineParameters& p = read->GetParameters();
        EXPECT_EQ(p.widthMultiplier, c.multiplier);
        ASSERT_EQ(p.widthCurve.GetKeyCount(), 2);
        EXPECT_EQ(p.widthCurve.GetKey(0).time, 0.0f);
        EXPECT_FLOAT_EQ(p.widthCurve.GetKey(0).value, c.startKey);
        EXPECT_EQ(p.widthCurve.GetKey(1).time, 1.0f);
        EXPECT_FLOAT_EQ(p.widthCurve.GetKey(1).value, c.endKey);
        // Differs from the default of 5, so the value must have come from the stored bytes.
        EXPECT_EQ(read->GetTime(), 2.5f);
        EXPECT_EQ(read->GetMinVertexDistance(), 0.25f);
        EXPECT_TRUE(read->GetAutodestruct());
        DestroyObjectImmediate(read, true);
    }
}

TEST_F(TrailRendererTest, EveryFieldSurvivesBothReadersAndTheCheckClampsRounding)
{
    TrailRenderer* source = NewDetachedTrail();
    source->SetTime(1.25f);
    source->SetMinVertexDistance(0.5f);
    source->SetAutodestruct(true);
    LineParameters& p = source->EditParameters();
    // Below 1 on purpose: current data must keep its multiplier, unlike version 1 widths, for
    // which it comes out as at least 1.
    p.widthMultiplier = 0.2f;
    // Above the limit of 90. Both readers must hand back 100 unchanged, since only
    // CheckConsistency clamps it.
    p.numCornerVertices = 100;
    p.numCapVertices = 3;
    p.alignment = kLineAlignLocal;
    p.generateLightingData = true;
    ByteArray bytes = WriteObjectBytes(*source);
    TypeTree tree;
    BuildObjectTypeTree(*source, tree);
    EXPECT_EQ(tree.Root()->m_Version, 2);
    for (bool safe : {false, true})
    {
        SCOPED_TRACE(safe ? "through the stored type tree" : "binary");
        TrailRenderer* read = NewDetachedTrail();
        SharedLineParameters* before = read->GetSharedParameters();
        // The extra reference makes the record shared, so reading has to copy it, and keeps it
        // alive for the check that it still holds the default.
        before->Retain();
        if (safe)
            SafeReadObjectBytes(*read, tree, bytes);
        else
            ReadObjectBytes(*read, bytes);
        // Reading wrote into a private copy.
        EXPECT_EQ(before->parameters.widthMultiplier, 1.0f);
        before->Release();
        EXPECT_EQ(read->GetTime(), 1.25f);
        EXPECT_EQ(read->GetMinVertexDistance(), 0.5f);
        EXPECT_TRUE(read->GetAutodestruct());
        const LineParameters& r = read->GetParameters();
        EXPECT_EQ(r.widthMultiplier, 0.2f);
        EXPECT_EQ(r.numCornerVertices, 100);
        EXPECT_EQ(r.numCapVertices, 3);
        EXPECT_EQ(r.alignment, int32_t(kLineAlignLocal));
        EXPECT_TRUE(r.generateLightingData);
        read->CheckConsistency();
        EXPECT_EQ(read->GetParameters().numCornerVertices, 90);
        DestroyObjectImmediate(read, true);
    }
    DestroyObjectImmediate(source, true);
}

TEST_F(TrailRendererTest, WidthBindingWritesOnlyThisTrailsSettings)
{
    TrailRenderer* trail = NewTrail();
    SharedLineParameters* shared = trail->GetSharedParameters();
    // Another holder (a geometry job, say) shares the settings.
    shared->Retain();
    // The record has two holders now, so the write must go to a copy: the trail reads 2.5 while
    // the other holder still sees 1.
    SetTrailRendererWidthMultiplier(trail, 2.5f);
    EXPECT_EQ(GetTrailRendererWidthMultiplier(trail), 2.5f);
    EXPECT_EQ(shared->parameters.widthMultiplier, 1.0f);
    shared->Release();
    // Not a trail: nothing read or written.
    EXPECT_EQ(GetTrailRendererWidthMultiplier(&trail->GetGameObject()), 0.0f);
    // The game object owns this trail, yet the call must not reach through to it, so the width
    // stays 2.5.
    SetTrailRendererWidthMultiplier(&trail->GetGameObject(), 4.0f);
    EXPECT_EQ(trail->GetWidthMultiplier(), 2.5f);
    DestroyTrail(trail);
}
