// Playing a streamed clip forward: EvaluateClip over a 64-curve clip at 60 Hz for 10 s, beside a
// plain loop that evaluates the same cubics from a pre-split segment table, advanced the same way
// (each curve's segment index moves on while the next segment has started).
#include "Modules/Animation/Motivra/Clip/ClipSampling.h"
#include "Modules/Animation/Motivra/Memory/ChainedAllocator.h"
#include "Modules/Animation/Motivra/TestSupport/ClipWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{

using namespace motivra;

constexpr int kCurves = 64;
constexpr int kKeysPerCurve = 101; // every 0.1 s over 10 s
// The last sample is at 599 / 60 = 9.983 s, just before the last key at 10 s.
constexpr int kSamples = 600;      // 10 s at 60 Hz

// The curve index shifts the phase of the values, while the key times are the same for all 64
// curves.
std::vector<testing::ClipKey> CurveKeys(int curve)
{
    std::vector<testing::ClipKey> keys;
    for (int k = 0; k < kKeysPerCurve; ++k)
    {
        const float t = 0.1f * float(k);
        keys.push_back({t, std::sin(t + float(curve)), std::cos(t), std::cos(t + 0.1f)});
    }
    return keys;
}

// A cubic in the time since start, with the coefficient of the highest power first.
struct Segment
{
    float start;
    float c[4];
};

struct PlaybackData
{
    // The clip is built inside the arena, so it lives as long as the arena does and is not freed
    // on its own.
    PlaybackData() : arena(kMemTempAlloc)
    {
        testing::ClipWriter writer;
        for (int curve = 0; curve < kCurves; ++curve)
            writer.AddStreamedCurve(CurveKeys(curve));
        clip = writer.Build(arena);
        // The same segments per curve, in time order, from the clip's own stream.
        segments.resize(kCurves);
        const uint32_t* words = clip->m_StreamedClip.m_Data.Get();
        // The stream is a run of frames: a time stored as float bits, a key count, then five words
        // per key, namely the curve index and four coefficients. A frame with 3 keys takes 2 + 5 *
        // 3 = 17 words, which is how far the offset moves.
        for (uint32_t offset = 0; offset < clip->m_StreamedClip.m_DataCount;)
        {
            float time;
            std::memcpy(&time, words + offset, 4);
            const uint32_t keys = words[offset + 1];
            for (uint32_t k = 0; k < keys; ++k)
            {
                const uint32_t* key = words + offset + 2 + 5 * k;
                Segment segment{time, {}};
                std::memcpy(segment.c, key + 1, 16);
                // A frame at infinite time adds no segment, but its words are still stepped over.
                if (time != INFINITY)
                    segments[key[0]].push_back(segment);
            }
            offset += 2 + 5 * keys;
        }
    }
    memory::ChainedAllocator arena;
    Clip* clip;
    std::vector<std::vector<Segment>> segments;
};

const PlaybackData& Data()
{
    // Built on the first call and shared by both benchmarks. Each calls Data before its timed
    // loop, so the building is not measured.
    static const PlaybackData data;
    return data;
}

void BM_EvaluateClipForward(benchmark::State& state)
{
    const Clip& clip = *Data().clip;
    memory::MotivraAllocator allocator(kMemTempAlloc);
    // Kept across playbacks: at i = 0 the time jumps back from 9.983 s to 0 with the same memory.
    ClipMemory* memory = CreateClipMemory(clip, GetClipCurveCount(clip), allocator);
    ClipOutput* buffer = CreateClipValueBuffer(clip, allocator);
    for (auto _ : state)
    {
        // Each playback starts over from the first frame.
        for (int i = 0; i < kSamples; ++i)
            EvaluateClip(clip, float(i) / 60.0f, *memory, *buffer);
        benchmark::DoNotOptimize(buffer->m_Values[kCurves - 1]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
    DestroyClipValueBuffer(buffer, allocator);
    DestroyClipMemory(memory, allocator);
}
BENCHMARK(BM_EvaluateClipForward);

void BM_SegmentTableForward(benchmark::State& state)
{
    const std::vector<std::vector<Segment>>& segments = Data().segments;
    std::vector<uint32_t> current(kCurves);
    std::vector<float> out(kCurves);
    for (auto _ : state)
    {
        // The search below moves forward only, so without this reset a new playback would start in
        // the last segments.
        std::fill(current.begin(), current.end(), 0u);
        for (int i = 0; i < kSamples; ++i)
        {
            const float x = float(i) / 60.0f;
            for (int curve = 0; curve < kCurves; ++curve)
            {
                const std::vector<Segment>& table = segments[curve];
                uint32_t& s = current[curve];
                // A segment becomes current at its very start: one starting at 0.1 is taken at i =
                // 6. The size check keeps the index on the last segment when nothing follows.
                while (s + 1 < table.size() && table[s + 1].start <= x)
                    ++s;
                const Segment& segment = table[s];
                const float d = x - segment.start;
                // The cubic in nested form: three multiplications and three additions.
                out[curve] = ((segment.c[0] * d + segment.c[1]) * d + segment.c[2]) * d + segment.c[3];
            }
            benchmark::DoNotOptimize(out.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_SegmentTableForward);

} // namespace
