// The demo's sounds: the chime and tick clips with their resource file, the camera's listener and the
// sources that play the clips.
#include "Tools/DemoDataBuilder/DemoSounds.h"

#include <cstdio>
#include <vector>

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/TestSupport/DemoSounds.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Player/Loading/PreloadData.h"
#include "StandIns/SoundKit/TestSupport/SoundKitTestSupport.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"

namespace DemoAuthoring
{
const char kFirstSceneSharedAssets[] = "sharedassets0.assets";

namespace
{
const char kSharedResource[] = "sharedassets0.resource";
const char* const kSharedAssets = kFirstSceneSharedAssets;
// The clips are stored under these IDs, and SetFirstSceneSourceClips refers to them by the same
// ones.
const int64_t kChimeLocalID = kChimeClipLocalID, kTickLocalID = kTickClipLocalID;

struct DemoSound
{
    const char* name;
    std::vector<float> samples;
    int64_t localID;
};

} // namespace

// Appends to the resource bytes and returns the clip that names the new range. If encoding fails
// it returns null and leaves the bytes as they were.
AudioClip* AppendWavClip(const char* name, const std::vector<float>& samples, int rate, const char* resourceName,
                         std::vector<uint8_t>& resource)
{
    // 16-bit PCM WAVs, one after the other, each clip naming its own range.
    const std::vector<uint8_t> wav = soundkit_test::EncodeWav(samples, 1, rate, true);
    if (wav.empty())
    {
        PrintConsole("DemoDataBuilder: could not encode the %s sound\n", name);
        return nullptr;
    }
    AudioClip* clip = Produce<AudioClip>();
    clip->SetName(name);
    // The length is in seconds: 22050 samples at a rate of 44100 give 0.5. Both are made float
    // first, as an integer division would give 0.
    clip->SetFormat(rate, 1, 16, float(samples.size()) / float(rate));
    clip->SetLoading(SampleClip::kDecompressOnLoad, true, false);
    StreamedResource range;
    range.m_Source = resourceName;
    // Taken before the bytes are appended, so it is where this WAV will start. If the first WAV
    // has 1000 bytes, its clip has offset 0 and the second clip has offset 1000.
    range.m_Offset = resource.size();
    range.m_Size = wav.size();
    clip->SetResource(range);
    resource.insert(resource.end(), wav.begin(), wav.end());
    return clip;
}

bool WriteResourceBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        PrintConsole("DemoDataBuilder: could not create %s\n", path.c_str());
        return false;
    }
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close comes first in the condition so that it also runs after a short write. It can fail
    // itself, when the last buffered bytes do not reach the disk.
    return std::fclose(file) == 0 && written;
}

bool WriteFirstSceneSharedAssets(const std::string& data)
{
    const DemoSound sounds[] = {{"chime", demo_sounds::Chime(), kChimeLocalID},
                                {"tick", demo_sounds::Tick(), kTickLocalID}};
    DemoFile file;
    PreloadData* preload = Produce<PreloadData>();
    preload->SetName(kSharedAssets);
    file.Add(preload, 1);
    std::vector<uint8_t> resource;
    for (const DemoSound& sound : sounds)
    {
        AudioClip* clip = AppendWavClip(sound.name, sound.samples, demo_sounds::kRate, kSharedResource, resource);
        // Nothing has been written to disk at this point.
        if (clip == nullptr)
            return false;
        // An object of the file being written is its file index 0.
        preload->m_Assets.push_back(PPtr<Object>(s_FileReferences->Add(0, sound.localID)));
        file.Add(clip, sound.localID);
    }
    // The resource goes first, and the assets file that names ranges in it is written only if that
    // succeeded.
    return WriteResourceBytes(data + "/" + kSharedResource, resource) && file.Write(data + "/" + kSharedAssets);
}

void AddDemoListener(GameObject& gameObject, int64_t localID, DemoFile& file)
{
    AudioListener* listener = Produce<AudioListener>();
    listener->SetDefaultValues();
    gameObject.AddComponentInternal(listener);
    s_FileReferences->AddMade(*listener, localID);
    file.Add(listener, localID);
}
DemoSources MakeFirstSceneSources()
{
    AudioSource* chime = Produce<AudioSource>();
    // A reset source is flat (2D).
    chime->SetDefaultValues();
    AudioSource* tick = Produce<AudioSource>();
    tick->SetDefaultValues();
    tick->SetLoop(true);
    AnimationCurve& blend = tick->GetPanLevelCurve();
    // A blend of 1 at the curve's first key makes the tick fully 3D, unlike the chime. The key is
    // changed in place, so the curve's cache has to be dropped afterwards.
    blend.GetKey(0).value = 1.0f;
    blend.InvalidateCache();
    // Full volume up to a distance of 1, then a straight fall to silence at 30; at 15.5 it is
    // half.
    tick->SetRolloffMode(AudioSource::kRolloffLinear);
    tick->SetMinDistance(1.0f);
    tick->SetMaxDistance(30.0f);
    // Both sources are still without a clip, which SetFirstSceneSourceClips gives them.
    return {chime, tick};
}

void SetFirstSceneSourceClips(DemoFile& file, const DemoSources& sources)
{
    // The clips live in another file than the sources, so the references carry that file's
    // external index instead of the 0 used in WriteFirstSceneSharedAssets.
    const int32_t sharedAssets = file.AddExternal(kSharedAssets);
    // The cast relies on the sources being those MakeFirstSceneSources made.
    static_cast<AudioSource*>(sources.chime)
        ->SetClipReference(PPtr<AudioClip>(s_FileReferences->Add(sharedAssets, kChimeLocalID)));
    static_cast<AudioSource*>(sources.tick)
        ->SetClipReference(PPtr<AudioClip>(s_FileReferences->Add(sharedAssets, kTickLocalID)));
    file.Add(sources.tick, kTickSourceLocalID);
    file.Add(sources.chime, kChimeSourceLocalID);
}
} // namespace DemoAuthoring
