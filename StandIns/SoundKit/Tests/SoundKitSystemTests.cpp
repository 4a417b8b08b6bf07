// The system: calls made to fail, the drivers it lists, settings refused after System::init, the
// device-list change reported in System::update, the float WAV file output on the platform clock,
// the memory callbacks, and the SDL device's own thread.
#include <sndfile.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "StandIns/SoundKit/Tests/SoundKitTestFixture.h"

namespace
{
// Makes ids that are zero except for the last byte, so one byte comparison tells the drivers
// apart.
FMOD_GUID Guid(unsigned char last)
{
    FMOD_GUID guid{};
    guid.Data4[7] = last;
    return guid;
}
} // namespace

TEST_F(SoundKitTest, AnInjectedFailureAnswersForItsCallsThenLetsThemThrough)
{
    // The arguments let one System::init call through and then fail one. The count runs across
    // systems: `first` uses up the skipped call, m_System's first init gets the error and its
    // second one passes.
    FMOD::Testing_FailCall("System::init", FMOD_ERR_OUTPUT_INIT, 1, 1);
    FMOD::System* first = nullptr;
    ASSERT_EQ(FMOD::System_Create(&first), FMOD_OK);
    EXPECT_EQ(first->init(8, FMOD_INIT_NORMAL, nullptr), FMOD_OK) << "the skipped call goes through";
    first->release();
    // Init() is not used here, because it asserts success. The refused init leaves the system able
    // to start, as the next call shows.
    EXPECT_EQ(m_System->init(8, FMOD_INIT_NORMAL, nullptr), FMOD_ERR_OUTPUT_INIT);
    EXPECT_EQ(m_System->init(8, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
}

TEST_F(SoundKitTest, SimulatedDriversAreListedWithTheirSpeakerModes)
{
    // Only the second entry ends in true, and it is the driver that setDriver refuses below,
    // although its caps and name can still be read.
    const FMOD::SimulatedDriver drivers[] = {{"Speakers", Guid(0), FMOD_SPEAKERMODE_STEREO, 48000, false},
                                             {"Headset", Guid(7), FMOD_SPEAKERMODE_MONO, 16000, true}};
    // The list is set before a new system is created, since SetUp made m_System earlier. This
    // local system must be released by the test: TearDown releases m_System only.
    FMOD::Testing_SetDrivers(drivers, 2);
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD::System_Create(&system), FMOD_OK);
    int count = 0;
    ASSERT_EQ(system->getNumDrivers(&count), FMOD_OK);
    EXPECT_EQ(count, 2);
    FMOD_SPEAKERMODE mode = FMOD_SPEAKERMODE_RAW;
    int rate = 0;
    ASSERT_EQ(system->getDriverCaps(1, nullptr, &rate, &mode), FMOD_OK);
    EXPECT_EQ(mode, FMOD_SPEAKERMODE_MONO);
    EXPECT_EQ(rate, 16000);
    // Eight bytes hold "Headset" exactly: seven letters and the terminator.
    char name[8] = {};
    FMOD_GUID guid{};
    ASSERT_EQ(system->getDriverInfo(1, name, sizeof(name), &guid), FMOD_OK);
    EXPECT_STREQ(name, "Headset");
    EXPECT_EQ(guid.Data4[7], 7);
    // Two drivers have indices 0 and 1, so 2 is the first index out of range.
    EXPECT_EQ(system->getDriverCaps(2, nullptr, nullptr, &mode), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(system->setDriver(1), FMOD_ERR_OUTPUT_INIT);
    EXPECT_EQ(system->setDriver(0), FMOD_OK);
    system->release();
}

TEST_F(SoundKitTest, WithoutADeviceOnlyTheNoSoundOutputHasADriver)
{
    // The fixture's platform settings name neither an audio device nor an output file, which
    // leaves the default output without a driver. Switching to the no-sound output changes the
    // count on the same system, before init.
    int count = -1;
    ASSERT_EQ(m_System->getNumDrivers(&count), FMOD_OK);
    EXPECT_EQ(count, 0) << "the platform allows no device";
    ASSERT_EQ(m_System->setOutput(FMOD_OUTPUTTYPE_NOSOUND), FMOD_OK);
    ASSERT_EQ(m_System->getNumDrivers(&count), FMOD_OK);
    EXPECT_EQ(count, 1);
    FMOD_SPEAKERMODE mode = FMOD_SPEAKERMODE_RAW;
    EXPECT_EQ(m_System->getDriverCaps(0, nullptr, nullptr, &mode), FMOD_OK);
    EXPECT_EQ(mode, FMOD_SPEAKERMODE_STEREO);
}

TEST_F(SoundKitTest, SettingsOfTheMixerAreRefusedOnceItRuns)
{
    // A refused rate does no lasting harm: the next call sets a valid one on the same system. Both
    // calls must come before init.
    ASSERT_EQ(m_System->setSoftwareFormat(4000, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 8, FMOD_DSP_RESAMPLER_LINEAR),
              FMOD_ERR_INVALID_PARAM)
        << "a rate the mixer cannot run";
    ASSERT_EQ(m_System->setSoftwareFormat(44100, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 8, FMOD_DSP_RESAMPLER_LINEAR),
              FMOD_OK);
    ASSERT_EQ(m_System->setDSPBufferSize(512, 4), FMOD_OK);
    ASSERT_EQ(m_System->init(8, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    int rate = 0;
    unsigned length = 0;
    // Reading the values back after init shows that the running mixer kept the settings made
    // before it.
    m_System->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    m_System->getDSPBufferSize(&length, nullptr);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(length, 512u);
    // The calls run while the array is being filled, in the order listed and after the init above;
    // the loop only compares their results. A second init is refused like any other late setting.
    struct Refused
    {
        const char* call;
        FMOD_RESULT result;
    } refused[] = {
        {"setOutput", m_System->setOutput(FMOD_OUTPUTTYPE_NOSOUND)},
        {"setSpeakerMode", m_System->setSpeakerMode(FMOD_SPEAKERMODE_QUAD)},
        {"setDSPBufferSize", m_System->setDSPBufferSize(1024, 4)},
        {"setSoftwareChannels", m_System->setSoftwareChannels(4)},
        {"init", m_System->init(8, FMOD_INIT_NORMAL, nullptr)},
    };
    for (const Refused& r : refused)
        EXPECT_EQ(r.result, FMOD_ERR_INITIALIZED) << r.call;
}

TEST_F(SoundKitTest, ADeviceListChangeReachesTheSystemCallbackInTheNextUpdate)
{
    Init();
    // The callback is a lambda without captures, as a plain function pointer needs, so its counter
    // must be static. It is reset because a static keeps its value when the test is repeated in
    // one process.
    static int s_Changes = 0;
    s_Changes = 0;
    m_System->setCallback([](FMOD_SYSTEM*, FMOD_SYSTEM_CALLBACKTYPE type, void*, void*) {
        // The comparison adds 1 for a device-list change and 0 for other callback types.
        s_Changes += type == FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED;
        return FMOD_OK;
    });
    Mix(1);
    EXPECT_EQ(s_Changes, 0);
    // One raised change must be counted once: the first Mix afterwards brings the count to 1 and
    // the second leaves it there.
    FMOD::Testing_RaiseDeviceListChanged(m_System);
    Mix(1);
    EXPECT_EQ(s_Changes, 1);
    Mix(1);
    EXPECT_EQ(s_Changes, 1);
}

TEST_F(SoundKitTest, TheFileOutputWritesWholeBlocksUpToThePlatformClock)
{
    std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "soundkit-mix.wav";
    // A file left by an earlier run could otherwise be read below in place of this run's output.
    std::filesystem::remove(path);
    // The settings must be in place before System_Create. `path` lives to the end of the test, so
    // the pointer handed over stays valid.
    ConfigurePlatform(path.c_str());
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD::System_Create(&system), FMOD_OK);
    // File callbacks are installed per system, and SetUp did so for m_System only.
    soundkit_test::MemoryFiles::Install(system);
    int drivers = 0;
    system->getNumDrivers(&drivers);
    EXPECT_EQ(drivers, 1);
    ASSERT_EQ(system->init(8, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    FMOD_OUTPUTTYPE type = FMOD_OUTPUTTYPE_AUTODETECT;
    system->getOutput(&type);
    // The kit reports what it was asked for; the file output came from the platform settings.
    EXPECT_EQ(type, FMOD_OUTPUTTYPE_AUTODETECT);
    // One second is 48000 frames, more than the 10240 that are written, so the sine does not end
    // within the file.
    soundkit_test::MemoryFiles::Files()["sine.wav"] =
        soundkit_test::EncodeWav(soundkit_test::Sine(440, kRate, kRate), 1, kRate);
    FMOD::Sound* sine = nullptr;
    ASSERT_EQ(system->createSound("sine.wav", FMOD_SOFTWARE | FMOD_2D, nullptr, &sine), FMOD_OK);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sine, false, &channel), FMOD_OK);
    // The clock reads ten blocks and half a frame: ten whole blocks are mixed and written, and the
    // close adds none.
    Mix(10);
    // Mix moves the shared clock but updates m_System, so this system needs its own update to
    // catch up.
    system->update();
    // The release closes the output, so it has to come before the file is opened for reading.
    system->release();

    // libsndfile expects the format field to be zero when a file is opened for reading.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, kRate);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    // The read function counts frames, while the vector holds two samples for each.
    std::vector<float> samples(size_t(info.frames) * 2);
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    EXPECT_EQ(info.frames, 10 * kBlock);
    // Index 200 is the left sample of frame 100. There the sine has run 440 * 100 / 48000 = 0.9167
    // cycles, or 330 degrees, giving -0.5. A centred mono sound reaches each side at 0.7071, so
    // about -0.3536 is expected.
    EXPECT_NEAR(samples[100 * 2], 0.70710678f * std::sin(6.283185307 * 440 * 100 / kRate), 1e-6);
}

TEST_F(SoundKitTest, SampleDataComesFromTheMemoryCallbacks)
{
    static size_t s_SampleBytes = 0;
    s_SampleBytes = 0;
    ASSERT_EQ(FMOD::Memory_Initialize(
                  nullptr, 0,
                  [](unsigned size, FMOD_MEMORY_TYPE type, const char*) {
                      // Only sample data is counted, though every kind of request is served.
                      // Blocks come from malloc because the free callback hands them to std::free.
                      if (type == FMOD_MEMORY_SAMPLEDATA)
                          s_SampleBytes += size;
                      return std::malloc(size);
                  },
                  nullptr, [](void* block, FMOD_MEMORY_TYPE, const char*) { std::free(block); }, FMOD_MEMORY_ALL),
              FMOD_OK);
    Init();
    OpenSine();
    // One second of mono float is 48000 * 4 = 192000 bytes. The exact match rules out padding or a
    // second counted copy.
    EXPECT_EQ(s_SampleBytes, size_t(kRate) * sizeof(float));
}

// The SDL device pulls blocks on its own thread while the caller reads the clock: SDL's dummy
// driver stands in for a sound card, so the run shows the clock is shared safely.
TEST(SoundKitDeviceTest, TheDeviceThreadAdvancesTheClockTheCallerReads)
{
    // The variable must be set before SDL picks its driver. This test does not use the fixture, so
    // it resets the kit itself at the start and on both ways out.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    FMOD::Testing_Reset();
    FMOD::PlatformSettings platform;
    platform.audioDevice = true;
    FMOD::Platform_Configure(platform);
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD::System_Create(&system), FMOD_OK);
    int drivers = 0;
    system->getNumDrivers(&drivers);
    if (drivers == 0)
    {
        // GTEST_SKIP returns from the test, so the clean-up has to come first.
        system->release();
        FMOD::Testing_Reset();
        GTEST_SKIP() << "SDL has no dummy audio driver here";
    }
    ASSERT_EQ(system->init(8, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    unsigned hi = 0, lo = 0;
    // A steady clock bounds the wait, so a device thread that stalls makes the check below fail
    // instead of hanging the run.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (lo < 4 * 1024 && std::chrono::steady_clock::now() < deadline)
    {
        system->getDSPClock(&hi, &lo);
        system->update();
        std::this_thread::yield();
    }
    EXPECT_GE(lo, 4u * 1024u);
    // The clock moves by whole blocks of 1024 frames, so any other remainder would mean a
    // half-made update was read.
    EXPECT_EQ(lo % 1024, 0u);
    system->release();
    FMOD::Testing_Reset();
}
