#pragma once
// Frame statistics of a device: draw counters, screen parameters and the
// main-thread and render-thread frame times.
#include <cstdint>

struct GfxDeviceCounters
{
    int64_t drawCalls = 0;
    int64_t batches = 0;
    int64_t triangles = 0;
    int64_t vertices = 0;
    int64_t setPassCalls = 0;
    double seconds = 0.0; // time spent building the group's draws (dynamic batching)
};

// Buffers created and updated in a frame, for one buffer kind (vertex or index).
struct GfxBufferTraffic
{
    int64_t createdCount = 0;
    int64_t createdBytes = 0;
    int64_t updatedCount = 0;
    int64_t updatedBytes = 0;
};

enum
{
    kGfxBufferTrafficVertex = 0,
    kGfxBufferTrafficIndex = 1,
    kGfxBufferTrafficKinds = 2,
};

// The frame group's counters (`GfxDeviceStats::frameCounters`).
enum
{
    kGfxFrameCounterRenderTargetChanges = 0,
    kGfxFrameCounterShadowCasters = 1, // shadow caster draw items, added by the device's render jobs
};

class GfxDeviceStats
{
public:
    GfxDeviceStats();
    virtual ~GfxDeviceStats() = default;

    // Negative values keep the stored bytes-per-pixel values.
    virtual void SetScreenParams(int width, int height, int b, int c, int d);
    // Nothing to prepare before the record is copied.
    virtual void Prepare() {}

    void ResetAll();
    void ResetFrame();
    void BeginTiming();
    // onRenderThread: add to the render-thread time instead of the main-thread time.
    void EndTiming(bool onRenderThread);
    bool IsTiming() const { return m_TimingRunning != 0; }

    // Copies between a live and a saved record: first the per-draw groups and the
    // render-thread time, then the frame group and the main-thread time.
    void CopyDrawGroups(const GfxDeviceStats& from);
    void CopyFrameGroup(const GfxDeviceStats& from);
    // Counts a buffer's bytes under the kinds its target bits name (bit 0 vertex, bit 1 index).
    void AddBufferCreated(uint32_t targetBits, int64_t bytes);
    void AddBufferUpdated(uint32_t targetBits, int64_t bytes);

    GfxDeviceCounters draws;      // first group
    GfxDeviceCounters staticBatches; // second group
    GfxDeviceCounters dynamicBatches; // third group
    int64_t frameCounters[3];     // fourth group: reset every frame
    GfxDeviceCounters instanced;  // fifth group
    GfxBufferTraffic buffers[kGfxBufferTrafficKinds]; // kept with the draw groups

    int32_t screenWidth, screenHeight;
    int32_t screenBytesPerPixel[3];
    int32_t screenMemoryBytes;
    int64_t reserved;
    double timingStart;
    float mainThreadFrameTime;
    float renderThreadFrameTime;
    int32_t m_TimingRunning;
};

// Seconds since the process started; replaceable by tests.
double GfxGetTimeSinceStartup();
typedef double (*GfxTimeSourceFunc)();
void SetGfxTimeSource(GfxTimeSourceFunc source); // null restores the clock
