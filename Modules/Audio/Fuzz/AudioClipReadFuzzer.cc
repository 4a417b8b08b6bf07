// Audio clips from any bytes: the stored clip and its resource file both come from the input. The
// clip is read, opened the way loading opens it (on the loading thread and integrated at awake, or
// at awake), played, mixed for a few frames and destroyed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "Modules/Audio/Fuzz/AudioClipFuzzSupport.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
bool WriteResourceFile(const std::string& path, const uint8_t* bytes, size_t size)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = size == 0 || fwrite(bytes, 1, size, file) == size;
    return fclose(file) == 0 && written;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static AudioClipFuzzScope* scope = new AudioClipFuzzScope();
    const uint8_t mode = data[0];
    const size_t storedSize = std::min<size_t>(size - 3, size_t(data[1]) | (size_t(data[2]) << 8));
    const uint8_t* stored = data + 3;
    if (!WriteResourceFile(scope->Folder() + "/" + kAudioClipFuzzResource, stored + storedSize, size - 3 - storedSize))
        abort();

    AudioClip* clip = scope->NewClip();
    ReadObjectBytes(*clip, stored, storedSize, (mode & kAudioClipFuzzSafe) != 0, 0);
    if ((mode & kAudioClipFuzzKeepPath) == 0)
    {
        StreamedResource resource = clip->GetResource();
        resource.m_Source = kAudioClipFuzzResource;
        clip->SetResource(resource);
    }
    clip->CheckConsistency();
    if ((mode & kAudioClipFuzzLoadingThread) != 0)
    {
        std::thread loader([clip] { clip->PrepareOnLoadThread(); });
        loader.join();
        clip->AwakeAfterLoad(kAwakeLoadedFromFile);
    }
    else
        clip->AwakeAfterLoad(0);
    SoundChannel channel = clip->CreateChannel(false, 0);
    for (int frame = 0; frame < 3; ++frame)
        scope->Update();
    volatile float sink = clip->GetLengthSeconds() + float(clip->GetLoadState());
    (void)sink;
    scope->Destroy(clip);
    return 0;
}
