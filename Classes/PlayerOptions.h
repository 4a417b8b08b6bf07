#pragma once
// The player executable's command line: the bundle folder (holding "Data/"), then
// "-frames N" (run N frames, then quit with status 0), "-screenshot FILE" (the last frame as PNG),
// "-job-worker-count N" (0 allowed) and "-state-hash" (print the state hash at the end).
#include <cstdint>
#include <string>

struct PlayerOptions
{
    std::string bundleFolder;
    int32_t frames = -1;
    std::string screenshotPath;
    int32_t jobWorkerCount = -1;
    bool printStateHash = false;
};

// False with the reason in error for a malformed command line.
bool ParsePlayerOptions(int argc, const char* const* argv, PlayerOptions& options, std::string& error);
