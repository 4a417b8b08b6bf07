#pragma once
// The composition root: installs the player's modules (the list the build writes from the libraries
// that declare one) and the shell's own services (device start and stop, the frame with its PNGs,
// the state hash), checks that every hook the player requires is installed, and runs the
// application kit with the app controller as its delegate. Headless: refreshes come from a simulated
// 1/60 s clock; frames render with OpenGL ES where a context can be made (read back only for
// "-screenshot" and "-frames-dir"), else on the null graphics device, which draws nothing
// ("-force-gfx-null" asks for it); "-force-metal" renders on the Metal stand-in.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Modules/EngineModule.h"
#include "StandIns/UIKit/InputScript.h"

struct PlayerOptions;

struct PlayerRunResult
{
    int exitCode = 0;
    int32_t framesRun = 0;
    uint64_t stateHash = 0;
    // Wall-clock seconds from the core start to the end of the first frame.
    double secondsToFirstFrame = 0.0;
};

// The script's events arrive on the headless screen at their times.
PlayerRunResult RunPlayer(const PlayerOptions& options, const std::vector<ScriptEvent>& script);
PlayerRunResult RunPlayer(const PlayerOptions& options);
// With further modules installed after the player's (tests plug theirs in this way). A required
// hook still missing once every module is installed stops start-up: status 1, the hook named.
PlayerRunResult RunPlayer(const PlayerOptions& options, const std::vector<ScriptEvent>& script,
                          EngineModuleList extraModules);

// The device facts answer the "-device-model" identifier (the machine's own without one) and the
// platform's system version.
void ApplyDeviceOptions(const PlayerOptions& options);
