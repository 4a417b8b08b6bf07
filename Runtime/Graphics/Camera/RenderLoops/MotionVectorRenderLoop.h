#pragma once
// The motion vector pass of a camera: a full-screen pass writes the motion of the camera's own
// movement into the camera's motion vectors texture, then the opaque objects that moved (or ask
// for it) draw their own motion over it, as one asynchronous device command split into jobs.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDeviceRecords.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Graphics/Shaders/PassContext.h"

class Camera;
class Material;
class RenderTexture;
class RuntimePass;
class Shader;
class SharedMaterialData;
struct CullResults;
struct RenderLoopContext;
struct RenderNode;

struct MotionVectorRecord
{
    const SharedMaterialData* material = nullptr;
    Shader* shader = nullptr;
    const RuntimePass* pass = nullptr;
    int32_t passIndex = 0;
    uint32_t objectIndex = 0; // into the loop's copy of the opaque list
    Matrix4x4f previousViewProjection;
    Matrix4x4f previousLocalToWorld;
    Matrix4x4f nonJitteredViewProjection;
    Matrix4x4f stereoPreviousViewProjection[2];
    Matrix4x4f stereoNonJitteredViewProjection[2];
};

struct MotionVectorRenderLoop : GfxDeviceAsyncCommandArg
{
    explicit MotionVectorRenderLoop(RenderLoopContext& context);
    ~MotionVectorRenderLoop() override;

    RenderLoopContext* context; // not counted here: each scratch holds a reference
    dynamic_array<RenderObjectData> objects;
    dynamic_array<MotionVectorRecord> records;
    SharedMaterialData* materialData = nullptr; // counted
    JobFence sortFence;
    bool singlePassStereo = false;
};

struct MotionVectorRenderLoopScratch : GfxDeviceAsyncCommandScratch
{
    explicit MotionVectorRenderLoopScratch(RenderLoopContext* context);
    ~MotionVectorRenderLoopScratch() override;

    PassContext passContext{kMemTempJobAlloc};
    RenderLoopContext* context = nullptr; // counted
    uint32_t firstRecord = 0;
    uint32_t endRecord = 0;
};

enum : uint32_t
{
    // The renderer flags of a node that say how its motion is drawn.
    kMotionVectorHasLastPosition = 1u << 9,
    kMotionVectorModeShift = 10,
    kMotionVectorCameraOnly = 0,
    kMotionVectorPerObject = 1,
    kMotionVectorForceNoMotion = 2,
    // The texture's format and built-in temporary slot.
    kMotionVectorTextureFormat = 13,
    kMotionVectorBuiltinTexture = 15,
};

// The scene loop's step: the whole pass for the context's camera.
void RenderMotionVectors(RenderLoopContext& context, CullResults& results);
// The setting is on, its shader is there and supported, and the device renders format 13.
bool IsMotionVectorRenderingSupported();
// The back buffer and anti-aliased targets cannot lend their depth: the texture gets its own, and
// the camera motion is drawn with pass 2 instead of 1.
bool MotionVectorsNeedOwnDepth(const RenderTexture* target);
// The camera's previous and non-jittered view-projections into the template.
void ComputeMotionVectorMatrices(const Camera& camera, MotionVectorRecord& record);
// The non-jittered view-projection becomes the camera's current one.
void StoreMotionVectorViewProjection(Camera& camera, const MotionVectorRecord& record);

// Whether a render object gets a record: never in mode 0; always with last position data or a
// motion-vector pass of its own; else when it moved more than 0.00001 in some matrix element, or
// in mode 2.
bool NeedsMotionVectorRecord(const RenderNode& node, bool shaderHasMotionPass);
// The record order through the records' render objects.
bool MotionVectorRecordLess(const dynamic_array<RenderObjectData>& objects, const MotionVectorRecord& a,
                            const MotionVectorRecord& b);
void SortMotionVectorRecords(MotionVectorRenderLoop& loop);
// records / workers + 1, at least 128; workers at least 1.
uint32_t MotionVectorRecordsPerJob(uint32_t records, int workers);
// Sorts (a job) and runs the jobs; returns their count.
int ExecuteMotionVectorRenderLoop(MotionVectorRenderLoop& loop, const PassContext& passContext);

// The built-in motion vector material the pass keeps between frames; tests drop it.
void CleanupMotionVectorMaterial();
