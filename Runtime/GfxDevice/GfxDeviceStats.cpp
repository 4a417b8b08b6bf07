// Statistics record of a device and its timing.
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include <chrono>

namespace
{
// Keeps a record of draw counts, buffer traffic, screen memory and frame times, all timed by one
// replaceable clock. BeginTiming stores a start time and EndTiming adds the difference to one of
// two running sums, so the calls come in pairs. The two copy methods split the record into a draw
// part and a frame part; neither touches the screen fields or the timing start.
GfxTimeSourceFunc g_TimeSource = nullptr;
// A steady clock, so a change of the system time cannot make an interval negative.
const auto g_ProcessStart = std::chrono::steady_clock::now();
} // namespace

double GfxGetTimeSinceStartup()
{
    if (g_TimeSource)
        return g_TimeSource();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_ProcessStart).count();
}

void SetGfxTimeSource(GfxTimeSourceFunc source) { g_TimeSource = source; }

// The memory size matches the other defaults: 64 * 64 * (4 + 4 + 4) = 49152.
GfxDeviceStats::GfxDeviceStats()
    : frameCounters{}, screenWidth(64), screenHeight(64), screenBytesPerPixel{4, 4, 4}, screenMemoryBytes(49152),
      reserved(0), timingStart(0.0), mainThreadFrameTime(0.0f), renderThreadFrameTime(0.0f), m_TimingRunning(0)
{
}

void GfxDeviceStats::SetScreenParams(int width, int height, int b, int c, int d)
{
    screenWidth = width;
    screenHeight = height;
    // The parameters do not follow the array order: c fills slot 0, b slot 1 and d slot 2.
    if (c >= 0)
        screenBytesPerPixel[0] = c;
    if (b >= 0)
        screenBytesPerPixel[1] = b;
    if (d >= 0)
        screenBytesPerPixel[2] = d;
    screenMemoryBytes = width * height * (screenBytesPerPixel[2] + screenBytesPerPixel[1] + screenBytesPerPixel[0]);
}

void GfxDeviceStats::ResetAll()
{
    // Screen parameters and a running timing survive this reset.
    draws = staticBatches = dynamicBatches = instanced = GfxDeviceCounters();
    buffers[kGfxBufferTrafficVertex] = buffers[kGfxBufferTrafficIndex] = GfxBufferTraffic();
    ResetFrame();
    renderThreadFrameTime = 0.0f;
}

void GfxDeviceStats::ResetFrame()
{
    frameCounters[0] = frameCounters[1] = frameCounters[2] = 0;
    mainThreadFrameTime = 0.0f;
}

void GfxDeviceStats::BeginTiming()
{
    m_TimingRunning = 1;
    timingStart = GfxGetTimeSinceStartup();
}

void GfxDeviceStats::EndTiming(bool onRenderThread)
{
    m_TimingRunning = 0;
    // Subtracted as doubles and narrowed afterwards, because a float holding a long uptime would
    // lose the short interval.
    const float elapsed = float(GfxGetTimeSinceStartup() - timingStart);
    if (onRenderThread)
        renderThreadFrameTime += elapsed;
    else
        mainThreadFrameTime += elapsed;
}

void GfxDeviceStats::CopyDrawGroups(const GfxDeviceStats& from)
{
    draws = from.draws;
    staticBatches = from.staticBatches;
    dynamicBatches = from.dynamicBatches;
    instanced = from.instanced;
    buffers[kGfxBufferTrafficVertex] = from.buffers[kGfxBufferTrafficVertex];
    buffers[kGfxBufferTrafficIndex] = from.buffers[kGfxBufferTrafficIndex];
    renderThreadFrameTime = from.renderThreadFrameTime;
}

void GfxDeviceStats::CopyFrameGroup(const GfxDeviceStats& from)
{
    for (int i = 0; i < 3; ++i)
        frameCounters[i] = from.frameCounters[i];
    mainThreadFrameTime = from.mainThreadFrameTime;
}

void GfxDeviceStats::AddBufferCreated(uint32_t targetBits, int64_t bytes)
{
    // Target bits 3 count the buffer under both kinds; a compute-only target (4) is counted under
    // neither.
    for (int kind = 0; kind < kGfxBufferTrafficKinds; ++kind)
        if (targetBits & (1u << kind))
        {
            buffers[kind].createdCount += 1;
            buffers[kind].createdBytes += bytes;
        }
}

void GfxDeviceStats::AddBufferUpdated(uint32_t targetBits, int64_t bytes)
{
    for (int kind = 0; kind < kGfxBufferTrafficKinds; ++kind)
        if (targetBits & (1u << kind))
        {
            buffers[kind].updatedCount += 1;
            buffers[kind].updatedBytes += bytes;
        }
}
