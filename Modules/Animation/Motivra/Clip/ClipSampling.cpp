// Streamed, dense and constant sampling, and the clip's soundness check.
#include "Modules/Animation/Motivra/Clip/ClipSampling.h"

#include "Modules/Animation/Motivra/Math/Float4.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace motivra
{
namespace
{

// Sizes in 4-byte words: time and key count, then per key a curve index and four coefficients. A
// frame with 3 keys takes 2 + 3·5 = 17 words.
constexpr uint32_t kFrameHeaderWords = 2;
constexpr uint32_t kKeyWords = 5;

// Copies the bits. A conversion would turn the word's integer value into a float, and reading
// through a cast pointer would break the aliasing rules.
float WordAsFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, 4);
    return value;
}

} // namespace

uint32_t GetClipCurveCount(const Clip& clip)
{
    return clip.m_StreamedClip.m_CurveCount + clip.m_DenseClip.m_CurveCount + clip.m_ConstantClip.m_DataCount;
}

// Checks every frame before the offset moves past it, so a damaged key count cannot lead the walk
// outside the stream. The message pointer may be null when the caller needs just the answer.
bool IsClipSound(const Clip& clip, std::string* error)
{
    auto fail = [error](const char* message)
    {
        if (error != nullptr)
            *error = message;
        return false;
    };
    const StreamedClip& streamed = clip.m_StreamedClip;
    const uint32_t words = streamed.m_DataCount;
    const uint32_t* data = streamed.m_Data.Get();
    float lastFrameTime = 0.0f;
    for (uint32_t offset = 0; offset < words;)
    {
        if (words - offset < kFrameHeaderWords)
            return fail("a streamed frame is cut off by the end of the stream");
        const float time = WordAsFloat(data[offset]);
        const uint32_t keys = data[offset + 1];
        // Dividing the remaining words avoids the overflow that keys·5 could have. With 9 words, a
        // first frame of 1 key passes as (9 − 2) / 5 = 1, and the next offset, 7, leaves exactly
        // one bare header. The offset thus never exceeds the word count and the subtraction cannot
        // wrap.
        if (keys > (words - offset - kFrameHeaderWords) / kKeyWords)
            return fail("a streamed frame has more keys than the stream holds");
        for (uint32_t k = 0; k < keys; ++k)
            if (data[offset + kFrameHeaderWords + k * kKeyWords] >= streamed.m_CurveCount)
                return fail("a streamed key names a curve beyond the streamed curve count");
        offset += kFrameHeaderWords + keys * kKeyWords;
        lastFrameTime = time;
    }
    // An empty stream is accepted only without streamed curves. Otherwise the last frame read must
    // be the one at infinity.
    const bool closed =
        words == 0 ? streamed.m_CurveCount == 0 : lastFrameTime == std::numeric_limits<float>::infinity();
    if (!closed)
        return fail("the streamed curves have no closing frame at infinity");
    const DenseClip& dense = clip.m_DenseClip;
    if (dense.m_CurveCount != 0)
    {
        if (dense.m_FrameCount <= 0)
            return fail("dense curves without frames");
        // Multiplied in 64 bits, since 65536 frames of 65536 curves would wrap to 0 in 32 bits and
        // pass.
        if (uint64_t(dense.m_SampleArrayCount) < uint64_t(dense.m_FrameCount) * dense.m_CurveCount)
            return fail("the dense samples are fewer than frames times curves");
    }
    return true;
}

// The memory holds the key now in force for each curve and the offset of the first frame not yet
// applied. Playing forward therefore reads just the new frames, while going back replays the
// stream from its beginning.
void StreamedClip::SeekToTime(float time, ClipMemory& memory) const
{
    if (time == memory.m_LastTime)
        return;
    uint32_t offset = memory.m_StreamOffset;
    if (time < memory.m_LastTime)
    {
        memory.m_LastTime = -std::numeric_limits<float>::infinity();
        offset = 0;
    }
    const uint32_t* data = m_Data.Get();
    // Also stops at the stream's end, so data without a closing frame reads nothing outside it.
    while (offset + kFrameHeaderWords <= m_DataCount && WordAsFloat(data[offset]) <= time)
    {
        const float frameTime = WordAsFloat(data[offset]);
        const uint32_t keys = data[offset + 1];
        if (keys > (m_DataCount - offset - kFrameHeaderWords) / kKeyWords)
            break;
        const uint32_t* key = data + offset + kFrameHeaderWords;
        for (uint32_t k = 0; k < keys; ++k, key += kKeyWords)
        {
            // A key for a curve outside the cache is skipped rather than written past its end; the
            // frame's other keys still apply.
            if (key[0] >= memory.m_StreamedCurveCount)
                continue;
            StreamedCacheEntry& entry = memory.m_StreamedCache[key[0]];
            // Later frames overwrite earlier ones, so after a long jump the entry holds the last
            // key at or before the time.
            entry.time = frameTime;
            std::memcpy(entry.coefficients, key + 1, 16);
        }
        offset += kFrameHeaderWords + keys * kKeyWords;
    }
    memory.m_LastTime = time;
    memory.m_StreamOffset = offset;
}

