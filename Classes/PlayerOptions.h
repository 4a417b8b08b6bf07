#pragma once
// The player executable's command line: the bundle folder (holding "Data/") and the switches of one
// table (PlayerOptions.cpp) that drives the parsing, the "-help" list and the refusal of unknown
// switches; the switches the engine reads from the command line itself are in it too.
#include <cstdint>
#include <string>

// The exit status of a refused command line or input script (and of a "-scene" the build list lacks).
const int kRefusedSwitchStatus = 64;

struct PlayerOptions
{
    std::string bundleFolder;
    int32_t frames = -1;
    std::string screenshotPath;
    std::string framesFolder;
    int32_t framesEvery = 30;
    int32_t jobWorkerCount = -1;
    // "-random-seed": the global generator's seed, so draws repeat from run to run; -1 seeds it
    // from the clock.
    int32_t randomSeed = -1;
    bool printStateHash = false;
    bool printFrameStats = false;
    bool headless = false;
    bool verbose = false;
    int32_t screenWidth = 1280;
    int32_t screenHeight = 720;
    std::string inputScriptPath;
    // Empty: the build list's first scene.
    std::string sceneName;
    // Empty: the machine's own identifier.
    std::string deviceModel;
    // "-audio-out": the run's mix as a float WAV file, on the refresh-counted clock.
    std::string audioOutputPath;
    // "-help" or "--help": print the switch list and quit.
    bool showHelp = false;
};

// False with the reason in error for a malformed command line; an unknown switch is one (the
// reason lists the switches). Switches the engine reads itself are accepted and left to it.
bool ParsePlayerOptions(int argc, const char* const* argv, PlayerOptions& options, std::string& error);
// The bundle, screenshot, frames folder and input script made absolute against the current
// directory. Start-up changes into the data folder, so this runs before anything starts.
void ResolvePlayerPaths(PlayerOptions& options);
// "-frames-dir": the folder made when missing and checked to be a writable folder before anything
// starts, so a bad one fails at once rather than when the first frame is due. False with the reason.
bool PrepareFramesFolder(const PlayerOptions& options, std::string& error);
// The usage line and every switch with one line on what it does.
std::string PlayerSwitchList();
