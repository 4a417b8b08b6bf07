// The audio manager's update with 64 playing 3D sources (listener at the origin, sources on a ring,
// looping one clip), beside a plain loop that computes the same distances, curve lookups, rolloff and
// doppler and makes the same kit calls on each channel. Both end with the kit's update; the platform
// clock stands still, so the kit mixes nothing and the figures are the front end's own work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Modules/Audio/Public/AudioBehaviour.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioModule.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/SampleClip.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Modules/Audio/TestSupport/AudioTestObjects.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "StandIns/SoundKit/SoundKit.h"
#include "StandIns/SoundKit/SoundKitPlatform.h"
#include "StandIns/SoundKit/TestSupport/SoundKitTestSupport.h"

namespace
{
constexpr int kSources = 64;
constexpr int kRate = 48000;
// Given to the sources and also the divisor of the curve lookups in BM_PlainSourceLoop, so both
// sides read the curves at the same place.
constexpr float kMaxDistance = 50.0f;
constexpr float kSpeedOfSound = 340.0f;

double Clock(void*)
{
    return 0.0;
}

// One turn around the listener, with radii from 2 to 17 and heights of 0, 0.5 or 1. Source 17 has
// radius 3 and height 1. Distances lie between 2 and about 17.03, past the minimum distance of 1
// and well inside the maximum of 50, so the curves are read between 0.04 and about 0.34.
Vector3f PlaceOf(int i)
{
    const float angle = 6.2831853f * float(i) / float(kSources);
    const float radius = 2.0f + float(i % 16);
    return Vector3f(radius * std::cos(angle), 0.5f * float(i % 3), radius * std::sin(angle));
}

// A running audio manager over a scratch folder with a listener at the origin and 64 looping 3D
// sources of one clip.
class AudioWorld
{
public:
    // Builds from the bottom up: scratch folder and file system, object registry, classes, kit
    // clock, manager, clip, and then the listener and sources. The destructor takes it down
    // largely in reverse.
    AudioWorld()
    {
        // An array, not a pointer to a literal, because mkdtemp writes the chosen name over the X
        // characters.
        char pattern[] = "/tmp/audio-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            std::abort();
        m_Root = pattern;
        CreateFileSystem();
        // The old directory is kept for the destructor. Working inside the scratch folder lets the
        // clip name its file simply as tone.wav.
        m_PreviousDirectory = FileSystem::SetCurrentDirectory(m_Root.c_str()).c_str();
        m_Scope = new ObjectRegistryTestScope();
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterComponentClass();
        RegisterBehaviourClass();
        RegisterGameObjectClass();
        RegisterTransformClass();
        RegisterGameManagerClasses();
        RegisterAudioManagerClass();
        RegisterSampleClipClass();
        RegisterAudioClipClass();
        RegisterAudioBehaviourClass();
        RegisterAudioListenerClass();
        RegisterAudioSourceClass();
        // A further class that the benchmark needs has to be registered above this line: the type
        // indices, the manager table and the message table are set up next, from the registry as
        // it stands.
        ObjectTypeRegistry* registry = GetObjectTypeRegistry();
        registry->AssignRuntimeTypeIndices();
        InitializeManagerTypeTable();
        GetMessageDispatchTable().Initialize(registry, Object::GetClassTypeRecord());
        registry->CallInitializeCallbacks();
        GetMessageDispatchTable().BuildSupportBits();
        // The still clock is configured before the audio manager is made, so the kit does not run
        // on real time at any point of the manager's life.
        FMOD::PlatformSettings platform;
        platform.clock = &Clock;
        FMOD::Platform_Configure(platform);

        manager = static_cast<AudioManager*>(Object::Produce(AudioManager::GetClassTypeRecord(),
                                                             AudioManager::GetClassTypeRecord(), 0, kMemAudio,
                                                             kCreateObjectDefault));
        // Entered in the table before it awakes, so that code looking the manager up by its slot
        // finds it from then on.
        SetManagerInTable(kAudioManagerSlot, manager);
        manager->AwakeAfterLoad(0);
        InitializeAudioModuleInterface();

        // One second of a mono 440 Hz tone: as many samples as the rate. SetFormat below repeats
        // the same rate and channel count.
        const std::vector<float> tone = soundkit_test::Sine(440, kRate, kRate);
        const std::vector<uint8_t> bytes = soundkit_test::EncodeWav(tone, 1, kRate);
        FILE* file = std::fopen((m_Root + "/tone.wav").c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        // Closing flushes the data, so the file is complete before the clip is pointed at it.
        std::fclose(file);
        m_Clip = static_cast<AudioClip*>(Object::Produce(
            AudioClip::GetClassTypeRecord(), AudioClip::GetClassTypeRecord(), 0, kMemAudio, kCreateObjectDefault));
        m_Clip->SetFormat(kRate, 1, 32, 1.0f);
        m_Clip->SetLoading(SampleClip::kDecompressOnLoad, true, false);
        StreamedResource resource;
        resource.m_Source = "tone.wav";
        m_Clip->SetResource(resource);

        GameObject& ears = NewAudioTestObject("Ears", Vector3f::zero, m_Objects);
        AddAudioTestComponent<AudioListener>(ears, [](AudioListener&) {});
        for (int i = 0; i < kSources; ++i)
        {
            AudioSource* source =
                AddAudioTestComponent<AudioSource>(NewAudioTestObject("Source", PlaceOf(i), m_Objects),
                                                   [&](AudioSource& s)
                                                   {
                                                       // Playback starts with the explicit Play call below,
                                                       // not when the component awakes.
                                                       s.SetPlayOnAwake(false);
                                                       s.SetAudioClip(m_Clip);
                                                       s.SetLoop(true);
                                                       s.SetMaxDistance(kMaxDistance);
                                                   });
            source->Play(0.0);
            sources.push_back(source);
        }
        // One update outside the timing, so the work of the first pass after Play is not measured.
        // The playing count and the channel pointers in the benchmarks are read after it.
        manager->Update();
    }

    // Users go before what they use: the objects with their sources, then the clip, then the
    // manager. The slot is cleared next so that it does not keep a dangling pointer. The directory
    // is restored while the file system still exists, and the folder is removed last, when it is
    // no longer the current one.
    ~AudioWorld()
    {
        for (GameObject* gameObject : m_Objects)
            DestroyObjectImmediate(gameObject, true);
        DestroyObjectImmediate(m_Clip, true);
        DestroyObjectImmediate(manager, true);
        SetManagerInTable(kAudioManagerSlot, nullptr);
        CleanupAudioModuleInterface();
        GetObjectTypeRegistry()->CallCleanupCallbacks();
        GetMessageDispatchTable().Cleanup();
        delete m_Scope;
        FMOD::Platform_Configure(FMOD::PlatformSettings());
        FileSystem::SetCurrentDirectory(m_PreviousDirectory.c_str());
        DestroyFileSystem();
        std::system(("rm -rf '" + m_Root + "'").c_str());
    }

    AudioManager* manager = nullptr;
    std::vector<AudioSource*> sources;

private:
    std::string m_Root;
    std::string m_PreviousDirectory;
    // A plain pointer, because the scope must begin after the file system is created and end at a
    // set point in the destructor, before the file system goes.
    ObjectRegistryTestScope* m_Scope = nullptr;
    AudioClip* m_Clip = nullptr;
    std::vector<GameObject*> m_Objects;
};

void BM_AudioManagerUpdate(benchmark::State& state)
{
    AudioWorld world;
    // Counted before the loop and reported beside the time. Items are always counted as 64 per
    // update, so a figure below 64 means that the time per item covers fewer playing sources.
    int playing = 0;
    for (AudioSource* source : world.sources)
        playing += source->IsPlaying() ? 1 : 0;
    for (auto _ : state)
        world.manager->Update();
    state.counters["playing"] = playing;
    state.SetItemsProcessed(int64_t(state.iterations()) * kSources);
}

// The same per source by hand: the distance to the listener, the three curves at distance / maximum,
// the logarithmic rolloff, the doppler pitch, and the kit calls the manager makes on each channel.
void BM_PlainSourceLoop(benchmark::State& state)
{
    // The same world, but its manager is not updated in the timed loop; the kit's system is
    // updated directly.
    AudioWorld world;
    struct Voice
    {
        Vector3f position;
        AnimationCurve panLevel, spread, reverbMix;
        FMOD::Channel* channel;
    };
    // Positions, curves and channels are fetched once here, so the timed loop does not include the
    // way through the source objects.
    std::vector<Voice> voices(kSources);
    for (int i = 0; i < kSources; ++i)
    {
        AudioSource& source = *world.sources[size_t(i)];
        voices[size_t(i)].position = PlaceOf(i);
        voices[size_t(i)].panLevel = source.GetPanLevelCurve();
        voices[size_t(i)].spread = source.GetSpreadCurve();
        voices[size_t(i)].reverbMix = source.GetReverbZoneMixCurve();
        SoundChannelInstance* instance = source.GetMainChannel().GetInstance();
        // A source without an instance gets a null channel. The loop still does its arithmetic but
        // makes no kit calls for it.
        voices[size_t(i)].channel = instance != nullptr ? instance->GetFMODChannel() : nullptr;
    }
    FMOD::System* system = world.manager->GetFMODSystem();
    const Vector3f listener = Vector3f::zero;
    for (auto _ : state)
    {
        for (Voice& voice : voices)
        {
            const Vector3f toSource = voice.position - listener;
            const float distance = Magnitude(toSource);
            const float t = distance / kMaxDistance;
            const float blend = std::fmin(std::fmax(voice.panLevel.Evaluate(t), 0.0f), 1.0f);
            // The curve's 0 to 1 becomes degrees: 0.25 gives 90.
            const float spread = std::fmin(std::fmax(voice.spread.Evaluate(t), 0.0f), 1.0f) * 360.0f;
            const float mix = std::fmin(std::fmax(voice.reverbMix.Evaluate(t), 0.0f), 1.1f);
            // The mix becomes a level in hundredths of a decibel. Up to 1 it is logarithmic: 0.5
            // gives -602 and 1 gives 0. Above 1 it rises in a straight line, to about 1000 at 1.1.
            // Zero has no logarithm, so it takes the floor of -10000.
            const int room =
                mix > 1.0f ? int((mix - 1.0f) * 10000.0f) : (mix > 0.0f ? int(2000.0f * std::log10(mix)) : -10000);
            // Full volume within one unit, then the inverse of the distance: 4 units give 0.25.
            // The 1 is the same minimum distance that is passed to the channel below.
            const float attenuation = distance > 1.0f ? 1.0f / distance : 1.0f;
            const Vector3f relative = Vector3f::zero;
            // Speed along the line to the source. A source exactly at the listener has no such
            // direction, and the test avoids a division by zero.
            const float u = distance > 0.0f ? Dot(toSource, relative) / distance : 0.0f;
            // Blends between no doppler and full doppler by the pan level. At blend 1 a speed of
            // 34 would give 0.9, and the floor of 1e-6 keeps the pitch above zero at 340 or more.
            // Here nothing moves, so the factor is 1 and the frequency stays at 48000.
            const float doppler = (1.0f - blend) + blend * std::fmax((kSpeedOfSound - u) / kSpeedOfSound, 1e-6f);
            if (voice.channel == nullptr)
                continue;
            const FMOD_VECTOR position{voice.position.x, voice.position.y, voice.position.z};
            const FMOD_VECTOR velocity{0.0f, 0.0f, 0.0f};
            voice.channel->set3DAttributes(&position, &velocity);
            voice.channel->set3DPanLevel(blend);
            voice.channel->set3DSpread(spread);
            voice.channel->setPan(0.0f);
            voice.channel->set3DMinMaxDistance(1.0f, kMaxDistance);
            FMOD_REVERB_CHANNELPROPERTIES props{};
            // Read first and then written back, so that Room is the one property changed.
            voice.channel->getReverbProperties(&props);
            props.Room = room;
            voice.channel->setReverbProperties(&props);
            voice.channel->setFrequency(float(kRate) * doppler);
            voice.channel->setVolume(attenuation);
            voice.channel->setMute(false);
            voice.channel->setPriority(128);
            bool isVirtual = false;
            voice.channel->isVirtual(&isVirtual);
            benchmark::DoNotOptimize(isVirtual);
        }
        // Once per pass, after the channels have their new values, as one manager update covers
        // all the sources.
        system->update();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSources);
}
} // namespace

BENCHMARK(BM_AudioManagerUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSourceLoop)->Unit(benchmark::kMicrosecond);
