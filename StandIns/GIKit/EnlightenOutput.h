#pragma once
// The interfaces through which the kit writes a system's solved output: the engine implements them over
// its textures (one updater per output), and the kit's thread-group interface, which the engine
// implements over its own threads.
#include <cstdint>

namespace Geo
{
class IGeoReleasable
{
public:
    virtual void Release() = 0;

protected:
    virtual ~IGeoReleasable() = default;
};
} // namespace Geo

namespace Enlighten
{
// Output texel formats of the kit: 3 is 8-bit RGBA (RGBM), 11 is shared-exponent RGB9e5; both take four
// bytes per texel.
inline constexpr int32_t kGpuTextureFormatRGBA8 = 3;
inline constexpr int32_t kGpuTextureFormatRGB9E5 = 11;

class IGpuTextureUpdater : public Geo::IGeoReleasable
{
public:
    virtual void* GetDestination() = 0;
    virtual int32_t GetRowPitch() = 0;
    virtual int32_t GetSlicePitch() = 0;
    virtual int32_t GetSliceCount() = 0;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual bool HasFormat(int32_t kitFormat) = 0;
};

class IGpuTexture : public Geo::IGeoReleasable
{
public:
    virtual IGpuTextureUpdater* GetUpdater() = 0;
};

// One record per thread, in an array the kit passes to RunTasks.
class ITaskLimiter
{
public:
    virtual ~ITaskLimiter() = default;
    virtual bool ShouldStop() = 0;
};

struct ThreadTask
{
    void* worker = nullptr;
    ITaskLimiter* limiter = nullptr;
    int32_t threadIndex = 0;
};

// The kit's task function: runs one slice of the worker's task on the calling thread; true while more
// work remains.
bool ExecuteTaskStep(void* worker, int32_t threadIndex);

class IThreadGroup : public Geo::IGeoReleasable
{
public:
    virtual void StartThreads() = 0;
    virtual void StopThreads() = 0;
    virtual int32_t GetNumThreads() = 0;
    // One task per thread; returns after every thread finished its task.
    virtual void RunTasks(ThreadTask* tasks) = 0;
};
} // namespace Enlighten
