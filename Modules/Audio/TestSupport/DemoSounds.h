#pragma once
// The demo's two sounds, as the demo data builder writes them and the audio tests play them: a chime
// (0.6 s of 660 Hz, decaying) and a 20 ms tick, both mono at 48 kHz.
#include <cmath>
#include <vector>

namespace demo_sounds
{
constexpr int kRate = 48000;

inline std::vector<float> Chime()
{
    const int frames = kRate * 6 / 10;
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
    {
        const double t = double(i) / kRate;
        samples[size_t(i)] = float(0.5 * std::exp(-5.0 * t) * std::sin(2.0 * M_PI * 660.0 * t));
    }
    return samples;
}

inline std::vector<float> Tick()
{
    const int frames = kRate / 50;
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
    {
        const double t = double(i) / kRate;
        const double fade = 1.0 - double(i) / frames;
        samples[size_t(i)] = float(0.4 * fade * std::sin(2.0 * M_PI * 1000.0 * t));
    }
    return samples;
}
} // namespace demo_sounds
