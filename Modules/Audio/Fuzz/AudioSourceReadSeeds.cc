// Writes the audio source fuzzer's seeds with the writers themselves: a new source and a reset one in
// the current record for the binary and the type-tree reader and as version 2, and a version-1
// record. Usage: AudioSourceReadSeeds <folder>.
#include <cstdio>
#include <string>
#include <vector>

#include "Modules/Audio/Fuzz/AudioSourceFuzzSupport.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
bool WriteSeed(const std::string& folder, const std::string& name, uint8_t mode, const uint8_t* bytes, size_t size)
{
    std::vector<uint8_t> input = {mode};
    input.insert(input.end(), bytes, bytes + size);
    return WriteFuzzSeed(folder, name, input);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    StartAudioSourceFuzzRegistry();
    bool ok = true;
    for (bool reset : {false, true})
    {
        AudioSource* source = NewFuzzAudioSource();
        if (reset)
            source->SetDefaultValues();
        source->SetMaxDistance(100.0f);
        source->SetRolloffMode(AudioSource::kRolloffCustom);
        const dynamic_array<uint8_t> stored = WriteObjectBytes(*source, 0);
        const std::string name = reset ? "reset" : "new";
        for (uint8_t mode : {kAudioSourceFuzzBinary, kAudioSourceFuzzCurrent, kAudioSourceFuzzVersion2})
            ok = WriteSeed(folder, name + "-" + std::to_string(mode), mode, stored.data(), stored.size()) && ok;
    }
    StoredAudioSourceVersion1 legacy;
    const ByteArray bytes = WriteToBytes(legacy);
    ok = WriteSeed(folder, "version1", kAudioSourceFuzzVersion1, bytes.data(), bytes.size()) && ok;
    return ok ? 0 : 1;
}
