// The mix: a sine played at pitch 1 and 1.5, panned hard left and right, started by a DSP-clock
// delay, through a group at half volume, and five voices on three software channels. The exact
// values come from the sine itself (a constant-power pan puts cos and sin of a quarter turn on the
// sides); the goldens keep the whole mix of each scene.
#include <cmath>
#include <functional>
#include <string>

#include "StandIns/SoundKit/Tests/SoundKitTestFixture.h"

namespace
{
constexpr double kTwoPi = 6.283185307179586;
// The cosine and sine of 45 degrees, the gain of a centred sound on each side. The two squares add
// up to 1, the same power as a hard pan.
constexpr float kCentre = 0.70710678f;

// What a pitch-one sine holds at `frame` before any gain. Playback at another pitch is checked by
// scaling the frequency: 440 Hz at 1.5 is SineAt(660, frame).
float SineAt(double hertz, int frame)
{
    return float(std::sin(kTwoPi * hertz * frame / 48000.0));
}

// `name` is also the golden's file name without ".wav", so the two must be renamed together.
// `play` only sets the channels up; the test mixes `blocks` blocks afterwards.
struct GoldenScene
{
    const char* name;
    int blocks;
    std::function<void(SoundKitTest&, FMOD::System*)> play;
};

// GoogleTest finds this through the argument's namespace and shows the scene's name in its
// messages instead of the struct's bytes.
void PrintTo(const GoldenScene& scene, std::ostream* out)
{
    *out << scene.name;
}

// With `paused` true the caller can set frequency, pan or delay before any frame is mixed, and
// must then unpause the channel itself.
FMOD::Channel* Play(FMOD::System* system, FMOD::Sound* sound, bool paused = false)
{
    FMOD::Channel* channel = nullptr;
    EXPECT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, paused, &channel), FMOD_OK);
    return channel;
}
} // namespace

class SoundKitGoldenTest : public SoundKitTest, public ::testing::WithParamInterface<GoldenScene>
{
};

TEST_P(SoundKitGoldenTest, MixMatchesTheGolden)
{
    // Three software channels serve all the scenes; only the five-voice one plays more sounds than
    // that.
    Init(3);
    GetParam().play(*this, m_System);
    std::vector<float> mixed = Mix(GetParam().blocks);
    ASSERT_EQ(mixed.size(), size_t(GetParam().blocks) * kBlock * 2);
    std::string path = std::string(ENGINE_SOUND_GOLDEN_DIR) + "/" + GetParam().name + ".wav";
    EXPECT_EQ(soundkit_test::CompareWithGoldenSound(path, mixed, 2, kRate), "");
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, SoundKitGoldenTest,
    ::testing::Values(
        GoldenScene{"sine-pitch-1", 4, [](SoundKitTest& t, FMOD::System* s) { Play(s, t.OpenSine()); }},
        GoldenScene{"sine-pitch-1.5", 4,
                    [](SoundKitTest& t, FMOD::System* s) {
                        FMOD::Channel* channel = Play(s, t.OpenSine(), true);
                        channel->setFrequency(48000.0f * 1.5f);
                        channel->setPaused(false);
                    }},
        GoldenScene{"hard-left-and-right", 4,
                    [](SoundKitTest& t, FMOD::System* s) {
                        FMOD::Sound* sine = t.OpenSine();
                        // The left voice stays at 440 Hz while the right one runs at 660 Hz, so
                        // the golden shows which voice reached which side.
                        Play(s, sine)->setPan(-1.0f);
                        FMOD::Channel* right = Play(s, sine, true);
                        right->setPan(1.0f);
                        right->setFrequency(48000.0f * 1.5f);
                        right->setPaused(false);
                    }},
        GoldenScene{"delayed-12000", 16,
                    [](SoundKitTest& t, FMOD::System* s) {
                        FMOD::Channel* channel = Play(s, t.OpenSine(), true);
                        // The tick is given as a high and a low 32-bit half. Of the 16 blocks,
                        // 16384 frames, the first 12000 are silent and 4384 carry the sine.
                        channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, 0, 12000);
                        channel->setPaused(false);
                    }},
        GoldenScene{"group-at-half", 4,
                    [](SoundKitTest& t, FMOD::System* s) {
                        FMOD::ChannelGroup* group = nullptr;
                        s->createChannelGroup("half", &group);
                        group->setVolume(0.5f);
                        Play(s, t.OpenSine())->setChannelGroup(group);
                    }},
        GoldenScene{"five-voices-on-three", 4,
                    [](SoundKitTest& t, FMOD::System* s) {
                        FMOD::Sound* sine = t.OpenSine();
                        // A lower number wins, so 10, 20 and 30 are heard and 200 and 250 are not.
                        // Each voice has its own frequency, 49000, 50000 and 51000 against 68000
                        // and 73000, so picking a wrong voice changes the mix and not just its
                        // loudness.
                        for (int priority : {10, 200, 20, 250, 30})
                        {
                            FMOD::Channel* channel = Play(s, sine, true);
                            channel->setPriority(priority);
                            channel->setFrequency(float(48000 + priority * 100));
                            channel->setPaused(false);
                        }
                    }}),
    [](const ::testing::TestParamInfo<GoldenScene>& info) {
        // GoogleTest allows only letters, digits and underscores here, so "sine-pitch-1.5" becomes
        // "sine_pitch_1_5". The golden's file keeps the name as written.
        std::string name = info.param.name;
        for (char& c : name)
            if (c == '-' || c == '.')
                c = '_';
        return name;
    });

