// The unit graph: units added to groups and channels run in the order added, bypass and inactive
// units, a unit played as a channel (resampled by its frequency), taking a unit out of its chain,
// and the connection's mix.
#include <cstring>

#include "StandIns/SoundKit/Tests/SoundKitTestFixture.h"

namespace
{
struct Scale
{
    float factor;
    int calls = 0;
};

FMOD_RESULT ScaleRead(FMOD_DSP_STATE* state, float* in, float* out, unsigned length, int channels, int)
{
    Scale& scale = *static_cast<Scale*>(state->plugindata);
    ++scale.calls;
    for (unsigned i = 0; i < length * unsigned(channels); ++i)
        out[i] = in[i] * scale.factor;
    return FMOD_OK;
}

// Ignores its input, so it can be a source with nothing feeding it. Halving 0.25 stays exact in
// float.
FMOD_RESULT ConstantRead(FMOD_DSP_STATE*, float*, float* out, unsigned length, int channels, int)
{
    for (unsigned i = 0; i < length * unsigned(channels); ++i)
        out[i] = 0.25f;
    return FMOD_OK;
}

// Frame n of the unit's output: n / 1000 on the left, -n / 1000 on the right, counted over every read.
struct Ramp
{
    // Carries on from one read to the next, so the ramp has no step at a block border. It also
    // tells how many frames the kit asked for.
    uint64_t made = 0;
};

FMOD_RESULT RampRead(FMOD_DSP_STATE* state, float*, float* out, unsigned length, int channels, int)
{
    Ramp& ramp = *static_cast<Ramp*>(state->plugindata);
    for (unsigned i = 0; i < length; ++i, ++ramp.made)
        for (int c = 0; c < channels; ++c)
            out[i * unsigned(channels) + unsigned(c)] = (c == 0 ? 1.0f : -1.0f) * float(ramp.made) / 1000.0f;
    return FMOD_OK;
}

// The unit keeps `data` as a bare pointer and uses it in later mixes, so the caller's object must
// live as long as the unit can run. A refused creation is noted with EXPECT because GoogleTest's
// ASSERT cannot be used in a function that returns a value.
FMOD::DSP* MakeUnit(FMOD::System* system, const char* name, FMOD_DSP_READCALLBACK read, void* data)
{
    FMOD_DSP_DESCRIPTION description{};
    std::snprintf(description.name, sizeof(description.name), "%s", name);
    description.read = read;
    description.userdata = data;
    FMOD::DSP* dsp = nullptr;
    EXPECT_EQ(system->createDSP(&description, &dsp), FMOD_OK);
    return dsp;
}
} // namespace

TEST_F(SoundKitTest, GroupUnitsShapeTheMixAndBypassOrInactivityChangeIt)
{
    Init();
    FMOD::ChannelGroup* group = nullptr;
    m_System->createChannelGroup("effects", &group);
    Scale half{0.5f};
    FMOD::DSP* unit = MakeUnit(m_System, "half", &ScaleRead, &half);
    ASSERT_EQ(group->addDSP(unit, nullptr), FMOD_OK);
    FMOD::Channel* channel = nullptr;
    m_System->playSound(FMOD_CHANNEL_FREE, OpenSine(FMOD_SOFTWARE | FMOD_2D | FMOD_LOOP_NORMAL), false, &channel);
    channel->setChannelGroup(group);
    // Frame 100 is 0.9167 of a turn, where the sine is -0.5. The centre pan makes that -0.3536 and
    // the unit halves it to -0.1768.
    float plain = 0.70710678f * std::sin(6.283185307f * 440 * 100 / 48000.0f);
    EXPECT_NEAR(Mix(1)[100 * 2], 0.5f * plain, 1e-6);
    EXPECT_EQ(half.calls, 1);
    unit->setBypass(true);
    // Mix hands back only the new block, so its index 100 is frame 1124 of the sound, now at full
    // level.
    EXPECT_NEAR(Mix(1)[(100 + 1024 - 1024) * 2], std::sin(6.283185307f * 440 * (100 + 1024) / 48000.0f) * 0.70710678f,
                1e-6);
    EXPECT_EQ(half.calls, 1) << "a bypassed unit is not run";
    // Bypass is cleared first, so the silence below can come only from inactivity: a bypassed unit
    // passes its input on, an inactive one cuts it off.
    unit->setBypass(false);
    unit->setActive(false);
    EXPECT_EQ(Mix(1)[100 * 2], 0.0f) << "an inactive unit gives silence";
}