void StreamedClip::Sample(float time, ClipMemory& memory, float* output) const
{
    SeekToTime(time, memory);
    // The smaller count bounds both the cache read and the output written, should the memory have
    // been made for a clip with fewer curves.
    const uint32_t count = memory.m_StreamedCurveCount < m_CurveCount ? memory.m_StreamedCurveCount : m_CurveCount;
    const StreamedCacheEntry* cache = memory.m_StreamedCache;
    uint32_t i = 0;
    // Four curves at a time: the same operations, in the same order, as one by one below.
    for (; i + 4 <= count; i += 4)
    {
        const StreamedCacheEntry* e = cache + i;
        const math::float4 x(time);
        const math::float4 d = x - math::float4(e[0].time, e[1].time, e[2].time, e[3].time);
        const math::float4 c0(e[0].coefficients[0], e[1].coefficients[0], e[2].coefficients[0], e[3].coefficients[0]);
        const math::float4 c1(e[0].coefficients[1], e[1].coefficients[1], e[2].coefficients[1], e[3].coefficients[1]);
        const math::float4 c2(e[0].coefficients[2], e[1].coefficients[2], e[2].coefficients[2], e[3].coefficients[2]);
        const math::float4 c3(e[0].coefficients[3], e[1].coefficients[3], e[2].coefficients[3], e[3].coefficients[3]);
        const math::float4 value = ((c0 * d + c1) * d + c2) * d + c3;
        // The unaligned store is needed because the output is only known to be aligned for single
        // floats.
        _mm_storeu_ps(output + i, value.v);
    }
    for (; i < count; ++i)
    {
        const StreamedCacheEntry& e = cache[i];
        const float d = time - e.time;
        // The cubic in nested form, with d counted from the key's own time: coefficients 0, 0, 2,
        // 5 set at time 1 give 0.5·2 + 5 = 6 at time 1.5.
        output[i] = ((e.coefficients[0] * d + e.coefficients[1]) * d + e.coefficients[2]) * d + e.coefficients[3];
    }
}

// At rate 30 from begin time 0, time 0.05 gives f = 1.5: frames 1 and 2, fraction 0.5. Past the
// end both frames are the last one, so the fraction has no effect.
void DenseClip::FindFrames(float time, int32_t& frameA, int32_t& frameB, float& fraction) const
{
    const float f = (time - m_BeginTime) * m_SampleRate;
    const float whole = std::trunc(f);
    fraction = f - whole;
    const int32_t last = m_FrameCount - 1;
    // Clamped in float first, so times far outside the frames convert safely.
    auto clampFrame = [last](float frame) {
        // NaN fails every comparison and would reach the integer conversion, which is undefined
        // for it, so it is sent to frame 0.
        return frame <= 0.0f || std::isnan(frame) ? 0 : frame >= float(last) ? last : int32_t(frame);
    };
    frameA = clampFrame(whole);
    frameB = clampFrame(whole + 1.0f);
}

void DenseClip::Sample(float time, float* output) const
{
    int32_t a, b;
    float r;
    FindFrames(time, a, b, r);
    // A frame's curves lie side by side, so frame a begins at a·curves. The size_t product keeps
    // large clips from overflowing 32 bits.
    const float* frameA = m_SampleArray.Get() + size_t(a) * m_CurveCount;
    const float* frameB = m_SampleArray.Get() + size_t(b) * m_CurveCount;
    for (uint32_t k = 0; k < m_CurveCount; ++k)
        output[k] = frameA[k] + r * (frameB[k] - frameA[k]);
}

