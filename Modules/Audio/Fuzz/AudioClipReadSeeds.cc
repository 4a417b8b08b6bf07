// Writes the audio clip fuzzer's seeds with the clip's own writer: a preloaded sample, a compressed
// clip inside a larger resource, a stream and a clip without preloading, each for both readers and
// both loading paths, followed by a WAV resource. Usage: AudioClipReadSeeds <folder>.
#include <cstdio>
#include <string>
#include <vector>

#include "Modules/Audio/Fuzz/AudioClipFuzzSupport.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/TestSupport/DemoSounds.h"
#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"
#include "StandIns/SoundKit/TestSupport/SoundKitTestSupport.h"

namespace
{
struct Seed
{
    const char* name;
    int32_t loadType;
    bool preload;
    uint64_t offset;
    std::vector<uint8_t> prefix;
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    AudioClipFuzzScope scope;
    const std::vector<uint8_t> tick = soundkit_test::EncodeWav(demo_sounds::Tick(), 1, demo_sounds::kRate);
    const Seed seeds[] = {
        {"sample", 0, true, 0, {}},
        {"compressed-at-offset", 1, true, 64, std::vector<uint8_t>(64, 0)},
        {"stream", 2, true, 0, {}},
        {"not-preloaded", 0, false, 0, {}},
    };
    bool ok = true;
    for (const Seed& seed : seeds)
    {
        AudioClip* clip = scope.NewClip();
        clip->SetName(seed.name);
        clip->SetFormat(demo_sounds::kRate, 1, 16, 0.02f);
        clip->SetLoading(seed.loadType, seed.preload, false);
        StreamedResource resource;
        resource.m_Source = kAudioClipFuzzResource;
        resource.m_Offset = seed.offset;
        resource.m_Size = tick.size();
        clip->SetResource(resource);
        const dynamic_array<uint8_t> stored = WriteObjectBytes(*clip, 0);
        for (uint8_t mode = 0; mode < 4; ++mode)
        {
            std::vector<uint8_t> input = {mode, uint8_t(stored.size() & 0xFF), uint8_t(stored.size() >> 8)};
            input.insert(input.end(), stored.begin(), stored.end());
            input.insert(input.end(), seed.prefix.begin(), seed.prefix.end());
            input.insert(input.end(), tick.begin(), tick.end());
            ok = WriteFuzzSeed(folder, std::string(seed.name) + "-" + std::to_string(mode), input) && ok;
        }
        scope.Destroy(clip);
    }
    return ok ? 0 : 1;
}
