#pragma once
// A player run's "-audio-out" mix, read back and compared with its golden, and its loudness over a
// stretch of time: what the scene tests check a scene's sound by.
#include <string>
#include <vector>

#include "StandIns/SoundKit/TestSupport/SoundKitTestSupport.h"

struct SceneMix
{
    std::vector<float> samples; // interleaved stereo
    int rate = 0;
    // Empty when the file read back as stereo and matched the golden within 1e-4.
    std::string problems;

    // The sum of the squared samples from one time to another, in seconds.
    double Loudness(double from, double to) const
    {
        double sum = 0.0;
        for (size_t i = size_t(from * rate) * 2; i < size_t(to * rate) * 2 && i < samples.size(); ++i)
            sum += double(samples[i]) * samples[i];
        return sum;
    }
};

// The mix at the path against the golden of that name (as "tweens-mix") in the goldens folder.
inline SceneMix ReadSceneMix(const std::string& path, const std::string& golden)
{
    SceneMix mix;
    int channels = 0;
    if (!soundkit_test::ReadWav(path, mix.samples, channels, mix.rate))
        mix.problems = "no mix could be read from " + path;
    else if (channels != 2)
        mix.problems = "the mix has " + std::to_string(channels) + " channels, not 2";
    else
        mix.problems = soundkit_test::CompareWithGoldenSound(
            std::string(ENGINE_GLES_GOLDEN_DIR) + "/" + golden + ".wav", mix.samples, 2, mix.rate, 1e-4f);
    return mix;
}