// The caller owns the result and frees it with DestroyClipMemory and the same allocator; null
// means an allocation failed and nothing is left allocated.
ClipMemory* CreateClipMemory(const Clip& clip, uint32_t valueCount, memory::Allocator& allocator)
{
    void* record = allocator.Allocate(sizeof(ClipMemory), 8);
    if (record == nullptr)
        return nullptr;
    ClipMemory* memory = new (record) ClipMemory{};
    const uint32_t streamed = clip.m_StreamedClip.m_CurveCount;
    const uint32_t varying = streamed + clip.m_DenseClip.m_CurveCount;
    memory->m_StreamedCurveCount = streamed;
    // Constants are what remains of the requested values: 10 values with 3 streamed and 4 dense
    // curves leave 3. A request below the varying count gives 0 instead of wrapping.
    memory->m_ConstantCount = valueCount > varying ? valueCount - varying : 0;
    // Lies before any finite time, so the first seek starts applying frames from the stream's
    // first one.
    memory->m_LastTime = -std::numeric_limits<float>::infinity();
    memory->m_StreamOffset = 0;
    if (streamed != 0)
    {
        void* cache = allocator.Allocate(size_t(streamed) * sizeof(StreamedCacheEntry), 4);
        if (cache == nullptr)
        {
            allocator.Deallocate(memory);
            return nullptr;
        }
        // A zeroed entry evaluates to 0, which is what a curve gives until its first key has been
        // applied.
        std::memset(cache, 0, size_t(streamed) * sizeof(StreamedCacheEntry));
        memory->m_StreamedCache = static_cast<StreamedCacheEntry*>(cache);
    }
    return memory;
}

// Copies sizes, not playback state: the new memory starts with an empty cache and replays the
// stream on its first sample. The dense count is left at 0 here, so streamed plus constants yields
// the same constant count again.
ClipMemory* CloneClipMemory(const ClipMemory& source, memory::Allocator& allocator)
{
    Clip sizes;
    sizes.m_StreamedClip.m_CurveCount = source.m_StreamedCurveCount;
    return CreateClipMemory(sizes, source.m_StreamedCurveCount + source.m_ConstantCount, allocator);
}

void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    if (memory->m_StreamedCache != nullptr)
        allocator.Deallocate(memory->m_StreamedCache);
    // Freed after the cache, whose pointer it holds. No destructor runs, so the record may hold
    // only what needs none.
    allocator.Deallocate(memory);
}

ClipOutput* CreateClipValueBuffer(const Clip& clip, memory::Allocator& allocator)
{
    void* record = allocator.Allocate(sizeof(ClipOutput), 8);
    if (record == nullptr)
        return nullptr;
    ClipOutput* buffer = new (record) ClipOutput{nullptr};
    const uint32_t count = GetClipCurveCount(clip);
    if (count != 0)
    {
        void* values = allocator.Allocate(size_t(count) * sizeof(float), 4);
        if (values == nullptr)
        {
            allocator.Deallocate(buffer);
            return nullptr;
        }
        // Zeroed so that values an evaluation does not write read as 0. A clip without curves
        // keeps a null value pointer.
        std::memset(values, 0, size_t(count) * sizeof(float));
        buffer->m_Values = static_cast<float*>(values);
    }
    return buffer;
}

void DestroyClipValueBuffer(ClipOutput* buffer, memory::Allocator& allocator)
{
    if (buffer == nullptr)
        return;
    if (buffer->m_Values != nullptr)
        allocator.Deallocate(buffer->m_Values);
    allocator.Deallocate(buffer);
}

// The buffer must have room for the clip's full curve count, as one made by CreateClipValueBuffer
// for this clip has.
void EvaluateClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& buffer)
{
    float* out = buffer.m_Values;
    if (clip.m_StreamedClip.m_CurveCount != 0)
    {
        clip.m_StreamedClip.Sample(time, memory, out);
        // Advances by the clip's count even if fewer curves were written, so the dense values and
        // constants keep their places.
        out += clip.m_StreamedClip.m_CurveCount;
    }
    if (clip.m_DenseClip.m_CurveCount != 0)
    {
        clip.m_DenseClip.Sample(time, out);
        out += clip.m_DenseClip.m_CurveCount;
    }
    if (memory.m_ConstantCount != 0)
    {
        // The memory's count limits what is written and the clip's count what is read, so the
        // smaller one is copied.
        const uint32_t count = memory.m_ConstantCount < clip.m_ConstantClip.m_DataCount
                                   ? memory.m_ConstantCount
                                   : clip.m_ConstantClip.m_DataCount;
        std::memcpy(out, clip.m_ConstantClip.m_Data.Get(), size_t(count) * sizeof(float));
    }
}

} // namespace motivra
