// Writes the boot-configuration fuzzer's seed corpus. The engine only reads
// "boot.config" (the build tools write it), so the seeds are the file shapes the
// reader knows: key = value lines with blanks around the "=", repeated keys,
// a line without "=", CRLF endings, empty values, a NUL inside a line, and a
// file larger than the reader's stack buffer. Usage: BootConfigSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"

static int WriteSeeds(const std::string& folder)
{
    std::string large;
    for (int i = 0; i < 200; ++i)
        large += "key" + std::to_string(i) + " = value " + std::to_string(i * 7) + "\n";
    const std::pair<const char*, std::string> seeds[] = {
        {"typical", "gfx-enable-gfx-jobs=1\nwait-for-native-debugger=0\nvr-enabled=0\nhdr-display-enabled=0\n"},
        {"blanks", "  key\t=\tvalue with blanks \t\n\n\t\nother =x\n"},
        {"repeated", "a=1\nb=2\na=3\na=\n"},
        {"no-equals", "just a key\nk=v\n=value without key\n"},
        {"crlf", "first=1\r\nsecond=2\r\n\r\nthird = 3\r\n"},
        {"nul", std::string("before=1\0after=2\nnext=3\n", 24)},
        {"large", large},
    };
    int failed = 0;
    for (const auto& seed : seeds)
        failed += WriteSeed(folder, seed.first, seed.second) ? 0 : 1;
    printf("%d seed files written to %s, %d failed\n", int(sizeof(seeds) / sizeof(seeds[0])) - failed,
           folder.c_str(), failed);
    return failed == 0 ? 0 : 1;
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &WriteSeeds);
}