TEST_F(SoundKitTest, AGroupsHeadLeadsThroughItsUnitsToTheParentsHead)
{
    Init();
    FMOD::ChannelGroup* master = nullptr;
    m_System->getMasterChannelGroup(&master);
    FMOD::ChannelGroup* group = nullptr;
    m_System->createChannelGroup("child", &group);
    // A factor of 1 leaves the sound as it is; only the units' places in the chain matter here.
    Scale a{1}, b{1};
    FMOD::DSP* first = MakeUnit(m_System, "first", &ScaleRead, &a);
    FMOD::DSP* second = MakeUnit(m_System, "second", &ScaleRead, &b);
    group->addDSP(first, nullptr);
    group->addDSP(second, nullptr);
    FMOD::DSP* head = nullptr;
    FMOD::DSP* above = nullptr;
    FMOD::DSP* top = nullptr;
    FMOD::DSP* into = nullptr;
    FMOD::DSP* masterHead = nullptr;
    group->getDSPHead(&head);
    // Outputs lead towards the master: head, first, second, then the master's head. The last step
    // shows that a new group hangs under the master without being added to it.
    head->getOutput(0, &above, nullptr);
    above->getOutput(0, &top, nullptr);
    top->getOutput(0, &into, nullptr);
    master->getDSPHead(&masterHead);
    EXPECT_EQ(above, first);
    EXPECT_EQ(top, second);
    EXPECT_EQ(into, masterHead);
    char name[32] = {};
    ASSERT_EQ(first->getInfo(name, nullptr, nullptr, nullptr, nullptr), FMOD_OK);
    EXPECT_STREQ(name, "first");
    // Taken out, the chain closes over the gap.
    ASSERT_EQ(first->remove(), FMOD_OK);
    // `above` still holds the removed unit, so the head has to be asked again.
    head->getOutput(0, &above, nullptr);
    EXPECT_EQ(above, second);
    // Starts at -1, so a call that wrote nothing could not pass for a count of 0.
    int outputs = -1;
    first->getNumOutputs(&outputs);
    EXPECT_EQ(outputs, 0);
    FMOD::ChannelGroup* parent = nullptr;
    group->getParentGroup(&parent);
    EXPECT_EQ(parent, master);
}

