/*
 * Gives audio tests a complete engine environment whose time moves only when a test says so. SetUp
 * resets FMOD, installs the clock and registers the classes; a test then calls StartAudio before
 * it uses Sounds, Advance or AdvanceUntilLoaded, which go through m_Manager. Files are written
 * into the data folder, described by Resource and wrapped by NewClip. Advance raises m_Blocks,
 * Clock turns that count into seconds for the platform, and the two updates work up to that time.
 * TearDown undoes it all in reverse, clips before the manager and the manager before the registry
 * scope.
 */
#pragma once
// A running audio manager on the no-sound output, paced by a clock the test moves, with its data
// folder in a scratch directory, the clip classes registered, and a tap on the master group that
// records every mixed block.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/FileSystem/TestSupport/FileSystemTestSupport.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "StandIns/SoundKit/SoundKitPlatform.h"
#include "StandIns/SoundKit/SoundKitTesting.h"
#include "StandIns/SoundKit/TestSupport/SoundKitTestSupport.h"

class AudioSoundTest : public FileSystemTest
{
public:
    static constexpr int kRate = 48000;
    // At 48000 samples a second, one block of 1024 lasts about 21.3 ms.
    static constexpr int kBlock = 1024;

protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        FMOD::Testing_Reset();
        ConfigurePlatform(nullptr);
        // The scope is created before the first class is registered and deleted only after the
        // last object is destroyed, so registrations and objects fall within its lifetime.
        m_Scope = new ObjectRegistryTestScope();
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterGameManagerClasses();
        RegisterAudioManagerClass();
        RegisterSampleClipClass();
        RegisterAudioClipClass();
        // Runs after all the registrations above, so the indices cover every class this fixture
        // adds.
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        InitializeManagerTypeTable();
    }

    void TearDown() override
    {
        // A test may have left opens held; they are let go before the clips that could be waiting
        // on them are destroyed.
        FMOD::Testing_HoldOpens(false);
        for (AudioClip* clip : m_Clips)
            DestroyObjectImmediate(clip, true);
        m_Clips.clear();
        if (m_Manager != nullptr)
            DestroyObjectImmediate(m_Manager, true);
        m_Manager = nullptr;
        // The table holds a plain pointer, so the slot is cleared to keep the destroyed manager
        // from being found through it.
        SetManagerInTable(kAudioManagerSlot, nullptr);
        delete m_Scope;
        m_Scope = nullptr;
        FMOD::Testing_Reset();
        FileSystemTest::TearDown();
    }

    void ConfigurePlatform(const char* fileOutput)
    {
        FMOD::PlatformSettings platform;
        platform.clock = &AudioSoundTest::Clock;
        // The platform keeps the fixture's address for Clock, which is why TearDown resets FMOD
        // while the fixture still exists.
        platform.clockUserData = this;
        platform.fileOutputPath = fileOutput;
        FMOD::Platform_Configure(platform);
    }

    // The audio manager, started; with `tap`, the master group's mix is recorded.
    AudioManager* StartAudio(bool tap = false)
    {
        m_Manager = static_cast<AudioManager*>(Object::Produce(AudioManager::GetClassTypeRecord(),
                                                               AudioManager::GetClassTypeRecord(), 0, kMemAudio,
                                                               kCreateObjectDefault));
        // The manager is in the table before it awakes, so code that looks it up there during
        // start-up finds it.
        SetManagerInTable(kAudioManagerSlot, m_Manager);
        m_Manager->AwakeAfterLoad(0);
        EXPECT_NE(m_Manager->GetSoundManager(), nullptr);
        if (tap && m_Manager->GetFMODSystem() != nullptr)
        {
            EXPECT_TRUE(m_Tap.Attach(m_Manager->GetFMODSystem(), m_Manager->GetChannelGroup_FMODMaster()));
        }
        return m_Manager;
    }

    SoundManager& Sounds() { return *m_Manager->GetSoundManager(); }

    // Writes a WAV into the data folder; its size in bytes.
    size_t WriteWav(const std::string& name, const std::vector<float>& samples, int channels = 1, int rate = kRate)
    {
        std::vector<uint8_t> bytes = soundkit_test::EncodeWav(samples, channels, rate);
        WriteBytes(name, bytes);
        return bytes.size();
    }

    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& prefix = {})
    {
        // A failed open ends only this function; the test goes on with a failure recorded, and
        // WriteWav still returns the encoded size.
        FILE* file = std::fopen(At(name).c_str(), "wb");
        ASSERT_NE(file, nullptr) << name;
        // A prefix places the payload deeper in the file: with 16 bytes of prefix, the matching
        // Resource offset is 16.
        if (!prefix.empty())
            std::fwrite(prefix.data(), 1, prefix.size(), file);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    static StreamedResource Resource(const char* path, uint64_t offset = 0, uint64_t size = 0)
    {
        StreamedResource resource;
        resource.m_Source = path;
        resource.m_Offset = offset;
        resource.m_Size = size;
        return resource;
    }

    // A clip over `resource`, described but not loaded.
    AudioClip* NewClip(const StreamedResource& resource, int32_t loadType = SampleClip::kDecompressOnLoad,
                       bool preload = true, float length = 0.1f, int32_t channels = 1)
    {
        AudioClip* clip = static_cast<AudioClip*>(Object::Produce(
            AudioClip::GetClassTypeRecord(), AudioClip::GetClassTypeRecord(), 0, kMemAudio, kCreateObjectDefault));
        clip->SetFormat(kRate, channels, 32, length);
        clip->SetLoading(loadType, preload, false);
        clip->SetResource(resource);
        // The list decides what TearDown destroys, so a test that ends a clip early must use
        // DestroyClip, which removes the entry first and so prevents a second destruction.
        m_Clips.push_back(clip);
        return clip;
    }

    void DestroyClip(AudioClip* clip)
    {
        for (size_t i = 0; i < m_Clips.size(); ++i)
            if (m_Clips[i] == clip)
                m_Clips.erase(m_Clips.begin() + long(i));
        DestroyObjectImmediate(clip, true);
    }

    // Mixes `blocks` more blocks: the audio manager's update, then the sound manager's, as a frame does.
    void Advance(int blocks = 1)
    {
        // The clock moves before the updates so that they see the new time. With 0 blocks the
        // updates run but time stands still.
        m_Blocks += blocks;
        m_Manager->Update();
        if (SoundManager* sounds = m_Manager->GetSoundManager())
            sounds->Update();
    }

    // The interleaved stereo blocks the tap recorded since the last call.
    std::vector<float> TakeRecorded() { return m_Tap.Take(); }

    // Advances until the loading list is empty (non-blocking opens run on the kit's loader thread).
    void AdvanceUntilLoaded(int limit = 2000)
    {
        // Gives up silently after `limit` rounds, at least two seconds by default, so callers that
        // need the sounds loaded must check the count themselves.
        for (int i = 0; i < limit && Sounds().CountLoading() > 0; ++i)
        {
            Advance(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    ObjectRegistryTestScope* m_Scope = nullptr;
    AudioManager* m_Manager = nullptr;
    std::vector<AudioClip*> m_Clips;

private:
    static double Clock(void* user)
    {
        const AudioSoundTest& self = *static_cast<const AudioSoundTest*>(user);
        // The half sample keeps rounding from losing a tick: after one block the time is 1024.5 /
        // 48000, which truncates back to 1024 samples and not 1023.
        return (double(self.m_Blocks) * kBlock + 0.5) / kRate;
    }

    int m_Blocks = 0;
    soundkit_test::MixTap m_Tap;
};
