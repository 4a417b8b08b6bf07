// Synthesised sound effects: plain arithmetic over a fixed noise sequence, so every build writes the
// same clips.
#include "Tools/GameContent/GameSounds.h"

#include <cmath>
#include <cstdint>
#include <iterator>

namespace
{
const double kTwoPi = 6.283185307179586;

int Frames(double seconds)
{
    return int(seconds * kGameSoundRate + 0.5);
}

// A bell tone starting at `start` seconds: a sine with a fast attack and an exponential decay.
double Bell(double t, double start, double hertz, double decay)
{
    if (t < start)
        return 0.0;
    const double local = t - start;
    const double attack = std::fmin(1.0, local / 0.004);
    return attack * std::exp(-decay * local) * std::sin(kTwoPi * hertz * local);
}
} // namespace

std::vector<float> CutSound()
{
    const int frames = Frames(0.12);
    std::vector<float> samples(size_t(frames), 0.0f);
    // A linear congruential sequence (the constants of Numerical Recipes) for the noise.
    uint32_t state = 152u;
    double filtered = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        state = state * 1664525u + 1013904223u;
        const double noise = double(state >> 8) / double(1u << 24) * 2.0 - 1.0;
        const double t = double(i) / kGameSoundRate;
        // The filter closes as the burst fades: bright at the start, dull at the end.
        const double openness = 0.9 * std::exp(-t / 0.04) + 0.05;
        filtered += openness * (noise - filtered);
        samples[size_t(i)] = float(0.8 * std::exp(-t / 0.03) * filtered);
    }
    return samples;
}

std::vector<float> DragSound()
{
    const int frames = Frames(0.25);
    std::vector<float> samples(size_t(frames), 0.0f);
    double phase = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        const double t = double(i) / kGameSoundRate;
        const double hertz = 220.0 + 110.0 * t / 0.25;
        phase += kTwoPi * hertz / kGameSoundRate;
        const double envelope = std::sin(3.141592653589793 * t / 0.25);
        samples[size_t(i)] = float(0.35 * envelope * envelope * std::sin(phase));
    }
    return samples;
}

namespace
{
// 0.4 s of two bell tones, the second 0.1 s after the first.
std::vector<float> TwoBells(double firstHertz, double secondHertz)
{
    const int frames = Frames(0.4);
    std::vector<float> samples(size_t(frames), 0.0f);
    for (int i = 0; i < frames; ++i)
    {
        const double t = double(i) / kGameSoundRate;
        // Faded over the last 20 ms, so the clip ends without a click.
        const double tail = std::fmin(1.0, (0.4 - t) / 0.02);
        samples[size_t(i)] = float(tail * (0.4 * Bell(t, 0.0, firstHertz, 9.0) + 0.4 * Bell(t, 0.1, secondHertz, 9.0)));
    }
    return samples;
}
} // namespace

std::vector<float> MergeSound()
{
    return TwoBells(523.25, 783.99);
}

std::vector<float> RestartSound()
{
    return TwoBells(783.99, 523.25);
}

std::vector<float> MapMusic()
{
    // C, E, G, high C, G, E, D, C: one bell tone every half second, each ringing on into the next.
    const double notes[] = {261.63, 329.63, 392.00, 523.25, 392.00, 329.63, 293.66, 261.63};
    const double step = 0.5, length = step * double(std::size(notes));
    const int frames = Frames(length);
    std::vector<float> samples(size_t(frames), 0.0f);
    for (int i = 0; i < frames; ++i)
    {
        const double t = double(i) / kGameSoundRate;
        double sum = 0.0;
        for (size_t n = 0; n < std::size(notes); ++n)
            sum += Bell(t, step * double(n), notes[n], 3.0);
        // The last tone fades over its last 0.3 s, so the clip ends without a click.
        const double tail = std::fmin(1.0, (length - t) / 0.3);
        samples[size_t(i)] = float(0.22 * tail * sum);
    }
    return samples;
}
