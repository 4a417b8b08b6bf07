#pragma once
// The shell's Metal side: the Metal device and its queue, the Metal display surfaces and texture
// caches installed for API 4, and the Metal device's calls into the shell (start-up, the main
// display's surfaces, the drawable, present and the frame steps) served by the displays.
#include <cstdint>
#include <memory>
#include <vector>

#include "Classes/Orvix/CVTextureCacheMTL.h"
#include "Classes/Orvix/DisplayConnection.h"
#include "Classes/Orvix/DisplaySurfaceMTL.h"
#include "StandIns/Metal/MTLDevice.h"

class MetalShellDisplays
{
public:
    explicit MetalShellDisplays(const MTLDeviceConfig& config = MTLDeviceConfig());
    ~MetalShellDisplays(); // uninstalls what it installed
    MetalShellDisplays(const MetalShellDisplays&) = delete;
    MetalShellDisplays& operator=(const MetalShellDisplays&) = delete;

    void Install();

    MTLDevice& Device() { return m_Device; }
    MTLCommandQueue& Queue() { return *m_Queue; }
    DisplaySurfaceKindMTL& Kind() { return m_Kind; }

private:
    MTLDevice m_Device;
    MTLRef<MTLCommandQueue> m_Queue;
    DisplaySurfaceKindMTL m_Kind;
    CVTextureCacheKindMTL m_CacheKind;
};

// The newest frame presented on a display with a Metal surface (for screenshots and headless
// runs); false for another kind of surface or before the first frame completed.
bool ReadPresentedFrameMTL(const DisplayConnection& display, MetalDisplayFrame& frame);

// The main display's newest presented frame as RGBA rows, top first; false (said why) without one or
// for a drawable format other than 8-bit BGRA.
bool GetMainDisplayFrameMTL(std::vector<uint8_t>& rgba, int& width, int& height);

// The process's Metal displays for the player: made and installed once, released at shutdown after
// the display manager (its surfaces hold the device's textures).
// onFrameResolved: the application's render delegate, told once each display's frame is resolved.
void InstallMetalShellDisplays(void (*onFrameResolved)() = nullptr);
void ShutdownMetalShellDisplays();
