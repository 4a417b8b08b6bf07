// Writes the archive fuzzer's seed corpus with the archive writer: one archive
// of every layout family the writer lists.
// Usage: ArchiveSeeds <folder>.
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Player/FileSystem/Archive/Writer/ArchiveWriter.h"

namespace
{
// Gives the same bytes for the same size and seed, so the corpus is reproducible. The state
// advances once every 32 bytes and in between only the low three bits vary, so each 8-byte run
// repeats and the compressing codes find matches.
std::string Pattern(size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    unsigned state = seed;
    for (size_t i = 0; i < size; ++i)
    {
        if (i % 32 == 0)
            state = state * 1664525u + 1013904223u;
        bytes[i] = char((state >> 24) ^ (i & 7));
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::vector<ArchiveWriterFile> files = {{"globalgamemanagers", Pattern(900, 1), 4},
                                                  {"level0", Pattern(5000, 2), 4},
                                                  {"Resources", "", 1},
                                                  {"Resources/a.txt", "text", 0}};
    int written = 0;
    for (const ArchiveVariant& variant : GetArchiveVariants())
    {
        // Blocks of 2048 split the 5904 bytes of file data into 2048, 2048 and 1808, so the block
        // layouts get a multi-block list with a short last block and a file that crosses block
        // borders.
        const ArchiveWriterOptions options = variant.ToOptions(2048);
        const std::string name = variant.Name() + ".orvix3d";
        // The first seed that fails to write ends the run with exit code 1; those written before
        // it stay in the folder.
        if (!WriteFuzzSeed(argv[1], name, WriteArchive(files, options)))
            return 1;
        ++written;
    }
    printf("%d seeds written to %s\n", written, argv[1]);
    return 0;
}
