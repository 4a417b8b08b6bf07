/*
 * Gives each test its own script world and audio manager over a simulated clock. SetUp configures
 * the sound kit before the manager wakes, and TearDown undoes the work from the components down to
 * the kit. Tests build their scene through the New helpers, which record what they make in
 * m_GameObjects and m_Clips so that TearDown can destroy it. Time stands still until Mix advances
 * Seconds() and runs the audio module's update. The counter and the clock are function statics
 * that outlive a test, so SetUp sets both back to zero.
 */
#pragma once
// A running audio manager on the no-sound output or the file output (its clock moved by the test)
// inside a script world, with the source's classes, a managed AudioSettings that counts the play
// notices, clips over WAVs in a scratch data folder, and game objects holding audio components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioModule.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Modules/Audio/TestSupport/AudioTestObjects.h"
#include "Runtime/Core/Modules/ModuleSlot.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/TestSupport/ScriptLifecycleWorld.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/FileSystem/TestSupport/FileSystemTestSupport.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromThunks.h"
#include "StandIns/SoundKit/SoundKitPlatform.h"
#include "StandIns/SoundKit/SoundKitTesting.h"
#include "StandIns/SoundKit/TestSupport/SoundKitTestSupport.h"

namespace audio_source_test
{
inline int& PlayNotices()
{
    static int s_Count = 0;
    return s_Count;
}

inline void CountPlayNotice(KestromObject*)
{
    ++PlayNotices();
}

// OrvixEngine.AudioSettings with the one static the sources call; its method.
inline KestromMethod* DefineAudioSettings()
{
    // The class is defined once per process and the method cached, so later tests store the same
    // pointer in their slot instead of defining the class again.
    static KestromMethod* s_Method = nullptr;
    if (s_Method != nullptr)
        return s_Method;
    const KestromCorlibClasses& corlib = KestromCorlib();
    KestromImage* image = KestromDefineImage("AudioSourceTests.dll");
    KestromClass* settings = KestromDefineClass(image, "OrvixEngine", "AudioSettings", nullptr);
    // The signature given here, a static void method taking one object, has to agree with
    // CountPlayNotice, which the thunk calls.
    s_Method =
        KestromAddMethod(settings, "InvokeOnAudioSourcePlay", &corlib.voidClass->type, {&corlib.objectClass->type},
                         kKestromMethodStatic, KestromStaticThunk<&CountPlayNotice>);
    return s_Method;
}

// Handed to the script world's Start as a callback. A type the fixture makes through
// Object::Produce needs its registration here, so a test that adds another component type must
// extend this list.
inline void RegisterSourceTestClasses()
{
    RegisterAudioManagerClass();
    RegisterSampleClipClass();
    RegisterAudioClipClass();
    RegisterAudioBehaviourClass();
    RegisterAudioListenerClass();
    RegisterAudioSourceClass();
    RegisterTimeManagerClass();
}

inline double& Seconds()
{
    static double s_Seconds = 0;
    return s_Seconds;
}

// The kit's clock callback. It reads the shared value and ignores its argument, so a change to
// Seconds() is visible at the next call.
inline double Clock(void*)
{
    return Seconds();
}
} // namespace audio_source_test

class AudioSourceTest : public FileSystemTest
{
protected:
    static constexpr int kRate = 48000;
    static constexpr int kBlock = 1024;

    void SetUp() override
    {
        FileSystemTest::SetUp();
        FMOD::Testing_Reset();
        FMOD::PlatformSettings platform;
        platform.clock = &audio_source_test::Clock;
        // The path stays in a named local because platform holds only the c_str pointer; the
        // string then lives until SetUp returns, past the manager's wake. With no file name the
        // path is null.
        const std::string fileOutput = FileOutputName() != nullptr ? At(FileOutputName()) : std::string();
        platform.fileOutputPath = fileOutput.empty() ? nullptr : fileOutput.c_str();
        FMOD::Platform_Configure(platform);
        audio_source_test::Seconds() = 0;
        audio_source_test::PlayNotices() = 0;
        // Capture begins before the world starts, so messages from startup are held too;
        // m_LogStart later skips them.
        m_Log = new LogCapture();
        m_World.Start(&audio_source_test::RegisterSourceTestClasses);
        // The managed API's assembly is not part of these tests: its slot points at the test class.
        GetAudioScriptingClasses().audioSettingsInvokeOnAudioSourcePlay = audio_source_test::DefineAudioSettings();
        m_Manager = static_cast<AudioManager*>(Object::Produce(AudioManager::GetClassTypeRecord(),
                                                               AudioManager::GetClassTypeRecord(), 0, kMemAudio,
                                                               kCreateObjectDefault));
        // The manager enters its slot before it wakes, so code that looks it up during the wake
        // finds it.
        SetManagerInTable(kAudioManagerSlot, m_Manager);
        m_Manager->AwakeAfterLoad(0);
        // A failure here leaves SetUp at once, and gtest then skips the test body but still runs
        // TearDown.
        ASSERT_NE(m_Manager->GetFMODSystem(), nullptr);
        InitializeAudioModuleInterface();
        m_LogStart = m_Log->Messages().size();
    }

    void TearDown() override
    {
        // Components go first, while the clips they refer to and the manager still exist; clips
        // follow, and the manager comes after both.
        for (GameObject* gameObject : m_GameObjects)
            DestroyObjectImmediate(gameObject, true);
        m_GameObjects.clear();
        for (AudioClip* clip : m_Clips)
            DestroyObjectImmediate(clip, true);
        m_Clips.clear();
        // Null unless the test called StartTime.
        if (m_Time != nullptr)
            DestroyObjectImmediate(m_Time, true);
        SetManagerInTable(kTimeManagerSlot, nullptr);
        // The slot is cleared only after the destruction, so code that runs during it can still
        // look the manager up.
        DestroyObjectImmediate(m_Manager, true);
        SetManagerInTable(kAudioManagerSlot, nullptr);
        CleanupAudioModuleInterface();
        m_World.Stop();
        delete m_Log;
        FMOD::Testing_Reset();
        FileSystemTest::TearDown();
    }

