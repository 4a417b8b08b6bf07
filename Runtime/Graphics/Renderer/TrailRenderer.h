// The renderer that draws a ribbon through the recent world positions of its transform: a point is
// recorded whenever the transform has moved farther than the minimum distance, points older than
// the lifetime drop off the tail, and each frame one geometry job per visible trail turns the points
// into a strip with the shared line settings. An autodestructing trail destroys its game object once
// it has emptied. Its geometry, bounds and nodes are in TrailRendererGeometry.cpp.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Renderer/TrailPoints.h"
#include "Runtime/Graphics/Renderer/TrailSettings.h"
#include "Runtime/Objects/Transforms/TransformHierarchy.h"

class ISceneRenderer;
class RenderNodeQueue;
struct CameraCullingParameters;
struct LineRenderNodePayload;
struct RenderNode;
struct RendererUpdateContext;

enum
{
    // The animation binding of the trail's width multiplier.
    kTrailRendererWidthBindingID = 30,
};

class TrailRenderer final : public Renderer
{
    DECLARE_OBJECT_CLASS(TrailRenderer)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kClassID = kClassIDTrailRenderer,
    };

    TrailRenderer(MemoryLabel label, ObjectCreationMode mode);

    // Lifetime 5 s, minimum distance 0.1, no autodestruction, the default line settings.
    void SetDefaultValues() override;
    // A negative or NaN width multiplier becomes 0, corner and cap vertices are held in 0..90.
    void CheckConsistency() override;
    // The trail system follows the transform while the renderer is in the scene.
    void StartTransformTracking() override;
    void StopTransformTracking() override;
    // The trail's node, as AddAsRenderNode.
    int32_t FlattenToRenderNode(RenderNodeQueue& queue, float lodFade) override;
    // Appends the trail's node; -1 (no node) without points.
    int32_t AddAsRenderNode(RenderNodeQueue& queue, float lodFade);

    // Records the world position at the time unless it is within the minimum distance of the newest
    // point, drops the expired points and brings the point bounds up to date.
    void RecordPosition(const Vector3f& worldPosition, float time);
    // Drops the points older than the lifetime; with `allowAutodestruct`, an autodestructing trail
    // that emptied after having points schedules its game object's destruction (once, while playing).
    void RemoveExpiredPoints(float time, bool allowAutodestruct);

    // Settings: a writer gets the private copy of the line settings.
    const LineParameters& GetParameters() const { return m_Settings.GetParameters(); }
    LineParameters& EditParameters() { return m_Settings.EditParameters(); }
    float GetWidthMultiplier() const { return GetParameters().widthMultiplier; }
    void SetWidthMultiplier(float multiplier) { EditParameters().widthMultiplier = multiplier; }
    float GetTime() const { return m_Settings.m_Time; }
    void SetTime(float time) { m_Settings.m_Time = time; }
    float GetMinVertexDistance() const { return m_Settings.m_MinVertexDistance; }
    void SetMinVertexDistance(float distance) { m_Settings.m_MinVertexDistance = distance; }
    bool GetAutodestruct() const { return m_Settings.m_Autodestruct; }
    void SetAutodestruct(bool on) { m_Settings.m_Autodestruct = on; }
    // The records as they are now, for a job to retain.
    SharedLineParameters* GetSharedParameters() const { return m_Settings.GetSharedParameters(); }
    const TrailPoints& GetPoints() const { return m_Points; }
    int32_t GetPointCount() const { return m_Points.GetCount(); }

    // What the last geometry preparation left for the draw.
    const DynamicVBOChunkHandle& GetChunk() const { return m_Chunk; }
    int32_t GetVertexByteOffset() const { return m_VertexByteOffset; }
    // The payload of the trail's node: the chunk, where its vertices start, their layout and count.
    void FillRenderNodePayload(LineRenderNodePayload& payload) const;

    // After culling, for a camera's visible trails: expiry (with autodestruction), then one job per
    // trail with points, all writing into one dynamic-buffer chunk.
    static void PrepareGeometryJobs(ISceneRenderer* const* renderers, int32_t count,
                                    const CameraCullingParameters& parameters, const Matrix4x4f& worldToCamera);
    // The job (the entry is the device's job record, its user data the trail's) and the release of
    // the preparation's block.
    static void BuildGeometryJob(void* entry);
    static void FreeGeometryJobData(void* block);
    // The transform-change callback: world matrices, motion history, bounds from the points.
    static void UpdateRendererTransforms(RendererUpdateContext* context, const TransformElement* transforms,
                                         const uint64_t* masks, uint32_t count);
    // The recording pass over the transforms that moved for the trail system (job workers).
    static void RecordPositions(void* userData, uint32_t jobIndex, const TransformElement* transforms,
                                const uint64_t* masks, uint32_t count);
    // The transform-change system of trails; -1 before the class is initialised and after clean-up.
    static int32_t GetTrailSystem();

    // Whether the player is playing (autodestruction waits for it); null (the default) counts as
    // playing.
    static void SetPlayModeQuery(bool (*isPlaying)());

    static void InitializeClass();
    static void CleanupClass();

protected:
    ~TrailRenderer() override;

private:
    void AttachPayload(RenderNode& node, void* memory) const;
    void SetTrackingInterest(bool interested);

    TrailPoints m_Points;
    TrailSettings m_Settings;
    DynamicVBOChunkHandle m_Chunk;
    int32_t m_VertexByteOffset;
    // generateLightingData of the last preparation, for the node.
    uint8_t m_NodeFlags;
};

void RegisterTrailRendererClass();

// The width binding's accessors: the width multiplier of the trail's line settings (a write makes
// them private first). Zero and nothing for an object that is no trail.
float GetTrailRendererWidthMultiplier(Object* target);
void SetTrailRendererWidthMultiplier(Object* target, float value);
