// Writes the managed-field fuzzer's seed corpus with the engine's writers:
// serialized files of objects owning filled managed instances in both byte
// orders, with and without type trees, and the raw field bytes.
// Usage: ManagedFieldsSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/SerializationCommands/Fuzz/ManagedFuzzClasses.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"

namespace
{
// Turns three seeds into fifteen corpus files, five for each seed: one of raw field bytes and four
// serialized files, one for each pairing of byte order and type-tree setting. All five come from
// the same filled holder. A failed write is counted and the run goes on, so the exit status
// reports failure only after everything has been tried.
bool SaveBytes(const std::string& path, const dynamic_array<uint8_t>& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing comes before the check of ok, so the file is closed even after a short write. A
    // failed close counts too, since buffered bytes may only reach the disk then.
    return fclose(file) == 0 && ok;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    SetUpManagedFuzzEnvironment();
    int failed = 0;
    // Seeds start at 1 because a holder made from 0 is left unfilled.
    for (int seed = 1; seed <= 3; ++seed)
    {
        ManagedFuzzHolder* holder = NewManagedFuzzHolder(seed);
        dynamic_array<uint8_t> raw(kMemTempAlloc);
        MemoryCacheWriter sink(raw);
        BinaryWriteTransfer write(0);
        write.GetCachedWriter().Init(&sink);
        holder->TransferBinaryWrite(write);
        // The writer caches its output, so it is finished before raw is saved.
        write.GetCachedWriter().FinishWriting();
        failed += SaveBytes(folder + "/raw-" + std::to_string(seed), raw) ? 0 : 1;
        for (bool bigEndian : {false, true})
            for (bool trees : {true, false})
            {
                SerializedFileWriter writer(kSerializedFileCurrentVersion, bigEndian);
                writer.SetWriteTypeTrees(trees);
                writer.AddObject(*holder, 1);
                dynamic_array<uint8_t> bytes(kMemTempAlloc);
                // Seed 2, big-endian and without trees gives "file-2be-notrees".
                const std::string name = "file-" + std::to_string(seed) + (bigEndian ? "be" : "le") +
                                         (trees ? "" : "-notrees");
                // If building the bytes fails, nothing is saved and the file counts as one
                // failure.
                failed += writer.WriteToBytes(bytes) && SaveBytes(folder + "/" + name, bytes) ? 0 : 1;
            }
    }
    return failed == 0 ? 0 : 1;
}
