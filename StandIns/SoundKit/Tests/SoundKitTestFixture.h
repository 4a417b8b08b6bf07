#pragma once
// A kit system on the no-sound output, paced by a clock the test moves, with a tap on the master
// group that records every mixed block.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "StandIns/SoundKit/SoundKit.h"
#include "StandIns/SoundKit/SoundKitPlatform.h"
#include "StandIns/SoundKit/SoundKitTesting.h"
#include "StandIns/SoundKit/TestSupport/SoundKitTestSupport.h"

class SoundKitTest : public ::testing::Test
{
public:
    static constexpr int kRate = 48000;
    static constexpr int kBlock = 1024;

    void SetUp() override
    {
        FMOD::Testing_Reset();
        soundkit_test::MemoryFiles::Files().clear();
        ConfigurePlatform();
        ASSERT_EQ(FMOD::System_Create(&m_System), FMOD_OK);
        soundkit_test::MemoryFiles::Install(m_System);
    }

    void TearDown() override
    {
        if (m_System)
            m_System->release();
        m_System = nullptr;
        FMOD::Testing_Reset();
        soundkit_test::MemoryFiles::Files().clear();
    }

    void ConfigurePlatform(const char* fileOutput = nullptr)
    {
        FMOD::PlatformSettings platform;
        platform.clock = &SoundKitTest::Clock;
        platform.clockUserData = this;
        platform.fileOutputPath = fileOutput;
        FMOD::Platform_Configure(platform);
    }

    void Init(int softwareChannels = 32, int maxChannels = 64)
    {
        ASSERT_EQ(m_System->setSoftwareChannels(softwareChannels), FMOD_OK);
        ASSERT_EQ(m_System->init(maxChannels, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
        FMOD::ChannelGroup* master = nullptr;
        ASSERT_EQ(m_System->getMasterChannelGroup(&master), FMOD_OK);
        ASSERT_TRUE(m_TapRecorder.Attach(m_System, master));
        m_Tap = m_TapRecorder.Unit();
    }

    FMOD::Sound* Open(const char* name, const std::vector<uint8_t>& bytes, FMOD_MODE mode = FMOD_SOFTWARE | FMOD_2D)
    {
        soundkit_test::MemoryFiles::Files()[name] = bytes;
        FMOD::Sound* sound = nullptr;
        EXPECT_EQ(m_System->createSound(name, mode, nullptr, &sound), FMOD_OK);
        return sound;
    }

    // A second of a 440 Hz sine, mono, at the mixer's rate.
    FMOD::Sound* OpenSine(FMOD_MODE mode = FMOD_SOFTWARE | FMOD_2D | FMOD_LOOP_OFF, double hertz = 440.0)
    {
        return Open("sine.wav", soundkit_test::EncodeWav(soundkit_test::Sine(hertz, kRate, kRate), 1, kRate), mode);
    }

    // Mixes `blocks` more blocks through System::update; the blocks the tap recorded since the last call.
    std::vector<float> Mix(int blocks)
    {
        m_Blocks += blocks;
        m_System->update();
        return m_TapRecorder.Take();
    }

    int MixedBlocks() const { return m_Blocks; }

    FMOD::System* m_System = nullptr;
    FMOD::DSP* m_Tap = nullptr;

private:
    static double Clock(void* user)
    {
        const SoundKitTest& self = *static_cast<const SoundKitTest*>(user);
        // Half a frame past the last block's end, so that rounding never drops it.
        return (double(self.m_Blocks) * kBlock + 0.5) / kRate;
    }

    int m_Blocks = 0;
    soundkit_test::MixTap m_TapRecorder;
};
