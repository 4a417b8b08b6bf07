// Sounds: decoded whole or streamed, sub-sound banks, the bank type asked for a plain file,
// non-blocking opens on the kit's thread, and files that are missing or damaged.
#include <thread>

#include "StandIns/SoundKit/SoundKitBank.h"
#include "StandIns/SoundKit/Tests/SoundKitTestFixture.h"

namespace
{
// Builds WAV bytes for a sine. Channel 0 carries the sine and each further channel its negation,
// so a mix-up between the channels of a stereo file would show. Wav(880, 3000, 2) encodes 3000
// frames, which is 6000 samples.
std::vector<uint8_t> Wav(double hertz, int frames, int channels = 1, int rate = 48000)
{
    std::vector<float> mono = soundkit_test::Sine(hertz, frames, rate);
    std::vector<float> samples;
    // Frames form the outer loop and channels the inner one, because the encoder takes interleaved
    // samples: s0, -s0, s1, -s1 for stereo.
    for (float s : mono)
        for (int c = 0; c < channels; ++c)
            samples.push_back(c == 0 ? s : -s);
    return soundkit_test::EncodeWav(samples, channels, rate);
}
} // namespace

TEST_F(SoundKitTest, ASoundReportsItsFileFormat)
{
    Init();
    // 44100 * 2 interleaved samples in two channels are 44100 frames, and at 44100 Hz exactly one
    // second: hence the 1000 ms and 44100 PCM frames expected below. The constant 0.25 is enough,
    // since no sample is compared.
    FMOD::Sound* sound = Open("stereo.wav", soundkit_test::EncodeWav(std::vector<float>(44100 * 2, 0.25f), 2, 44100,
                                                                     /*pcm16=*/true));
    ASSERT_NE(sound, nullptr);
    // The start values differ from the expected ones, so a getter that leaves its output unwritten
    // fails the test.
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    int channels = 0, bits = 0;
    float frequency = 0;
    unsigned ms = 0, pcm = 0;
    ASSERT_EQ(sound->getFormat(&type, nullptr, &channels, &bits), FMOD_OK);
    sound->getDefaults(&frequency, nullptr, nullptr, nullptr);
    sound->getLength(&ms, FMOD_TIMEUNIT_MS);
    sound->getLength(&pcm, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(type, FMOD_SOUND_TYPE_WAV);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(frequency, 44100.0f);
    EXPECT_EQ(ms, 1000u);
    EXPECT_EQ(pcm, 44100u);
}

TEST_F(SoundKitTest, AStreamPlaysTheSameSamplesAsTheDecodedSound)
{
    Init();
    // 30000 frames outlast one capture of 20 blocks (20 * 1024 = 20480 frames) but end within two
    // (40960). Each capture is therefore full of sound, and the first sound is over before the
    // second starts.
    std::vector<uint8_t> bytes = Wav(440, 30000);
    FMOD::Sound* decoded = Open("decoded.wav", bytes, FMOD_SOFTWARE | FMOD_2D | FMOD_CREATESAMPLE);
    FMOD::Sound* stream = Open("stream.wav", bytes, FMOD_SOFTWARE | FMOD_2D | FMOD_CREATESTREAM);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, decoded, false, &channel), FMOD_OK);
    std::vector<float> fromDecoded = Mix(20);
    // These blocks are thrown away. They let the decoded sound play its last 9520 frames; without
    // them its tail would be mixed into the stream's capture and the comparison would fail.
    Mix(20);
    ASSERT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, stream, false, &channel), FMOD_OK);
    std::vector<float> fromStream = Mix(20);
    // The sizes must match before the loop, which indexes both vectors by the first one's size.
    ASSERT_EQ(fromDecoded.size(), fromStream.size());
    // Equality is exact, with no tolerance: both ways of opening must feed the mixer identical
    // samples. ASSERT stops at the first difference instead of reporting thousands.
    for (size_t i = 0; i < fromDecoded.size(); ++i)
        ASSERT_EQ(fromDecoded[i], fromStream[i]) << "sample " << i;
}

TEST_F(SoundKitTest, ABankOpensEachSoundAsASubSound)
{
    Init();
    // The two sounds differ in length and channel count, so the 3000 frames and 2 channels read
    // below can only belong to index 1.
    std::vector<uint8_t> bank = FMOD::WriteSoundBank({Wav(440, 1000), Wav(880, 3000, 2)});
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.suggestedsoundtype = FMOD_SOUND_TYPE_FSB;
    soundkit_test::MemoryFiles::Files()["bank"] = bank;
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(m_System->createSound("bank", FMOD_SOFTWARE | FMOD_2D, &info, &sound), FMOD_OK);
    int count = 0;
    ASSERT_EQ(sound->getNumSubSounds(&count), FMOD_OK);
    ASSERT_EQ(count, 2);
    FMOD::Sound* second = nullptr;
    // Sub-sound indices start at 0. With a count of 2, index 1 is the last one and index 2 is
    // refused below.
    ASSERT_EQ(sound->getSubSound(1, &second), FMOD_OK);
    unsigned frames = 0;
    int channels = 0;
    second->getLength(&frames, FMOD_TIMEUNIT_PCM);
    second->getFormat(nullptr, nullptr, &channels, nullptr);
    EXPECT_EQ(frames, 3000u);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(sound->getSubSound(2, &second), FMOD_ERR_INVALID_PARAM);
    FMOD::Channel* channel = nullptr;
    // A bank is a container: one of its sub-sounds has to be played, not the parent.
    EXPECT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_ERR_SUBSOUNDS);
    EXPECT_EQ(sound->release(), FMOD_OK);
}

