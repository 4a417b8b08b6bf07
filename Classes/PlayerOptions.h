#pragma once
// The player executable's command line: the bundle folder (holding "Data/"), then
// "-frames N" (run N frames, then quit with status 0), "-screenshot FILE" (the last frame as PNG),
// "-frames-dir DIR" with "-frames-every N" (every Nth frame, 30 by default, as DIR/frame-NNNNNN.png),
// "-job-worker-count N" (0 allowed), "-state-hash" (print the state hash at the end), "-headless"
// (no window even with a display), "-screen WxH" (the headless screen's size) and
// "-input-script FILE" (timed input events for the headless screen), "-device-model ID" (the
// machine identifier the device facts answer, e.g. "iPhone9,1") and "-verbose" (at start-up, the
// optional services and hooks no module installed). The engine reads "-force-gfx-null"
// and "-force-metal" (the Metal stand-in, which shades nothing) from the command line itself.
#include <cstdint>
#include <string>

struct PlayerOptions
{
    std::string bundleFolder;
    int32_t frames = -1;
    std::string screenshotPath;
    std::string framesFolder;
    int32_t framesEvery = 30;
    int32_t jobWorkerCount = -1;
    bool printStateHash = false;
    bool headless = false;
    bool verbose = false;
    int32_t screenWidth = 1280;
    int32_t screenHeight = 720;
    std::string inputScriptPath;
    // Empty: the machine's own identifier.
    std::string deviceModel;
};

// False with the reason in error for a malformed command line.
bool ParsePlayerOptions(int argc, const char* const* argv, PlayerOptions& options, std::string& error);
// The bundle, screenshot, frames folder and input script made absolute against the current
// directory. Start-up changes into the data folder, so this runs before anything starts.
void ResolvePlayerPaths(PlayerOptions& options);
