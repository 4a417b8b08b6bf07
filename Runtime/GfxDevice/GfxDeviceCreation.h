#pragma once
// Creating the engine's graphics device once at start-up: direct, or behind the
// device client with or without a render thread.
#include <cstddef>

class GfxDevice;

enum GfxThreadingRequest
{
    kGfxRequestDirect = 0,
    kGfxRequestThreaded = 1,
    kGfxRequestNonThreaded = 2,
    kGfxRequestNotForced = 3,
};

enum
{
    kGfxClientRingBytes = 8 * 1024 * 1024,
};

// What the application shell prints (then exits with status 1) when no device could be made.
extern const char* const kGfxDeviceInitializationFailedMessage;

// Reads "force-gfx-direct", "force-gfx-st" and "force-gfx-mt"; the first present wins.
void ParseGfxThreadingSwitches();
int GetGfxThreadingRequest();
void SetGfxThreadingRequest(int request);

// Creates and installs the engine device; null on failure.
GfxDevice* InitializeGfxDevice();
GfxDevice* CreateGfxDevice(int rendererKind, bool direct, bool threaded);
GfxDevice* CreateBackendGfxDevice(int rendererKind);
// The shell's API selection (2 ES 2, 3 ES 3, 4 Metal) as a renderer kind (8, 11, 16; else 4).
int RendererKindFromRenderingAPI(int api);
// The player loop's device step.
void EndFrameDeviceJobs();