TEST_F(SoundKitTest, ThePlainFileAskedForAsABankIsRefusedThenOpensByItsContent)
{
    Init();
    soundkit_test::MemoryFiles::Files()["plain.wav"] = Wav(440, 500);
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.suggestedsoundtype = FMOD_SOUND_TYPE_FSB;
    FMOD::Sound* sound = nullptr;
    // The suggested type is binding here: valid WAV bytes are still refused when a bank is asked
    // for, and the output pointer stays null.
    EXPECT_EQ(m_System->createSound("plain.wav", FMOD_DEFAULT, &info, &sound), FMOD_ERR_FORMAT);
    EXPECT_EQ(sound, nullptr);
    // Only the type changes between the two calls, so the different result comes from it alone.
    info.suggestedsoundtype = FMOD_SOUND_TYPE_UNKNOWN;
    EXPECT_EQ(m_System->createSound("plain.wav", FMOD_DEFAULT, &info, &sound), FMOD_OK);
    // Starting at -1 shows that the 0 was written by the call. A plain file opens with no
    // sub-sounds.
    int count = -1;
    sound->getNumSubSounds(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(SoundKitTest, ASoundInsideALargerFileIsReadFromItsRegionOnly)
{
    Init();
    std::vector<uint8_t> wav = Wav(440, 800);
    // The layout is 100 filler bytes, the WAV, then 50 filler bytes. The non-zero filler would
    // spoil the header if the offset were ignored.
    std::vector<uint8_t> file(100, 0xAB);
    file.insert(file.end(), wav.begin(), wav.end());
    file.insert(file.end(), 50, 0xCD);
    soundkit_test::MemoryFiles::Files()["resource"] = file;
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.fileoffset = 100;
    info.length = unsigned(wav.size());
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(m_System->createSound("resource", FMOD_DEFAULT, &info, &sound), FMOD_OK);
    unsigned frames = 0;
    sound->getLength(&frames, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(frames, 800u);
    // The offset is still 100, so a length equal to the whole file ends the region 100 bytes past
    // the end.
    info.length = unsigned(file.size());
    EXPECT_EQ(m_System->createSound("resource", FMOD_DEFAULT, &info, &sound), FMOD_ERR_FILE_BAD)
        << "a region past the file's end";
}

TEST_F(SoundKitTest, ANonBlockingOpenFinishesOnTheKitsThread)
{
    Init();
    soundkit_test::MemoryFiles::Files()["later.wav"] = Wav(440, 48000);
    FMOD::Sound* sound = nullptr;
    // FMOD_OK means only that the open was started. The handle is valid at once, but the result
    // has to be read from getOpenState.
    ASSERT_EQ(m_System->createSound("later.wav", FMOD_SOFTWARE | FMOD_NONBLOCKING, nullptr, &sound), FMOD_OK);
    ASSERT_NE(sound, nullptr);
    FMOD_OPENSTATE state = FMOD_OPENSTATE_LOADING;
    // The turn limit makes an open that never ends fail the READY check below instead of hanging
    // the run. Yielding gives the loading thread time to work.
    for (int i = 0; i < 100000 && state == FMOD_OPENSTATE_LOADING; ++i)
    {
        ASSERT_EQ(sound->getOpenState(&state, nullptr, nullptr, nullptr), FMOD_OK);
        std::this_thread::yield();
    }
    EXPECT_EQ(state, FMOD_OPENSTATE_READY);
    FMOD::Sound* missing = nullptr;
    // A missing file is not reported by this return value, unlike the blocking open of
    // "nowhere.wav" in the last test.
    ASSERT_EQ(m_System->createSound("missing.wav", FMOD_NONBLOCKING, nullptr, &missing), FMOD_OK);
    // Releasing waits for the open to end, then frees the sound whatever it came to.
    EXPECT_EQ(missing->release(), FMOD_OK);
}

TEST_F(SoundKitTest, MissingAndDamagedFilesAreRefused)
{
    Init();
    std::vector<uint8_t> wav = Wav(440, 100);
    std::vector<uint8_t> truncatedBank = FMOD::WriteSoundBank({wav});
    truncatedBank.resize(truncatedBank.size() - 20);
    // This bank keeps its full size and differs from a valid one in a single byte, so the refusal
    // must come from that byte.
    std::vector<uint8_t> countPastTable = FMOD::WriteSoundBank({wav});
    countPastTable[8] = 0xFF;
    // Each name serves as the file's key and as the label of a failed check. The "empty" entry
    // exists but holds no bytes, so it is a format error and not a missing file.
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        FMOD_RESULT expected;
    } cases[] = {
        {"garbage", std::vector<uint8_t>(64, 0x5A), FMOD_ERR_FORMAT},
        {"empty", {}, FMOD_ERR_FORMAT},
        {"truncated-bank", truncatedBank, FMOD_ERR_FORMAT},
        {"bank-count-past-its-table", countPastTable, FMOD_ERR_FORMAT},
    };
    for (const Case& c : cases)
    {
        soundkit_test::MemoryFiles::Files()[c.name] = c.bytes;
        FMOD::Sound* sound = nullptr;
        EXPECT_EQ(m_System->createSound(c.name, FMOD_DEFAULT, nullptr, &sound), c.expected) << c.name;
        EXPECT_EQ(sound, nullptr) << c.name;
    }
    // This name was not put into the file map, which SetUp clears, so the lookup itself fails with
    // its own error code.
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(m_System->createSound("nowhere.wav", FMOD_DEFAULT, nullptr, &sound), FMOD_ERR_FILE_NOTFOUND);
}
