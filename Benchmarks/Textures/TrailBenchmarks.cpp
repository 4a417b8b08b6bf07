// 10,000 trails recording and expiring 100 points a frame: the trail's point ring beside the same
// recording (minimum distance, expiry by age, bounds) over a std::deque of points.
#include <deque>
#include <vector>

#include "Runtime/Core/Math/MinMaxAABB.h"
#include "Runtime/Graphics/Renderer/TrailPoints.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kTrailCount = 10000;
constexpr int kPointsPerFrame = 100;
constexpr float kFrameTime = 1.0f / 60.0f;
// Points live one and a half frames: each frame's first record drops the frame before last.
constexpr float kLifetime = 1.5f * kFrameTime;
constexpr float kMinVertexDistance = 0.1f;
constexpr float kStep = 0.2f;
constexpr int kWarmUpFrames = 4;

// The reference: the same recording steps over a double-ended queue.
class DequeTrail
{
public:
    void Record(const Vector3f& position, float time)
    {
        if (!m_Points.empty())
        {
            const TrailPoint& newest = m_Points.back();
            const Vector3f delta(position.x - newest.x, position.y - newest.y, position.z - newest.z);
            if (SqrMagnitude(delta) > kMinVertexDistance * kMinVertexDistance)
                m_Points.push_back(TrailPoint{position.x, position.y, position.z, time});
        }
        else
            m_Points.push_back(TrailPoint{position.x, position.y, position.z, time});
        while (!m_Points.empty() && time > m_Points.front().time + kLifetime)
        {
            m_Points.pop_front();
            m_BoundsDirty = true;
        }
        if (m_BoundsDirty)
        {
            m_Bounds.Init();
            for (const TrailPoint& p : m_Points)
                m_Bounds.Encapsulate(Vector3f(p.x, p.y, p.z));
            m_BoundsDirty = false;
        }
        else if (!m_Points.empty())
        {
            const TrailPoint& p = m_Points.back();
            m_Bounds.Encapsulate(Vector3f(p.x, p.y, p.z));
        }
    }
    size_t Count() const { return m_Points.size(); }

private:
    std::deque<TrailPoint> m_Points;
    MinMaxAABB m_Bounds;
    bool m_BoundsDirty = true;
};

void RecordWithRing(TrailPoints& trail, const Vector3f& position, float time)
{
    trail.AddPosition(position, time, kMinVertexDistance);
    trail.RemoveExpiredPoints(time, kLifetime, false, false, true);
    trail.UpdateBounds();
}

void RecordWithDeque(DequeTrail& trail, const Vector3f& position, float time)
{
    trail.Record(position, time);
}

// One frame: every trail records its next 100 positions along x at the frame's time.
template <class Trail, void (*Record)(Trail&, const Vector3f&, float)>
void RunFrame(std::vector<Trail*>& trails, int frame)
{
    const float time = float(frame) * kFrameTime;
    for (size_t t = 0; t < trails.size(); ++t)
    {
        const float y = float(t);
        for (int i = 0; i < kPointsPerFrame; ++i)
            Record(*trails[t], Vector3f(float(frame * kPointsPerFrame + i) * kStep, y, 0.0f), time);
    }
}

template <class Trail, void (*Record)(Trail&, const Vector3f&, float), class Make, class Count>
void RunTrails(benchmark::State& state, Make make, Count count)
{
    std::vector<Trail*> trails;
    trails.reserve(kTrailCount);
    for (int t = 0; t < kTrailCount; ++t)
        trails.push_back(make());
    int frame = 0;
    for (; frame < kWarmUpFrames; ++frame)
        RunFrame<Trail, Record>(trails, frame);
    for (auto _ : state)
    {
        RunFrame<Trail, Record>(trails, frame++);
        benchmark::ClobberMemory();
    }
    // Steady state: the points of this frame and the one before.
    if (count(*trails[0]) != size_t(2 * kPointsPerFrame))
        state.SkipWithError("the trail does not hold two frames of points");
    state.SetItemsProcessed(int64_t(state.iterations()) * kTrailCount * kPointsPerFrame);
    for (Trail* trail : trails)
        delete trail;
}

void BM_TrailRecordAndExpire(benchmark::State& state)
{
    RunTrails<TrailPoints, RecordWithRing>(
        state, [] { return new TrailPoints(kMemRenderer); },
        [](const TrailPoints& trail) { return size_t(trail.GetCount()); });
}

void BM_TrailRecordAndExpireDeque(benchmark::State& state)
{
    RunTrails<DequeTrail, RecordWithDeque>(
        state, [] { return new DequeTrail(); }, [](const DequeTrail& trail) { return trail.Count(); });
}
} // namespace

BENCHMARK(BM_TrailRecordAndExpire)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrailRecordAndExpireDeque)->Unit(benchmark::kMillisecond);
