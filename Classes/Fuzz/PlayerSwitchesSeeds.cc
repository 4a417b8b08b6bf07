// Writes the player-switch fuzzer's seed corpus: argument vectors joined by NUL bytes (the form the
// fuzzer splits) with the player's switches and their values, the engine's own switches, help,
// unknown switches and values out of range. Usage: PlayerSwitchesSeeds <folder>.
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"

static int WriteSeeds(const std::string& folder)
{
    const std::pair<const char*, std::vector<std::string>> runs[] = {
        {"headless", {"orvix-player", "demo", "-headless", "-frames", "60", "-state-hash", "-frames-every", "1"}},
        {"paths",
         {"orvix-player", "./demo/", "-screenshot", "shot.png", "-frames-dir", "frames", "-input-script", "s"}},
        {"screen", {"orvix-player", "demo", "-screen", "640x480", "-job-worker-count", "0", "-verbose"}},
        {"engine", {"orvix-player", "demo", "-force-gfx-null", "-stackTraceLogType", "Full", "-debugallocator", "1"}},
        {"help", {"orvix-player", "--help"}},
        {"refused", {"orvix-player", "demo", "-bogus-option", "-frames", "-3", "-screen", "0x99999999"}},
    };
    std::vector<std::pair<std::string, std::string>> seeds;
    for (const auto& run : runs)
        seeds.emplace_back(run.first, JoinArguments(run.second));
    return WriteSeedFiles(folder, seeds);
}

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &WriteSeeds);
}
