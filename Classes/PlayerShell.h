#pragma once
// The composition root: installs what the layers below reach through their hooks (graphics device,
// frame and splash services, the simulated clock, the platform's screen, touches and preferences, the
// bundle's application information) and runs the application kit with the app controller as its
// delegate. Headless: refreshes come from a simulated 1/60 s clock; frames render with OpenGL ES
// where a context can be made (read back only for "-screenshot" and "-frames-dir"), else on the null graphics device,
// which draws nothing ("-force-gfx-null" asks for it); "-force-metal" renders on the Metal stand-in.
#include <cstdint>
#include <string>
#include <vector>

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

// The device facts answer the "-device-model" identifier (the machine's own without one) and the
// platform's system version.
void ApplyDeviceOptions(const PlayerOptions& options);

// Installs and removes the services over the graphics device (frame, splash, presence).
void InstallGraphicsServices();
void UninstallGraphicsServices();
