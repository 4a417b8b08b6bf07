// The trail's point ring: the minimum distance, order through relinearising and wrapping (checked
// against a double-ended queue), expiry, autodestruction, bounds and copy-on-write under a job.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <random>
#include <thread>

#include "Runtime/Core/Math/FloatUtility.h"
#include "Runtime/Graphics/Renderer/TrailPoints.h"

namespace
{
const float kLifetime = 5.0f;
const float kMinDistance = 0.1f;

// Records a point one unit further along x for each time.
void RecordAlongX(TrailPoints& trail, std::initializer_list<float> times)
{
    for (float t : times)
        ASSERT_TRUE(trail.AddPosition(Vector3f(float(trail.GetCount()) + t * 10.0f, 0, 0), t, kMinDistance));
}
} // namespace

TEST(TrailPointsTest, OnlyMovesBeyondTheMinimumDistanceRecord)
{
    const struct
    {
        Vector3f move;
        bool recorded;
    } cases[] = {
        {Vector3f(0.1f, 0, 0), false},     {Vector3f(0.1001f, 0, 0), true},    {Vector3f(0, 0, -0.1f), false},
        {Vector3f(0, 0.05f, 0), false},    {Vector3f(0.06f, 0.08f, 0), false}, // 0.1 by Pythagoras
        {Vector3f(0.07f, 0.08f, 0), true}, {Vector3f(0, 0, 0), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.move.x << "," << c.move.y << "," << c.move.z);
        TrailPoints trail(kMemRenderer);
        EXPECT_TRUE(trail.AddPosition(Vector3f(0, 0, 0), 0.0f, kMinDistance)) << "the first point always records";
        EXPECT_EQ(trail.AddPosition(c.move, 0.1f, kMinDistance), c.recorded);
        EXPECT_EQ(trail.GetCount(), c.recorded ? 2 : 1);
    }
}

// Random recording and expiry against a deque of the same points, through growth (with scratch on
// the stack and, past 125 points, on the heap), wrapping and relinearising a ring whose oldest
// point is not at index 0.
TEST(TrailPointsTest, KeepsThePointsInRecordingOrder)
{
    TrailPoints trail(kMemRenderer);
    std::deque<TrailPoint> model;
    std::mt19937 random(57);
    float time = 0.0f;
    float x = 0.0f;
    for (int step = 0; step < 4000; ++step)
    {
        // Bursts of recording between pauses, so that the ring both fills and drains.
        const int phase = (step / 400) % 3;
        const float lifetime = phase == 2 ? 0.05f : 3.0f;
        time += 0.01f;
        if (phase != 2 || random() % 4 == 0)
        {
            x += 1.0f;
            ASSERT_TRUE(trail.AddPosition(Vector3f(x, 0, 0), time, kMinDistance));
            model.push_back(TrailPoint{x, 0, 0, time});
        }
        trail.RemoveExpiredPoints(time, lifetime, false, false, false);
        while (!model.empty() && time > model.front().time + lifetime)
            model.pop_front();
        ASSERT_EQ(trail.GetCount(), int(model.size())) << "step " << step;
        for (int age = 0; age < trail.GetCount(); ++age)
            ASSERT_EQ(trail.GetFromNewest(age).x, model[model.size() - 1 - age].x) << "step " << step;
    }
    EXPECT_GT(trail.GetList()->points.size(), 125u) << "the heap scratch was used";
}

TEST(TrailPointsTest, AStillTrailEmptiesAfterItsLifetime)
{
    TrailPoints trail(kMemRenderer);
    RecordAlongX(trail, {0.0f, 1.0f, 2.0f});
    // Standing still: nothing more is recorded.
    EXPECT_FALSE(trail.AddPosition(Vector3f(22.0f, 0, 0) + Vector3f(0.05f, 0, 0), 3.0f, kMinDistance));
    const struct
    {
        float time;
        int left;
    } steps[] = {{5.0f, 3}, {5.001f, 2}, {6.5f, 1}, {7.0f, 1}, {7.01f, 0}};
    for (const auto& s : steps)
    {
        trail.RemoveExpiredPoints(s.time, kLifetime, false, false, false);
        EXPECT_EQ(trail.GetCount(), s.left) << "at " << s.time;
    }
}

