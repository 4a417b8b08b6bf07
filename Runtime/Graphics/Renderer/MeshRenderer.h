// The renderer that draws the mesh its game object's mesh filter names (or a text mesh sets), with
// an optional mesh whose vertex streams join the draw. It follows both meshes as one of their
// users, keeps its bounds from the mesh (or its static batch's sub-meshes) and turns itself into
// render nodes that hold counted references to the mesh data.
#pragma once

#include <cstdint>

#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Objects/Registry/ObjectUserList.h"
#include "Runtime/Objects/Transforms/TransformHierarchy.h"

class Mesh;
class RenderNodeExtractionBlock;
class PagedList;
class RenderNodeQueue;
struct RenderNodeExtractionSource;
struct RenderNode;
struct RenderNodePendingItem;
struct RenderNodeRun;
struct RendererUpdateContext;
struct SceneNode;

class MeshRenderer final : public Renderer
{
    DECLARE_OBJECT_CLASS(MeshRenderer)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kClassID = kClassIDMeshRenderer,
    };

    MeshRenderer(MemoryLabel label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    int32_t FlattenToRenderNode(RenderNodeQueue& queue, float lodFade) override;
    int32_t GetStaticBatchMeshID() const override;

    // Resolves both references; a changed mesh clears the static-batch range. Then the bounds.
    void UpdateCachedMeshes();
    void SetMeshID(int32_t instanceID);
    int32_t GetMeshID() const { return m_Mesh.GetInstanceID(); }
    void SetAdditionalVertexStreamsID(int32_t instanceID);
    int32_t GetAdditionalVertexStreamsID() const { return m_AdditionalVertexStreams.GetInstanceID(); }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    Mesh* GetCachedAdditionalVertexStreams() const { return m_CachedAdditionalVertexStreams; }
    // Zero without a mesh; else the mesh's bounds, or those of the static batch's sub-meshes.
    void UpdateLocalBounds();
    // A mesh went away: neither cached pointer is used again until the references are resolved.
    void OnMeshDeleted();

    // The render-node preparation of mesh renderers: the job phase leaves renderers whose meshes
    // must upload (or whose materials are not ready) to the main-thread phase.
    static void PrepareRenderNodesJob(RenderNodeExtractionBlock& block, const RenderNodeExtractionSource& source,
                                      const SceneNode* nodes, const int32_t* indices, int32_t count);
    static void PrepareRenderNodesMainThread(RenderNodeQueue& queue, const RenderNodeExtractionSource& source,
                                             const RenderNodePendingItem* items, int32_t itemCount);
    // The transform-change callback: world matrices, motion history and world bounds.
    static void UpdateTransforms(RendererUpdateContext* context, const TransformElement* transforms,
                                 const uint64_t* masks, uint32_t count);

    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

protected:
    ~MeshRenderer() override = default;

private:
    // Takes the node's mesh data in the scratch memory and installs the mesh node callbacks.
    bool AttachMeshData(RenderNode& node, PagedList& scratch);
    // The same in memory already taken for the record.
    void AttachMeshData(RenderNode& node, void* memory);

    Mesh* m_CachedMesh;
    Mesh* m_CachedAdditionalVertexStreams;
    ObjectUserLink m_MeshUser;
    ObjectUserLink m_AdditionalVertexStreamsUser;
    // Set by the mesh filter or the text mesh, never stored.
    PPtr<Mesh> m_Mesh;
    PPtr<Mesh> m_AdditionalVertexStreams;
};

void RegisterMeshRendererClass();

// The mesh node callbacks: draw one node's sub-mesh, draw a run through the device's batching,
// and drop the node's references.
void DrawMeshRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, int channels, int32_t subMeshIndex);
void DrawRenderNodeBatch(const RenderNodeQueue& queue, const RenderNodeRun& run, int channels);
void ReleaseMeshRenderNodeData(RenderNodeQueue& queue, uint32_t nodeIndex);
void ReleaseMeshRenderNodeData(RenderNode& node);
