#pragma once
// Reference-counted records that renderers hand to the device and that the
// device releases once it (or the render thread) is done with them.
#include <atomic>

#include "Runtime/Core/Memory/MemoryLabel.h"

struct GfxRefCountedRecord
{
    explicit GfxRefCountedRecord(MemoryLabel recordLabel) : refCount(1), label(recordLabel) {}
    virtual ~GfxRefCountedRecord() = default;

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; at zero destroys the record and frees it under its own label.
    void Release();

    std::atomic<int> refCount;
    MemoryLabel label;
};

// Mesh or texture data shared with the device.
struct SharedGfxRecord : GfxRefCountedRecord
{
    using GfxRefCountedRecord::GfxRefCountedRecord;
};

// Argument of an asynchronous device command.
struct GfxDeviceAsyncCommandArg : GfxRefCountedRecord
{
    using GfxRefCountedRecord::GfxRefCountedRecord;
};

// Per-command scratch record; the device fills in itself before the command runs.
struct GfxDeviceAsyncCommandScratch : GfxRefCountedRecord
{
    using GfxRefCountedRecord::GfxRefCountedRecord;
    class GfxDevice* device = nullptr;
};

// Bone matrices of one skinned mesh for the compute skinning path.
struct BoneMatricesRecord : GfxRefCountedRecord
{
    using GfxRefCountedRecord::GfxRefCountedRecord;
    struct JobFence* fence = nullptr; // waited for before the matrices are read
    const void* matrices = nullptr;   // boneCount matrices of 64 bytes
    int boneCount = 0;
};