TEST(TrailPointsTest, AutodestructionNeedsPointsFirstAndAsksOnce)
{
    const struct
    {
        const char* what;
        bool recorded, allow, autodestruct, playing, destroyed;
    } cases[] = {
        {"emptied while playing", true, true, true, true, true},
        {"never had points", false, true, true, true, false},
        {"not playing", true, true, true, false, false},
        {"the call does not allow it", true, false, true, true, false},
        {"not set on the trail", true, true, false, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TrailPoints trail(kMemRenderer);
        if (c.recorded)
        {
            RecordAlongX(trail, {0.0f});
            EXPECT_FALSE(trail.RemoveExpiredPoints(1.0f, kLifetime, c.allow, c.autodestruct, c.playing));
        }
        EXPECT_EQ(trail.RemoveExpiredPoints(10.0f, kLifetime, c.allow, c.autodestruct, c.playing), c.destroyed);
        // Asked once at most; a trail that did not ask stays armed until it does.
        EXPECT_EQ(trail.RemoveExpiredPoints(10.0f, kLifetime, true, true, true), c.recorded && !c.destroyed);
    }

    // Settings read without autodestruction disarm a trail that had points.
    TrailPoints read(kMemRenderer);
    RecordAlongX(read, {0.0f});
    read.RemoveExpiredPoints(1.0f, kLifetime, false, false, false);
    ASSERT_TRUE(read.HadPoints());
    read.OnSettingsRead(true);
    EXPECT_TRUE(read.HadPoints());
    read.OnSettingsRead(false);
    EXPECT_FALSE(read.HadPoints());
}

TEST(TrailPointsTest, BoundsFollowThePoints)
{
    TrailPoints trail(kMemRenderer);
    trail.UpdateBounds();
    EXPECT_EQ(trail.GetBounds().GetMin(), Vector3f(kInfinity, kInfinity, kInfinity)) << "no points";
    EXPECT_EQ(trail.GetBounds().GetMax(), Vector3f(-kInfinity, -kInfinity, -kInfinity));
    const Vector3f positions[] = {Vector3f(1, 2, 3), Vector3f(-1, 5, 0), Vector3f(4, 0, 1)};
    for (int i = 0; i < 3; ++i)
    {
        trail.AddPosition(positions[i], float(i), kMinDistance);
        trail.RemoveExpiredPoints(float(i), kLifetime, false, false, false);
        trail.UpdateBounds();
    }
    EXPECT_FALSE(trail.AreBoundsDirty());
    EXPECT_EQ(trail.GetBounds().GetMin(), Vector3f(-1, 0, 0));
    EXPECT_EQ(trail.GetBounds().GetMax(), Vector3f(4, 5, 3));
    // The first point expires: the bounds shrink to the two left.
    trail.RemoveExpiredPoints(5.5f, kLifetime, false, false, false);
    EXPECT_TRUE(trail.AreBoundsDirty());
    trail.UpdateBounds();
    EXPECT_EQ(trail.GetBounds().GetMin(), Vector3f(-1, 0, 0));
    EXPECT_EQ(trail.GetBounds().GetMax(), Vector3f(4, 5, 1));

    // World bounds: the points and the transform, widened by half the width multiplier.
    AABB world = trail.ComputeWorldBounds(Vector3f(0, 0, 9), 2.0f);
    EXPECT_EQ(world.GetMin(), Vector3f(-2, -1, -1));
    EXPECT_EQ(world.GetMax(), Vector3f(5, 6, 10));
    // Without points the bounds count as the origin.
    TrailPoints empty(kMemRenderer);
    empty.UpdateBounds();
    world = empty.ComputeWorldBounds(Vector3f(4, 0, 0), 1.0f);
    EXPECT_EQ(world.GetCenter(), Vector3f(2, 0, 0));
    EXPECT_EQ(world.GetExtent(), Vector3f(2.5f, 0.5f, 0.5f));
}

// A geometry job holds the list and reads it on a worker while the trail goes on recording: the
// trail writes a private copy, and the job sees the points it was given (scripts/tsan runs it).
TEST(TrailPointsTest, AJobOnAnotherThreadKeepsTheListItHolds)
{
    TrailPoints trail(kMemRenderer);
    for (int i = 0; i < 50; ++i)
        trail.AddPosition(Vector3f(float(i), 0, 0), 0.0f, kMinDistance);
    TrailPointList* held = trail.GetList();
    held->Retain();
    const int count = trail.GetCount();
    std::atomic<bool> sawChange{false};
    // The job reads until every point is in, so the list is held through all the writes.
    std::atomic<bool> written{false};
    std::thread job(
        [&]
        {
            do
            {
                for (int i = 0; i < count; ++i)
                    if (held->points[i].x != float(i))
                        sawChange = true;
            } while (!written.load());
            held->Release();
        });
    for (int i = 50; i < 1000; ++i)
    {
        trail.AddPosition(Vector3f(float(i), 0, 0), 0.0f, kMinDistance);
        trail.RemoveExpiredPoints(0.0f, kLifetime, false, false, false);
    }
    written = true;
    job.join();
    EXPECT_FALSE(sawChange);
    EXPECT_NE(trail.GetList(), held);
    EXPECT_EQ(trail.GetCount(), 1000);
    EXPECT_EQ(trail.GetFromNewest(0).x, 999.0f);
    EXPECT_EQ(trail.GetList()->GetRefCount(), 1);
}
