// The test clip writer.
#include "Modules/Animation/Motivra/TestSupport/ClipWriter.h"

#include <cstring>
#include <limits>
#include <new>

namespace motivra::testing
{

void ClipWriter::AddStreamedCurve(const std::vector<ClipKey>& keys)
{
    // The index is taken before the loop, so an empty key list still uses up a curve index
    // although it stores no key.
    const uint32_t curve = m_CurveCount++;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        const ClipKey& k0 = keys[i];
        // The last key has no segment after it. Its cubic keeps only the constant term, which
        // holds the value; a curve with a single key is therefore constant.
        if (i + 1 == keys.size())
        {
            m_Frames[k0.time].push_back(StreamedKey{curve, {0.0f, 0.0f, 0.0f, k0.value}});
            break;
        }
        const ClipKey& k1 = keys[i + 1];
        const float dt = k1.time - k0.time;
        // Slopes are per unit of time, so multiplying by dt turns them into slopes per unit of s.
        // Key times must strictly increase, because dt is a divisor below.
        const float m0 = k0.outSlope * dt, m1 = k1.inSlope * dt;
        // Hermite basis in s = d / dt, then rescaled to d.
        const float a = 2.0f * k0.value + m0 - 2.0f * k1.value + m1;
        const float b = -3.0f * k0.value - 2.0f * m0 + 3.0f * k1.value - m1;
        // Coefficients run from the cubic term down to the constant. Keys (time 0, value 0) and
        // (time 2, value 4) with flat slopes give a = -8 and b = 12, stored as {-1, 3, 0, 0}; at d
        // = 2 that is -8 + 12 = 4.
        m_Frames[k0.time].push_back(StreamedKey{curve, {a / (dt * dt * dt), b / (dt * dt), k0.outSlope, k0.value}});
    }
}

void ClipWriter::AddFrame(float time, const std::vector<StreamedKey>& keys)
{
    for (const StreamedKey& key : keys)
    {
        m_Frames[time].push_back(key);
        // A key for curve 5 raises a count of 2 to 6, and a later AddStreamedCurve then takes
        // index 6.
        if (key.curve >= m_CurveCount)
            m_CurveCount = key.curve + 1;
    }
}

void ClipWriter::SetDense(float beginTime, float sampleRate, int32_t frameCount, uint32_t curveCount,
                          const std::vector<float>& samples)
{
    m_BeginTime = beginTime;
    m_SampleRate = sampleRate;
    m_FrameCount = frameCount;
    m_DenseCurves = curveCount;
    m_Samples = samples;
}

std::vector<uint32_t> ClipWriter::StreamWords() const
{
    std::vector<uint32_t> words;
    auto push = [&words](float value)
    {
        uint32_t word;
        std::memcpy(&word, &value, 4);
        words.push_back(word);
    };
    auto frame = [&](float time, const std::vector<StreamedKey>& keys)
    {
        push(time);
        // Each frame is its time, its key count and then five words per key: the curve index and
        // four coefficients.
        words.push_back(uint32_t(keys.size()));
        for (const StreamedKey& key : keys)
        {
            words.push_back(key.curve);
            for (float c : key.c)
                push(c);
        }
    };
    // The map yields frames in ascending time, whatever order they were added in.
    for (const auto& [time, keys] : m_Frames)
        frame(time, keys);
    // Infinity sorts after every finite time, so this frame goes last.
    if (m_Close && m_CurveCount != 0)
        frame(std::numeric_limits<float>::infinity(), {StreamedKey{0u, {0.0f, 0.0f, 0.0f, 0.0f}}});
    return words;
}

namespace
{
template <class T>
void StoreArray(const std::vector<T>& from, uint32_t& count, OffsetPtr<T>& to, memory::Allocator& allocator)
{
    OffsetPtrArrayResize(count, to, uint32_t(from.size()), &allocator);
    if (!from.empty())
        std::memcpy(to.Get(), from.data(), from.size() * sizeof(T));
}
} // namespace

Clip* ClipWriter::Build(memory::Allocator& allocator) const
{
    Clip* clip = new (allocator.Allocate(sizeof(Clip), alignof(Clip))) Clip();
    StoreArray(StreamWords(), clip->m_StreamedClip.m_DataCount, clip->m_StreamedClip.m_Data, allocator);
    clip->m_StreamedClip.m_CurveCount = m_CurveCount;
    clip->m_DenseClip.m_BeginTime = m_BeginTime;
    clip->m_DenseClip.m_SampleRate = m_SampleRate;
    clip->m_DenseClip.m_FrameCount = m_FrameCount;
    clip->m_DenseClip.m_CurveCount = m_DenseCurves;
    StoreArray(m_Samples, clip->m_DenseClip.m_SampleArrayCount, clip->m_DenseClip.m_SampleArray, allocator);
    StoreArray(m_Constants, clip->m_ConstantClip.m_DataCount, clip->m_ConstantClip.m_Data, allocator);
    return clip;
}

} // namespace motivra::testing
