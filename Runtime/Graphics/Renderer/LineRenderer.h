// The renderer that draws a strip along a list of points: open or looping, in world space or in its
// transform's space, with the shared line settings (width curve, gradient, corners, caps, texture
// mode, lighting data). Points and settings live in two shared records that geometry jobs hold while
// the main thread writes private copies. Its geometry, nodes and bounds are in LineGeometry.cpp.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Renderer/LineParameters.h"
#include "Runtime/Graphics/Renderer/LineRendererPositions.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Objects/Transforms/TransformHierarchy.h"

class ISceneRenderer;
class PagedList;
class RenderNodeExtractionBlock;
class RenderNodeQueue;
struct CameraCullingParameters;
struct LineRenderNodePayload;
struct RenderNode;
struct RenderNodeExtractionSource;
struct RendererUpdateContext;
struct SceneNode;

class LineRenderer final : public Renderer
{
    DECLARE_OBJECT_CLASS(LineRenderer)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kClassID = kClassIDLineRenderer,
    };

    LineRenderer(MemoryLabel label, ObjectCreationMode mode);

    // World space, the points (0, 0, 0) and (0, 0, 1) and the default line settings; the loop flag
    // keeps its value.
    void SetDefaultValues() override;
    void AwakeAfterLoad(int32_t mode) override;
    // A negative or NaN width multiplier becomes 0, corner and cap vertices are held in 0..90.
    void CheckConsistency() override;
    // The line's node, as AddAsRenderNode.
    int32_t FlattenToRenderNode(RenderNodeQueue& queue, float lodFade) override;
    // Appends the line's node; -1 (no node) with fewer than two points.
    int32_t AddAsRenderNode(RenderNodeQueue& queue, float lodFade);

    // Points. A negative count is reported and taken as 0; an index outside the points is reported
    // and nothing is stored. Both mark the scene entry for an update.
    void SetPositionCount(int32_t count);
    int32_t GetPositionCount() const { return int32_t(m_Positions->points.size()); }
    void SetPosition(int32_t index, const Vector3f& position);
    void SetPositions(const Vector3f* positions, int32_t count);
    const dynamic_array<Vector3f>& GetPositions() const { return m_Positions->points; }

    // Settings: a writer gets the private copy.
    const LineParameters& GetParameters() const { return m_Parameters->parameters; }
    LineParameters& EditParameters();
    float GetWidthMultiplier() const { return m_Parameters->parameters.widthMultiplier; }
    void SetWidthMultiplier(float multiplier) { EditParameters().widthMultiplier = multiplier; }
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool on)
    {
        m_UseWorldSpace = on;
        UpdateSceneMask();
    }
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool on) { m_Loop = on; }

    // The records as they are now, for a job to retain.
    SharedLinePositions* GetSharedPositions() const { return m_Positions; }
    SharedLineParameters* GetSharedParameters() const { return m_Parameters; }

    // What the last geometry preparation left for the draw.
    const DynamicVBOChunkHandle& GetChunk() const { return m_Chunk; }
    int32_t GetVertexByteOffset() const { return m_VertexByteOffset; }
    bool GetChunkHasLightingData() const { return m_ChunkHasLightingData != 0; }

    // After culling, for a camera's (or a light's, or one) visible lines: one job per line with two
    // or more points, all writing into one dynamic-buffer chunk. The parameters are not used.
    static void PrepareGeometryJobs(ISceneRenderer* const* renderers, int32_t count,
                                    const CameraCullingParameters& parameters, const Matrix4x4f& worldToCamera);
    // The job and the combine step (the entry is the device's job record, its user data the line's).
    static void GeometryJob(void* entry);
    static void ReleaseGeometryJobData(void* block);
    // The transform-change callback: world matrices, motion history, bounds from the points.
    static void UpdateTransformInfos(RendererUpdateContext* context, const TransformElement* transforms,
                                     const uint64_t* masks, uint32_t count);
    // The job phase of the node preparation; lines whose materials are not ready go to the main
    // thread, which flattens them through AddAsRenderNode.
    static void PrepareRenderNodesChecked(RenderNodeExtractionBlock& block, const RenderNodeExtractionSource& source,
                                          const SceneNode* nodes, const int32_t* indices, int32_t count);
    // The payload of the line's node: the chunk, where its vertices start, their layout and count.
    void FillRenderNodePayload(LineRenderNodePayload& payload) const;

    static void InitializeClass();
    static void CleanupClass();

protected:
    ~LineRenderer() override;

private:
    // The payload and node callbacks on a node whose renderer part and materials are set.
    void AttachPayload(RenderNode& node, void* memory) const;
    // Bounds of the points in the space they are given in.
    AABB ComputePointBounds(const Vector3f& emptyCentre) const;

    bool m_UseWorldSpace;
    bool m_Loop;
    SharedLineParameters* m_Parameters;
    SharedLinePositions* m_Positions;
    DynamicVBOChunkHandle m_Chunk;
    int32_t m_VertexByteOffset;
    uint8_t m_ChunkHasLightingData;
};

void RegisterLineRendererClass();
