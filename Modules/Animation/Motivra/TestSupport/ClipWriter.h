#pragma once
// Builds clip curve data for tests: streamed curves from Hermite keys (each pair of keys one cubic
// segment, the last key held), or frames given as they are stored; dense frames; constants. The clip
// and its arrays come from the allocator given.
#include "Modules/Animation/Motivra/Clip/Clip.h"
#include "Modules/Animation/Motivra/Memory/Allocator.h"

#include <map>
#include <vector>

namespace motivra::testing
{

struct ClipKey
{
    float time;
    float value;
    float inSlope;
    float outSlope;
};

struct StreamedKey
{
    uint32_t curve;
    float c[4];
};

class ClipWriter
{
public:
    // Adds a streamed curve (the next curve index) from keys in increasing time.
    void AddStreamedCurve(const std::vector<ClipKey>& keys);
    // A stored frame as given; the curve count grows to cover its keys.
    void AddFrame(float time, const std::vector<StreamedKey>& keys);
    void SetStreamedCurveCount(uint32_t count) { m_CurveCount = count; }
    // Whether Build ends the stream with a frame at +infinity (it does unless told otherwise).
    void SetClosingFrame(bool close) { m_Close = close; }
    void SetDense(float beginTime, float sampleRate, int32_t frameCount, uint32_t curveCount,
                  const std::vector<float>& samples);
    void SetConstants(const std::vector<float>& values) { m_Constants = values; }

    Clip* Build(memory::Allocator& allocator) const;
    // The stored stream words Build writes.
    std::vector<uint32_t> StreamWords() const;

private:
    std::map<float, std::vector<StreamedKey>> m_Frames;
    uint32_t m_CurveCount = 0;
    bool m_Close = true;
    float m_BeginTime = 0.0f, m_SampleRate = 0.0f;
    int32_t m_FrameCount = 0;
    uint32_t m_DenseCurves = 0;
    std::vector<float> m_Samples;
    std::vector<float> m_Constants;
};

} // namespace motivra::testing