    // A fixture that names a file in the scratch folder gets the kit's file output there.
    virtual const char* FileOutputName() const { return nullptr; }

    // An active game object with a transform at `position`.
    GameObject& NewGameObject(const char* name, const Vector3f& position = Vector3f::zero)
    {
        return NewAudioTestObject(name, position, m_GameObjects);
    }

    template <class T, class Configure> T* AddComponent(GameObject& gameObject, Configure configure)
    {
        // The configure callback runs before the component is added and woken, so what it sets is
        // already in place at AwakeAfterLoad.
        return AddAudioTestComponent<T>(gameObject, configure);
    }
    template <class T> T* AddComponent(GameObject& gameObject)
    {
        return AddComponent<T>(gameObject, [](T&) {});
    }

    // A source on a new game object; play on awake off unless asked.
    AudioSource* NewSource(AudioClip* clip, const Vector3f& position = Vector3f::zero, bool playOnAwake = false)
    {
        return AddComponent<AudioSource>(NewGameObject("Source", position),
                                         [&](AudioSource& source)
                                         {
                                             // Both setters run before the wake, so a source with
                                             // play on awake already has its clip when it wakes.
                                             source.SetPlayOnAwake(playOnAwake);
                                             source.SetAudioClip(clip);
                                         });
    }

    AudioListener* NewListener(const Vector3f& position = Vector3f::zero)
    {
        return AddComponent<AudioListener>(NewGameObject("Ears", position));
    }

    // A mono clip of `seconds` of a constant 0.5 at the output rate.
    AudioClip* NewClip(const char* name, float seconds, int32_t loadType = SampleClip::kDecompressOnLoad)
    {
        // The sample count drops any fraction: 0.5 s gives 24000 samples. The file is named after
        // the clip, so a second clip of the same name overwrites the first one's data.
        const std::vector<float> samples(size_t(seconds * kRate), 0.5f);
        const std::vector<uint8_t> bytes = soundkit_test::EncodeWav(samples, 1, kRate);
        FILE* file = std::fopen(At(name).c_str(), "wb");
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is only
        // recorded and the check below keeps a null file from being written.
        EXPECT_NE(file, nullptr);
        if (file != nullptr)
        {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        AudioClip* clip = static_cast<AudioClip*>(Object::Produce(
            AudioClip::GetClassTypeRecord(), AudioClip::GetClassTypeRecord(), 0, kMemAudio, kCreateObjectDefault));
        clip->SetFormat(kRate, 1, 32, seconds);
        clip->SetLoading(loadType, true, false);
        StreamedResource resource;
        // The source is the bare name, while the file was written at At(name) in the scratch
        // folder.
        resource.m_Source = name;
        clip->SetResource(resource);
        m_Clips.push_back(clip);
        return clip;
    }

    // Mixes `blocks` blocks and runs the frame's audio step.
    void Mix(int blocks = 1)
    {
        // Mix(2) moves the clock by 2048.25 samples, about 42.67 ms. The quarter sample keeps
        // rounding from leaving the clock just short of a block's end; it adds up to a whole extra
        // block only after 4096 calls.
        audio_source_test::Seconds() += (blocks * double(kBlock) + 0.25) / kRate;
        ModuleSlot<IAudio>::Get()->Update();
    }

    // A time manager whose current step is a fixed step of `delta` seconds.
    void StartTime(float delta)
    {
        m_Time = static_cast<TimeManager*>(Object::Produce(TimeManager::GetClassTypeRecord(),
                                                           TimeManager::GetClassTypeRecord(), 0, kMemBaseObject,
                                                           kCreateObjectDefault));
        // Defaults come first so that they cannot replace the step set on the next line.
        m_Time->SetDefaultValues();
        m_Time->SetFixedDeltaTime(delta);
        m_Time->AwakeAfterLoad(0);
        SetManagerInTable(kTimeManagerSlot, m_Time);
        m_Time->ResetTime(true);
        // The step taken here is what makes the current step a fixed one. Call this at most once
        // per test, as TearDown destroys only the manager held in m_Time.
        ASSERT_TRUE(m_Time->StepFixedTime());
    }

    // The messages logged since the fixture started or since the last call.
    std::vector<std::string> TakeLog()
    {
        const std::vector<std::string>& all = m_Log->Messages();
        // With five messages logged and m_LogStart at 3, this returns the last two and moves the
        // start to 5, so an immediate second call returns nothing.
        std::vector<std::string> taken(all.begin() + long(m_LogStart), all.end());
        m_LogStart = all.size();
        return taken;
    }

    static Transform& TransformOf(Orvix::Component& component)
    {
        // The cast relies on the object having been created with a Transform, as NewGameObject
        // does.
        return *static_cast<Transform*>(component.GetGameObjectPtr()->GetTransformComponent());
    }

    ScriptLifecycle::ScriptLifecycleWorld m_World;
    // Held by pointer so that capture spans exactly SetUp to TearDown, where it is deleted after
    // the world has stopped.
    LogCapture* m_Log = nullptr;
    size_t m_LogStart = 0;
    AudioManager* m_Manager = nullptr;
    TimeManager* m_Time = nullptr;
    // TearDown destroys each entry, so a test that destroys an object itself must also take it out
    // of its list.
    std::vector<GameObject*> m_GameObjects;
    std::vector<AudioClip*> m_Clips;
};