TEST_F(SoundKitTest, APitchOneSineReachesBothSidesAtConstantPower)
{
    Init();
    Play(m_System, OpenSine());
    std::vector<float> mixed = Mix(2);
    // A period is 109.09 frames, so 27 lies by the first peak and 109 by the end of the first
    // turn; 1023 and 1024 stand on either side of the block border.
    for (int frame : {0, 1, 27, 109, 1023, 1024, 2047})
    {
        SCOPED_TRACE(frame);
        EXPECT_NEAR(mixed[size_t(frame) * 2], kCentre * SineAt(440, frame), 1e-6);
        EXPECT_NEAR(mixed[size_t(frame) * 2 + 1], kCentre * SineAt(440, frame), 1e-6);
    }
}

TEST_F(SoundKitTest, PitchOneAndAHalfSteppsThroughTheSineAtOneAndAHalfItsRate)
{
    Init();
    FMOD::Channel* channel = Play(m_System, OpenSine(), true);
    // Each output frame moves 1.5 source frames on: output 2 reads source frame 3, output 1 reads
    // 1.5. The 440 Hz sine is therefore heard at 660 Hz.
    ASSERT_EQ(channel->setFrequency(72000.0f), FMOD_OK);
    channel->setPaused(false);
    std::vector<float> mixed = Mix(2);
    // Even frames land on source frames exactly; odd ones halfway, where the line between two
    // neighbours is within 2e-3 of the sine at 440 Hz.
    for (int frame : {0, 2, 100, 2046})
        EXPECT_NEAR(mixed[size_t(frame) * 2], kCentre * SineAt(660, frame), 1e-6) << frame;
    for (int frame : {1, 101, 2047})
        EXPECT_NEAR(mixed[size_t(frame) * 2], kCentre * SineAt(660, frame), 2e-3) << frame;
}

TEST_F(SoundKitTest, HardPansPutTheWholeSoundOnOneSide)
{
    Init();
    FMOD::Sound* sine = OpenSine();
    Play(m_System, sine)->setPan(-1.0f);
    std::vector<float> left = Mix(1);
    // A hard pan has a gain of 1 on its side, so kCentre does not appear here.
    for (int frame : {3, 500})
    {
        EXPECT_NEAR(left[size_t(frame) * 2], SineAt(440, frame), 1e-6);
        EXPECT_NEAR(left[size_t(frame) * 2 + 1], 0.0f, 1e-6);
    }
}

TEST_F(SoundKitTest, AStartDelayKeepsTheChannelSilentUntilItsTick)
{
    Init();
    FMOD::Channel* channel = Play(m_System, OpenSine(), true);
    channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, 0, 12000);
    channel->setPaused(false);
    // Tick 12000 lies 736 frames into the twelfth block, so the start has to be exact to the frame
    // and not to the block. Thirteen blocks reach frame 13311, past the last one checked.
    std::vector<float> mixed = Mix(13);
    for (int frame : {0, 5000, 11999})
        EXPECT_EQ(mixed[size_t(frame) * 2], 0.0f) << frame;
    // Frame 12000 is left out because the sine starts at 0 and would look like silence.
    for (int frame : {12001, 12345, 13000})
        EXPECT_NEAR(mixed[size_t(frame) * 2], kCentre * SineAt(440, frame - 12000), 1e-6) << frame;
}

