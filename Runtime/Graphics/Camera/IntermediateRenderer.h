#pragma once
// Renderers that live for one frame and belong to no game object: code outside the scene hands one
// a matrix, bounds, a material and a layer and adds it to one camera's list or to the global list.
// Culling reads the lists' scene entries and bounds like the scene's; clearing a list destroys its
// renderers (a camera's after it rendered, the global one once a frame).
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/ThreadSharedObject.h"
#include "Runtime/Graphics/Lighting/Scene/CameraData.h"
#include "Runtime/Graphics/Lighting/Scene/SceneNode.h"
#include "Runtime/Graphics/Renderer/BaseRenderer.h"

enum : uint32_t
{
    kRendererTypeCanvasBatch = 11,
};

// Data an intermediate renderer may share with others; released when the renderer goes.
struct RendererCullingList;

class IntermediateRendererSharedData : public ThreadSharedObject<IntermediateRendererSharedData>
{
public:
    explicit IntermediateRendererSharedData(MemoryLabel label) : ThreadSharedObject(label) {}
    virtual ~IntermediateRendererSharedData() = default;
};

class IntermediateRenderer : public BaseRenderer
{
public:
    explicit IntermediateRenderer(uint32_t rendererType);
    ~IntermediateRenderer() override;

    // Layers of 32 or more become 0. The cast-shadows mode goes into flags bits 6-7, receive shadows
    // into bit 8; bits 9-11 are cleared; the world bounds are the local ones through the matrix.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int32_t material, int32_t layer,
                    uint64_t sceneWord, uint32_t castShadows, bool receiveShadows);

    int32_t AddToRendererRegistry() override { return -1; }
    int32_t GetSceneHandle() const override { return -1; }
    void SetSceneHandle(int32_t handle) override { (void)handle; }
    int32_t GetLayer() const override { return m_Layer; }
    int32_t GetMaterialCount() const override { return 1; }
    int32_t GetMaterialID(int32_t index) const override { return index == 0 ? m_Material : 0; }

    uint32_t GetLayerMask() const { return 1u << (uint32_t(m_Layer) & 31u); }
    uint64_t GetSceneWord() const { return m_SceneWord; }
    // Takes over one reference.
    void SetSharedData(IntermediateRendererSharedData* data);

protected:
    int32_t m_Material;
    IntermediateRendererSharedData* m_SharedData;
    int32_t m_Layer;
    uint64_t m_SceneWord;
};

// The renderers of one camera (or of every camera): a scene entry and world bounds each, kept in a
// camera data record, which deletes the list (and so its renderers) when the record is cut.
class IntermediateRendererList : public CameraDataObject
{
public:
    IntermediateRendererList();
    // Destroys every renderer.
    ~IntermediateRendererList() override;

    // The list takes the renderer; it is destroyed when the list is cleared past it.
    void Add(IntermediateRenderer* renderer);
    // Destroys the renderers from the index on and shortens both arrays to it.
    void Clear(size_t first);
    size_t Size() const { return m_SceneEntries.size(); }

    const dynamic_array<SceneNode>& GetSceneEntries() const { return m_SceneEntries; }
    const dynamic_array<AABB>& GetBounds() const { return m_Bounds; }

private:
    dynamic_array<SceneNode> m_SceneEntries;
    dynamic_array<AABB> m_Bounds;
};

// The list a camera data record holds, made when missing; null without a record.
IntermediateRendererList* GetIntermediateRendererList(CameraData* record);
// The list of the record when it has one; null otherwise.
const IntermediateRendererList* FindIntermediateRendererList(const CameraData* record);
// The camera's list (its record in the camera data map made when missing), or the global list of
// the renderer registry for camera ID 0; null while those do not exist.
IntermediateRendererList* GetIntermediateRendererListForCamera(int32_t cameraInstanceID);
// The two lists a camera's culling reads besides the scene's: the global one and the camera's own
// (empty lists for those that do not exist yet).
void GetIntermediateRendererCullingLists(int32_t cameraInstanceID, RendererCullingList& global,
                                         RendererCullingList& camera);