TEST_F(SoundKitTest, AUnitPlayedOnAChannelSoundsThroughItsChannelAndTheConnectionMix)
{
    Init();
    FMOD::DSP* source = MakeUnit(m_System, "source", &ConstantRead, nullptr);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(m_System->playDSP(FMOD_CHANNEL_FREE, source, false, &channel), FMOD_OK);
    // The constant arrives in full, without the 0.7071 that a centred mono sound gets on each
    // side.
    EXPECT_NEAR(Mix(1)[10], 0.25f, 1e-6);
    channel->setVolume(0.5f);
    EXPECT_NEAR(Mix(1)[10], 0.125f, 1e-6);
    FMOD::ChannelGroup* master = nullptr;
    m_System->getMasterChannelGroup(&master);
    FMOD::DSP* head = nullptr;
    master->getDSPHead(&head);
    FMOD::DSPConnection* connection = nullptr;
    // With one channel playing, input 0 of the master's head is that channel's connection. Its mix
    // multiplies with the channel's volume: 0.25 x 0.5 x 0.5 = 0.0625.
    ASSERT_EQ(head->getInput(0, nullptr, &connection), FMOD_OK);
    connection->setMix(0.5f);
    EXPECT_NEAR(Mix(1)[10], 0.0625f, 1e-6);
    // Releasing the unit ends its channel.
    ASSERT_EQ(source->release(), FMOD_OK);
    bool playing = true;
    EXPECT_EQ(channel->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
}

TEST_F(SoundKitTest, AUnitPlayedAtAnotherFrequencyIsResampledAcrossBlocks)
{
    // A ramp read at `frequency` frames a second: output frame k holds the ramp at k * frequency /
    // rate, exactly, since linear interpolation of a straight line is the line. A unit that names
    // its channels is read in those: a mono one is heard on both sides, of six the first two.
    Init();
    // Against the output's 48000 the frequencies give steps of 0.5, 0.75, 0.91875, 1, 2 and
    // 0.459375. The uneven ones test the carry between blocks: at 0.91875 the second block starts
    // at ramp frame 940.8, so the kit must keep the fraction and both neighbouring frames.
    const struct
    {
        float frequency;
        int channels; // in the unit's description; 0: the output's
    } cases[] = {{24000.0f, 0}, {36000.0f, 0}, {44100.0f, 0}, {48000.0f, 0}, {96000.0f, 0},
                 {48000.0f, 1}, {22050.0f, 1}, {44100.0f, 6}, {48000.0f, 2}};
    for (const auto& c : cases)
    {
        Ramp ramp;
        FMOD_DSP_DESCRIPTION description{};
        std::snprintf(description.name, sizeof(description.name), "ramp");
        description.read = &RampRead;
        description.userdata = &ramp;
        description.channels = c.channels;
        FMOD::DSP* source = nullptr;
        ASSERT_EQ(m_System->createDSP(&description, &source), FMOD_OK);
        FMOD::Channel* channel = nullptr;
        // Started paused, so that the frequency is in place before the first frame is mixed.
        ASSERT_EQ(m_System->playDSP(FMOD_CHANNEL_FREE, source, true, &channel), FMOD_OK);
        ASSERT_EQ(channel->setFrequency(c.frequency), FMOD_OK);
        channel->setPaused(false);
        std::vector<float> mixed;
        for (int block = 0; block < 3; ++block)
        {
            const std::vector<float> more = Mix(1);
            mixed.insert(mixed.end(), more.begin(), more.end());
        }
        ASSERT_EQ(mixed.size(), size_t(3 * kBlock * 2));
        const double ratio = double(c.frequency) / kRate;
        // A mono unit makes only the rising channel, which goes to both sides. Otherwise the right
        // side plays the second channel, which falls.
        const double rightSign = c.channels == 1 ? 1.0 : -1.0;
        for (size_t k = 0; k < mixed.size() / 2; ++k)
        {
            // At 36000 Hz output frame 1000 expects 0.75. At 96000 Hz the last frame, 3071,
            // expects 6.142, so the mix must not clip at 1.
            const double expected = double(k) * ratio / 1000.0;
            ASSERT_NEAR(mixed[k * 2], expected, 1e-4 + expected * 1e-6)
                << c.frequency << " Hz, " << c.channels << " channels, frame " << k;
            ASSERT_NEAR(mixed[k * 2 + 1], rightSign * expected, 1e-4 + expected * 1e-6)
                << c.frequency << " Hz, " << c.channels << " channels, frame " << k;
        }
        // The unit made only the frames the channel passed over, and the one after.
        EXPECT_LE(ramp.made, uint64_t(3 * kBlock * ratio) + 2) << c.frequency << " Hz, " << c.channels;
        // The unit points at this pass's ramp and must go before the ramp does; left playing, it
        // would also add its output to the next case.
        ASSERT_EQ(source->release(), FMOD_OK);
    }
}

TEST_F(SoundKitTest, AUnitCannotFeedItself)
{
    Init();
    FMOD::DSP* a = MakeUnit(m_System, "a", &ConstantRead, nullptr);
    FMOD::DSP* b = MakeUnit(m_System, "b", &ConstantRead, nullptr);
    ASSERT_EQ(b->addInput(a, nullptr), FMOD_OK);
    // b already takes from a, so this would close a loop of two units. The next line tries the
    // loop of one.
    EXPECT_EQ(a->addInput(b, nullptr), FMOD_ERR_DSP_CONNECTION);
    EXPECT_EQ(a->addInput(a, nullptr), FMOD_ERR_DSP_CONNECTION);
    FMOD::DSP* mixer = nullptr;
    EXPECT_EQ(m_System->createDSPByType(FMOD_DSP_TYPE_MIXER, &mixer), FMOD_OK);
    FMOD::DSP* none = nullptr;
    EXPECT_EQ(m_System->createDSPByType(FMOD_DSP_TYPE(99), &none), FMOD_ERR_UNSUPPORTED);
}
