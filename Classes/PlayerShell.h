#pragma once
// The composition root: installs what the layers below reach through their hooks (graphics device,
// frame and splash services, the headless clock) and drives the player from start-up through its
// frames to shutdown. Headless today: frames come from a fixed 1/30 s clock and render on the null
// graphics device, which draws nothing; a window arrives with the application shell.
#include <cstdint>
#include <string>

struct PlayerOptions;

struct PlayerRunResult
{
    int exitCode = 0;
    int32_t framesRun = 0;
    uint64_t stateHash = 0;
    // Wall-clock seconds from the core start to the end of the first frame.
    double secondsToFirstFrame = 0.0;
};

PlayerRunResult RunPlayer(const PlayerOptions& options);

// The seconds one headless frame advances the clock by.
extern const double kHeadlessFrameSeconds;

// Installs and removes the services over the graphics device (frame, splash, presence).
void InstallGraphicsServices();
void UninstallGraphicsServices();