TEST_F(SoundKitTest, AnEndDelayEndsTheChannelAtItsTick)
{
    Init();
    // Looped, so that only the delay can end it.
    FMOD::Channel* channel = Play(m_System, OpenSine(FMOD_SOFTWARE | FMOD_2D | FMOD_LOOP_NORMAL));
    channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, 0, 1500);
    std::vector<float> mixed = Mix(2);
    // This index is the left sample of frame 1498, still before the end; frame 1500 is the first
    // that must be silent.
    EXPECT_NE(mixed[1499 * 2 - 2], 0.0f);
    EXPECT_EQ(mixed[1500 * 2], 0.0f);
    EXPECT_EQ(mixed[2000 * 2], 0.0f);
    bool playing = true;
    EXPECT_EQ(channel->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE) << "ended and reported in the update";
}

TEST_F(SoundKitTest, GroupVolumesMultiplyDownTheTree)
{
    Init();
    FMOD::ChannelGroup* outer = nullptr;
    FMOD::ChannelGroup* inner = nullptr;
    m_System->createChannelGroup("outer", &outer);
    m_System->createChannelGroup("inner", &inner);
    // A new group hangs under the master, so without this move only the inner volume would count.
    // Together they give 0.5 x 0.25 = 0.125.
    outer->addGroup(inner);
    outer->setVolume(0.5f);
    inner->setVolume(0.25f);
    Play(m_System, OpenSine())->setChannelGroup(inner);
    std::vector<float> mixed = Mix(1);
    EXPECT_NEAR(mixed[200 * 2], 0.125f * kCentre * SineAt(440, 200), 1e-6);
}

TEST_F(SoundKitTest, ExcessVoicesGoVirtualByPriorityAndStillAdvance)
{
    Init(3);
    FMOD::Sound* sine = OpenSine();
    std::vector<FMOD::Channel*> channels;
    for (int priority : {10, 200, 20, 250, 30})
    {
        channels.push_back(Play(m_System, sine));
        channels.back()->setPriority(priority);
    }
    Mix(2);
    const bool expectVirtual[] = {false, true, false, true, false};
    for (size_t i = 0; i < channels.size(); ++i)
    {
        bool isVirtual = false;
        unsigned position = 0;
        ASSERT_EQ(channels[i]->isVirtual(&isVirtual), FMOD_OK);
        ASSERT_EQ(channels[i]->getPosition(&position, FMOD_TIMEUNIT_PCM), FMOD_OK);
        EXPECT_EQ(isVirtual, expectVirtual[i]) << i;
        // Virtual voices move on by the same 2048 frames as the heard ones, so one that is heard
        // again later is in the right place.
        EXPECT_EQ(position, 2u * kBlock) << i;
    }
}

TEST_F(SoundKitTest, ThreeDimensionalChannelsPanTowardsTheirSideAndTakeTheRolloffGain)
{
    Init();
    // Static because the callback is a plain function pointer, which a lambda with captures cannot
    // become.
    static float s_Distance = -1.0f;
    m_System->set3DRolloffCallback([](FMOD_CHANNEL*, float distance) {
        s_Distance = distance;
        return 0.5f;
    });
    FMOD_VECTOR listener{0, 0, 0}, forward{0, 0, 1}, up{0, 1, 0};
    m_System->set3DListenerAttributes(0, &listener, nullptr, &forward, &up);
    FMOD::Channel* channel = Play(m_System, OpenSine(FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_OFF), true);
    // 3 to the right and 4 ahead is 5 away, and 3 / 5 is the pan of 0.6.
    FMOD_VECTOR right{3, 0, 4};
    channel->set3DAttributes(&right, nullptr);
    channel->setPaused(false);
    std::vector<float> mixed = Mix(1);
    EXPECT_FLOAT_EQ(s_Distance, 5.0f);
    // The sound lies 0.6 of the way to the right: pan 0.6, so the sides get cos and sin of 0.8 x 45 deg.
    float angle = 1.6f * 0.78539816f;
    // The angle is 72 degrees, so the left gets 0.309 and the right 0.951, both halved by the
    // callback's gain.
    EXPECT_NEAR(mixed[300 * 2], 0.5f * std::cos(angle) * SineAt(440, 300), 1e-5);
    EXPECT_NEAR(mixed[300 * 2 + 1], 0.5f * std::sin(angle) * SineAt(440, 300), 1e-5);
}

