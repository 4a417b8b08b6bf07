#pragma once
// A canvas rebuild as a chain of jobs: gather blocks in parallel, combine, sort, generate batches;
// then the geometry write into the canvas's buffers (a device geometry job, or memory the caller
// maps). The main thread completes the batch fence before it reads the batches or starts again.
#include <cstddef>
#include <cstdint>

#include "Modules/UI/CanvasBatching.h"
#include "Runtime/Core/Jobs/JobFence.h"

namespace UI
{
struct CanvasRenderRecord;
struct CanvasBuildContext;

struct CanvasBuildSettings
{
    bool screenSpace = true;
    float bucketFraction = 0.1f; // 0 stands for 0.1
    int32_t rectBucketSize = 120;
    int32_t channelFlags = 0;
    bool linear = false;
};

struct CanvasDrawData
{
    CanvasBatchOutput output;
    JobFence batchFence;
    // Between scheduling and the geometry write: the draw records the batch job leaves.
    CanvasBuildContext* pending = nullptr;
    int32_t vertexTotal = 0;
    int32_t indexTotal = 0;

    CanvasDrawData() = default;
    ~CanvasDrawData();
    CanvasDrawData(const CanvasDrawData&) = delete;
    CanvasDrawData& operator=(const CanvasDrawData&) = delete;
};

// The grid cell size for items spanning the given bounds: max(rect bucket, bounds bucket).
int32_t GetCanvasCellSize(int32_t rectBucketSize, float bucketFraction, const float boundsMin[3],
                          const float boundsMax[3], bool hasItems);
// Starts the chain for records [0, count); group alpha 0 or less gives no batches. The previous
// rebuild's batch jobs and pending geometry are completed (and dropped) first.
void ScheduleCanvasBatchJobs(CanvasDrawData& data, const CanvasRenderRecord* records, size_t count, int32_t vertexTotal,
                             int32_t indexTotal, const CanvasBuildSettings& settings, float groupAlpha);
// Completes the batch jobs.
void WaitForCanvasBatchJobs(CanvasDrawData& data);
// Completes the batch jobs and writes the pending geometry into the given memory (checked against
// its sizes), releasing the job memory; the vertices written, 0 when nothing was pending.
int32_t WriteCanvasDrawDataGeometry(CanvasDrawData& data, void* vertices, size_t vertexBytes, void* indices,
                                    size_t indexBytes);
// Drops the pending geometry without writing it.
void DiscardCanvasDrawDataGeometry(CanvasDrawData& data);
} // namespace UI
