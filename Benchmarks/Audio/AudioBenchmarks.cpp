// A block of 64 stereo-panned voices at pitch 1.1 with their volumes and a rolloff callback, two
// groups deep, mixed by the sound kit (its mixer thread, paced by the platform clock), beside a plain
// loop that does the same linear resampling, gains and pan sums into one block. Items are blocks of
// 1024 frames (21.3 ms of sound at 48000 Hz): one over items_per_second is a block's time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "StandIns/SoundKit/SoundKit.h"
#include "StandIns/SoundKit/SoundKitPlatform.h"
#include "StandIns/SoundKit/TestSupport/SoundKitTestSupport.h"

namespace
{
constexpr int kVoices = 64;
constexpr int kRate = 48000;
constexpr unsigned kBlock = 1024;
constexpr int kBlocksPerIteration = 8;
constexpr float kPitch = 1.1f;
constexpr float kRolloffGain = 0.8f;

uint64_t s_Blocks = 0;

double Clock(void*)
{
    return (double(s_Blocks) * kBlock + 0.5) / kRate;
}

float Rolloff(FMOD_CHANNEL*, float)
{
    return kRolloffGain;
}

float PanOf(int voice)
{
    return -1.0f + 2.0f * float(voice) / float(kVoices - 1);
}

float VolumeOf(int voice)
{
    return 0.2f + 0.6f * float(voice % 7) / 6.0f;
}

void BM_SoundKitMix(benchmark::State& state)
{
    FMOD::PlatformSettings platform;
    platform.clock = &Clock;
    FMOD::Platform_Configure(platform);
    s_Blocks = 0;
    FMOD::System* system = nullptr;
    FMOD::System_Create(&system);
    soundkit_test::MemoryFiles::Install(system);
    system->setSoftwareChannels(kVoices);
    system->init(kVoices * 2, FMOD_INIT_NORMAL, nullptr);
    system->set3DRolloffCallback(&Rolloff);
    soundkit_test::MemoryFiles::Files()["tone.wav"] =
        soundkit_test::EncodeWav(soundkit_test::Sine(440, kRate, kRate), 1, kRate);
    FMOD::Sound* tone = nullptr;
    system->createSound("tone.wav", FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_NORMAL, nullptr, &tone);
    FMOD::ChannelGroup* outer = nullptr;
    FMOD::ChannelGroup* inner = nullptr;
    system->createChannelGroup("outer", &outer);
    system->createChannelGroup("inner", &inner);
    outer->addGroup(inner);
    outer->setVolume(0.9f);
    inner->setVolume(0.7f);
    for (int v = 0; v < kVoices; ++v)
    {
        // One unit from the listener, as far right as the voice's pan.
        FMOD_VECTOR place{PanOf(v), 0.0f, std::sqrt(1.0f - PanOf(v) * PanOf(v))};
        FMOD::Channel* channel = nullptr;
        system->playSound(FMOD_CHANNEL_FREE, tone, true, &channel);
        channel->setFrequency(kRate * kPitch);
        channel->setVolume(VolumeOf(v));
        channel->set3DAttributes(&place, nullptr);
        channel->setChannelGroup(inner);
        channel->setPaused(false);
    }
    for (auto _ : state)
    {
        s_Blocks += kBlocksPerIteration;
        system->update();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlocksPerIteration);
    system->release();
    FMOD::Platform_Configure(FMOD::PlatformSettings());
}

// The same block by hand: each voice's source position in 32.32 fixed point, linear interpolation,
// the voice's gain (volume, rolloff gain, constant-power pan), and the two groups' volumes over the
// sum.
void BM_PlainMixLoop(benchmark::State& state)
{
    std::vector<float> tone = soundkit_test::Sine(440, kRate, kRate);
    std::vector<uint64_t> positions(kVoices, 0);
    const uint64_t step = uint64_t(double(kPitch) * 4294967296.0);
    const uint64_t end = uint64_t(kRate - 1) << 32;
    std::vector<float> mix(kBlock * 2);
    for (auto _ : state)
    {
        for (int b = 0; b < kBlocksPerIteration; ++b)
        {
            std::fill(mix.begin(), mix.end(), 0.0f);
            for (int v = 0; v < kVoices; ++v)
            {
                float angle = (PanOf(v) + 1.0f) * 0.78539816f * 0.5f;
                float left = VolumeOf(v) * kRolloffGain * std::cos(angle);
                float right = VolumeOf(v) * kRolloffGain * std::sin(angle);
                uint64_t pos = positions[size_t(v)];
                for (unsigned f = 0; f < kBlock; ++f)
                {
                    if (pos >= end)
                        pos -= end;
                    uint64_t i = pos >> 32;
                    float frac = float(pos & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
                    float s = tone[i] + (tone[i + 1] - tone[i]) * frac;
                    mix[f * 2] += s * left;
                    mix[f * 2 + 1] += s * right;
                    pos += step;
                }
                positions[size_t(v)] = pos;
            }
            for (float& sample : mix)
                sample *= 0.7f;
            for (float& sample : mix)
                sample *= 0.9f;
            benchmark::DoNotOptimize(mix.data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlocksPerIteration);
}
} // namespace

BENCHMARK(BM_SoundKitMix)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PlainMixLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
