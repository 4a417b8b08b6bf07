// The sound kit's files through the audio manager's file callbacks: a name from data opens only
// inside the data folder (the current directory start-up chose) or a mounted archive.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Modules/Audio/Public/AudioManagerCallbacks.h"
#include "Runtime/Player/FileSystem/TestSupport/FileSystemTestSupport.h"
#include "StandIns/SoundKit/SoundKitPlatform.h"
#include "StandIns/SoundKit/SoundKitTesting.h"
#include "StandIns/SoundKit/TestSupport/SoundKitTestSupport.h"

namespace
{
class AudioFileCallbacksTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        FMOD::Testing_Reset();
        ASSERT_EQ(FMOD::System_Create(&m_System), FMOD_OK);
        // The callbacks go in after the system exists and before init, so the initialised system
        // never opens a file without them.
        InstallAudioFileCallbacks(m_System);
        ASSERT_EQ(m_System->init(4, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    }
    void TearDown() override
    {
        // The system goes first, while the file system its callbacks rely on is still set up.
        m_System->release();
        FMOD::Testing_Reset();
        FileSystemTest::TearDown();
    }

    void WriteWav(const std::string& path) const
    {
        std::vector<uint8_t> bytes = soundkit_test::EncodeWav(soundkit_test::Sine(440, 480, 48000), 1, 48000);
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr) << path;
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }

    // Reports only the result of the open. The sound pointer starts null and a sound is released
    // only if one was made, so refused names leave nothing behind.
    FMOD_RESULT Open(const std::string& name)
    {
        FMOD::Sound* sound = nullptr;
        FMOD_RESULT result = m_System->createSound(name.c_str(), FMOD_DEFAULT, nullptr, &sound);
        if (sound != nullptr)
            sound->release();
        return result;
    }

    FMOD::System* m_System = nullptr;
};
} // namespace

TEST_F(AudioFileCallbacksTest, OnlyFilesInsideTheDataFolderOpen)
{
    MakeDirectory("clips");
    WriteWav(At("clips/tone.wav"));
    // The sibling's path begins with the whole root path, so a check that compared only the
    // leading characters would wrongly accept it.
    const std::string outside = m_Root + "-outside.wav";
    WriteWav(outside);
    // A name with ".." is refused even where it resolves inside the folder, as
    // "clips/../clips/tone.wav" does, while an absolute path into the folder opens. A line break
    // in a name is refused too. Refusals give the same result as a missing file.
    struct Case
    {
        std::string name;
        FMOD_RESULT expected;
    } cases[] = {
        {"clips/tone.wav", FMOD_OK},
        {At("clips/tone.wav"), FMOD_OK},
        {"clips/../clips/tone.wav", FMOD_ERR_FILE_NOTFOUND},
        {"../" + outside.substr(outside.rfind('/') + 1), FMOD_ERR_FILE_NOTFOUND},
        {outside, FMOD_ERR_FILE_NOTFOUND},
        {"/etc/passwd", FMOD_ERR_FILE_NOTFOUND},
        {"clips/tone\n.wav", FMOD_ERR_FILE_NOTFOUND},
        {"clips/missing.wav", FMOD_ERR_FILE_NOTFOUND},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Open(c.name), c.expected) << c.name;
    // This file lies beside the root, not in it, so the test removes it itself.
    std::remove(outside.c_str());
}
