// The player's sound: headless it mixes on the no-sound output, and "-audio-out" writes the run's mix
// as a float WAV on the refreshes' clock, the same file on every worker count.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Classes/Tests/BundleFolderTest.h"

namespace
{
class PlayerAudioTest : public BundleFolderTest
{
protected:
    static void SetUpTestSuite() { MakeBundle("orvix-audio-bundle", ""); }

    static int Player(const std::string& arguments)
    {
        return Run(std::string(ENGINE_PLAYER_PATH) + " " + s_Bundle + " " + arguments);
    }

    struct Mix
    {
        SF_INFO info{};
        std::vector<float> samples;
    };

    static bool Read(const std::string& path, Mix& mix)
    {
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &mix.info);
        if (file == nullptr)
            return false;
        mix.samples.resize(size_t(mix.info.frames) * size_t(mix.info.channels));
        sf_readf_float(file, mix.samples.data(), mix.info.frames);
        sf_close(file);
        return true;
    }

};
} // namespace

TEST_F(PlayerAudioTest, AudioOutWritesTheRunsMixOnTheRefreshesClock)
{
    const std::string path = s_Bundle + "/mix.wav";
    ASSERT_EQ(Player("-headless -force-gfx-null -frames 300 -audio-out " + path), 0) << s_Output;
    Mix mix;
    ASSERT_TRUE(Read(path, mix)) << s_Output;
    // 300 frames at 30 a second are 600 refreshes of 1/60 s: 10 s, 480000 frames at 48000 Hz, mixed
    // in whole blocks of 1024 (468 of them, 479232 frames).
    EXPECT_EQ(mix.info.samplerate, 48000);
    EXPECT_EQ(mix.info.channels, 2);
    EXPECT_EQ(mix.info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(mix.info.frames, 468 * 1024);
    // The first scene's sources sound from its start, within full scale.
    float peak = 0.0f;
    for (float sample : mix.samples)
        peak = std::max(peak, std::fabs(sample));
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, 1.0f);
}

TEST_F(PlayerAudioTest, TheMixIsTheSameOnEveryWorkerCount)
{
    std::vector<std::vector<float>> mixes;
    for (const char* workers : {"0", "1", "3"})
    {
        const std::string path = s_Bundle + "/mix-" + workers + ".wav";
        ASSERT_EQ(Player(std::string("-headless -force-gfx-null -frames 90 -job-worker-count ") + workers +
                         " -audio-out " + path),
                  0)
            << s_Output;
        Mix mix;
        ASSERT_TRUE(Read(path, mix)) << s_Output;
        mixes.push_back(mix.samples);
    }
    EXPECT_EQ(mixes[0], mixes[1]);
    EXPECT_EQ(mixes[0], mixes[2]);
}

TEST_F(PlayerAudioTest, TheProfilerSwitchIsTakenWithoutEffect)
{
    EXPECT_EQ(Player("-headless -force-gfx-null -frames 2 -fmodprofiler"), 0) << s_Output;
}
