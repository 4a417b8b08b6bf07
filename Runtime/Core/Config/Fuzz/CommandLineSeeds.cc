// Writes the command-line fuzzer's seed corpus: argument vectors joined by NUL
// bytes (the form the fuzzer splits), with switches and their words, the start-up
// flags, negative numbers and a lone "-" as values, empty arguments that end a
// switch's words, and switches given twice. Usage: CommandLineSeeds <folder>.
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"

static int WriteSeeds(const std::string& folder)
{
    const std::pair<const char*, std::vector<std::string>> seeds[] = {
        {"player", {"player", "-batchmode", "-logFile", "log.txt", "-screen-width", "640"}},
        {"flags", {"player", "-automated", "-runTests", "-stackTraceLogType", "Full"}},
        {"numbers", {"player", "-offset", "-5", "-", "3", "-next"}},
        {"empty-word", {"player", "-words", "one", "", "two"}},
        {"twice", {"player", "-Key", "first", "-key", "second", "-KEY"}},
        {"plain", {"player", "a", "b", "c"}},
    };
    int failed = 0;
    for (const auto& seed : seeds)
        failed += WriteSeed(folder, seed.first, JoinArguments(seed.second)) ? 0 : 1;
    printf("%d seed files written to %s, %d failed\n", int(sizeof(seeds) / sizeof(seeds[0])) - failed,
           folder.c_str(), failed);
    return failed == 0 ? 0 : 1;
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &WriteSeeds);
}