TEST_F(SoundKitTest, ASoundThatEndsReportsItsEndInTheNextUpdateAndItsHandleGoesStale)
{
    Init();
    FMOD::Sound* shortSound =
        Open("short.wav", soundkit_test::EncodeWav(soundkit_test::Sine(440, 1500, kRate), 1, kRate));
    FMOD::Channel* channel = Play(m_System, shortSound);
    static int s_Ends = 0;
    // The static outlives the test body, so a repeated run in the same process must start again
    // from 0.
    s_Ends = 0;
    channel->setCallback([](FMOD_CHANNEL* c, FMOD_CHANNEL_CALLBACKTYPE type, void*, void*) {
        void* data = nullptr;
        // The channel still answers inside its own END report.
        EXPECT_EQ(reinterpret_cast<FMOD::Channel*>(c)->getUserData(&data), FMOD_OK);
        s_Ends += type == FMOD_CHANNEL_CALLBACKTYPE_END;
        return FMOD_OK;
    });
    // The sound has 1500 frames: this block leaves 476 of them, so the end falls in the next one.
    Mix(1);
    EXPECT_EQ(s_Ends, 0);
    std::vector<float> mixed = Mix(1);
    EXPECT_EQ(s_Ends, 1);
    EXPECT_EQ(mixed[(1500 - 1024 + 10) * 2], 0.0f);
    float volume = 0;
    EXPECT_EQ(channel->getVolume(&volume), FMOD_ERR_INVALID_HANDLE);
    EXPECT_STREQ(FMOD_ErrorString(FMOD_ERR_INVALID_HANDLE), "An invalid object handle was used. ");
    // A new playback on the same slot is not reached through the old handle.
    FMOD::Channel* again = Play(m_System, shortSound);
    EXPECT_NE(again, channel);
    EXPECT_EQ(channel->setVolume(0.5f), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(again->setVolume(0.5f), FMOD_OK);
}

TEST_F(SoundKitTest, StopReportsTheEndBeforeItReturns)
{
    Init();
    FMOD::Channel* channel = Play(m_System, OpenSine());
    static int s_Ends = 0;
    s_Ends = 0;
    channel->setCallback([](FMOD_CHANNEL*, FMOD_CHANNEL_CALLBACKTYPE, void*, void*) {
        ++s_Ends;
        return FMOD_OK;
    });
    ASSERT_EQ(channel->stop(), FMOD_OK);
    // The callback counts reports of every type, so 1 also shows that stopping sends nothing
    // besides the end.
    EXPECT_EQ(s_Ends, 1);
    EXPECT_EQ(channel->stop(), FMOD_ERR_INVALID_HANDLE);
}

TEST_F(SoundKitTest, ALoopingSoundWrapsToItsLoopStart)
{
    Init();
    FMOD::Sound* sound = Open("loop.wav", soundkit_test::EncodeWav(soundkit_test::Sine(480, 1000, kRate), 1, kRate),
                              FMOD_SOFTWARE | FMOD_2D | FMOD_LOOP_NORMAL);
    // Both points belong to the loop, so 100 to 999 is 900 frames. From mix frame 1000 on, frame n
    // plays sound frame 100 + (n - 1000) % 900, which makes 1950 frame 150.
    ASSERT_EQ(sound->setLoopPoints(100, FMOD_TIMEUNIT_PCM, 999, FMOD_TIMEUNIT_PCM), FMOD_OK);
    Play(m_System, sound);
    std::vector<float> mixed = Mix(2);
    // Frame 1000 of the mix is frame 100 of the sound, 1900 is 100 again.
    EXPECT_NEAR(mixed[1000 * 2], kCentre * SineAt(480, 100), 1e-6);
    EXPECT_NEAR(mixed[1950 * 2], kCentre * SineAt(480, 150), 1e-6);
}

TEST_F(SoundKitTest, TheDSPClockAdvancesABlockPerMixedBlock)
{
    Init();
    // The clock runs on between the passes, which read it after 1, 4 and 11 of these blocks.
    for (int blocks : {1, 3, 7})
    {
        Mix(blocks);
        // Both start values are wrong answers, so a call that wrote nothing would fail.
        unsigned hi = 1, lo = 0;
        ASSERT_EQ(m_System->getDSPClock(&hi, &lo), FMOD_OK);
        EXPECT_EQ(hi, 0u);
        EXPECT_EQ(lo, unsigned(MixedBlocks() * kBlock));
    }
}
