// The projector: its matrices, the render node it adds to a camera's queue (what it covers, what it
// holds), the drawing of that node on a null device, and the settings it keeps usable.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Core/Containers/PageAllocator.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Lighting/Forward/Projector.h"
#include "Runtime/Graphics/Lighting/Forward/ProjectorRendering.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"

namespace
{
struct DrawRecord
{
    uint32_t node;
    int32_t subMesh;
    Matrix4x4f projector;
    Matrix4x4f world;
};
std::vector<DrawRecord>* s_Draws = nullptr;

void RecordDraw(const RenderNodeQueue&, uint32_t nodeIndex, int, int32_t subMeshIndex)
{
    GfxDevice& device = GetGfxDevice();
    int index = -1;
    FindBuiltinMatrixParam("orvix_Projector", &index);
    s_Draws->push_back({nodeIndex, subMeshIndex, device.GetBuiltinState().matrices[index], device.GetWorldMatrix()});
}

Vector4f Apply(const Matrix4x4f& m, const Vector3f& p)
{
    Vector4f r;
    for (int row = 0; row < 4; ++row)
        r[row] = m.Get(row, 0) * p.x + m.Get(row, 1) * p.y + m.Get(row, 2) * p.z + m.Get(row, 3);
    return r;
}

class ProjectorTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        StartDrawing(m_Device);
        s_Draws = &m_Draws;
        m_Camera = NewCameraOnGameObject();
        GetRenderManager()->SetCurrentCamera(m_Camera->GetInstanceID(), nullptr);
        m_Material = Material::CreateMaterial(NewOnePassShader("Test/Projected"), 0);
        m_Ignoring = Material::CreateMaterial(NewTaggedShader("Test/NoProjectors", {{{"IgnoreProjector", "True"}}}), 0);
    }
    void TearDown() override
    {
        m_Queue.Cleanup();
        GetRenderManager()->SetCurrentCamera(0, nullptr);
        s_Draws = nullptr;
        StopDrawing();
        CameraTest::TearDown();
    }
    void RegisterExtraClasses() override
    {
        RegisterDrawingClasses();
        RegisterProjectorClass();
    }

    // A projector at the position looking along +z (its local axis), on a game object of the layer.
    Projector* NewProjector(const Vector3f& position, uint32_t layer = 0)
    {
        GameObject* gameObject = static_cast<GameObject*>(Object::Produce(GameObject::GetClassTypeRecord(),
                                                                          GameObject::GetClassTypeRecord(), 0,
                                                                          kMemBaseObject, kCreateObjectDefault));
        gameObject->SetDefaultValues();
        gameObject->SetLayer(layer);
        Transform* transform = static_cast<Transform*>(Object::Produce(
            Transform::GetClassTypeRecord(), Transform::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        transform->SetDefaultValues();
        gameObject->AddComponentInternal(transform);
        Projector* projector = static_cast<Projector*>(Object::Produce(
            Projector::GetClassTypeRecord(), Projector::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        projector->SetDefaultValues();
        gameObject->AddComponentInternal(projector);
        gameObject->Activate();
        transform->SetPosition(position);
        return projector;
    }

    // A renderer's node: a box at the centre, on the layer, drawn through the recorder, with one
    // material slot per entry of `materials`.
    int32_t AddNode(const Vector3f& center, int32_t layer, std::vector<Material*> materials, uint16_t subMeshCount = 0)
    {
        const int32_t index = m_Queue.AddNode();
        RenderNode& node = m_Queue.GetNode(index);
        node.m_WorldMatrix.SetTranslate(center);
        node.m_WorldBounds = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        node.m_Layer = layer;
        node.m_SubMeshStart = 3;
        node.m_SubMeshCount = subMeshCount;
        node.m_DrawCallback = &RecordDraw;
        m_Slots.emplace_back(materials.size());
        for (size_t i = 0; i < materials.size(); ++i)
        {
            m_Slots.back()[i].m_Material = materials[i];
            m_Slots.back()[i].m_Shader = materials[i] != nullptr ? materials[i]->GetShader() : nullptr;
        }
        node.m_Materials = m_Slots.back().data();
        node.m_MaterialCount = int32_t(materials.size());
        return index;
    }

    // The projector's node behind the others, as the node extraction asks for it.
    int32_t Prepare(Projector& projector, int32_t key = 7)
    {
        const int32_t slot = m_Queue.AddNode();
        const int32_t filled = PrepareProjectorRenderNode(key, slot, &projector, m_Queue, m_Queue.GetMainThreadScratch());
        if (filled == 0)
            m_Queue.SetNodeCount(slot);
        return filled != 0 ? slot : -1;
    }

    GfxDeviceNull m_Device;
    RenderNodeQueue m_Queue{kMemTempJobAlloc};
    std::vector<std::vector<RenderNodeMaterial>> m_Slots;
    std::vector<DrawRecord> m_Draws;
    Camera* m_Camera = nullptr;
    Material* m_Material = nullptr;
    Material* m_Ignoring = nullptr;
};
} // namespace

// With near clip 1 and far clip 11, a point 6 units in front of the projector gets 0.5 in the
// first component of the clip matrix's result and 6/11 in the distance matrix's; a point on the
// axis projects into the middle of the texture, and the clip matrix gives 0 at the near plane and
// 1 at the far one.
TEST_F(ProjectorTest, MatricesMeasureDepthAlongTheAxisAndCentreTheTexture)
{
    const Vector3f origin(2.0f, -1.0f, 3.0f);
    Projector* projector = NewProjector(origin);
    projector->SetNearClipPlane(1.0f);
    projector->SetFarClipPlane(11.0f);
    ProjectorNodeData data;
    ComputeProjectorMatrices(*projector, m_Material, data);
    EXPECT_EQ(data.material, m_Material);
    EXPECT_EQ(data.passCount, 1);
    EXPECT_EQ(data.subShaderIndex, 0);

    const Vector3f ahead = origin + Vector3f(0.0f, 0.0f, 6.0f);
    EXPECT_NEAR(Apply(data.clipMatrix, ahead).x, 0.5f, 1e-6f);
    EXPECT_NEAR(Apply(data.distanceMatrix, ahead).x, 6.0f / 11.0f, 1e-6f);
    EXPECT_NEAR(Apply(data.clipMatrix, origin + Vector3f(0.0f, 0.0f, 1.0f)).x, 0.0f, 1e-6f);
    EXPECT_NEAR(Apply(data.clipMatrix, origin + Vector3f(0.0f, 0.0f, 11.0f)).x, 1.0f, 1e-6f);
    const Vector4f uv = Apply(data.projectionMatrix, ahead);
    EXPECT_NEAR(uv.x / uv.w, 0.5f, 1e-6f);
    EXPECT_NEAR(uv.y / uv.w, 0.5f, 1e-6f);
    // The view-projection puts that point inside the clip volume, at the centre.
    const Vector4f clip = Apply(data.viewProjectionMatrix, ahead);
    EXPECT_GT(clip.w, 0.0f);
    EXPECT_NEAR(clip.x, 0.0f, 1e-6f);
    EXPECT_NEAR(clip.y, 0.0f, 1e-6f);
}

// The frustum's corners map to the texture's corners: a 90-degree perspective of aspect 2 and an
// orthographic one of size 2 and aspect 2 (left = -size x aspect, bottom = -size).
TEST_F(ProjectorTest, FrustumEdgesMapToTheTextureEdges)
{
    const struct
    {
        bool orthographic;
        Vector3f point; // in the projector's space
        float u, v;
    } cases[] = {
        {false, Vector3f(8.0f, 4.0f, 4.0f), 1.0f, 1.0f},  // tan 45 x 4 = 4 up, x aspect 2 = 8 right
        {false, Vector3f(-8.0f, -4.0f, 4.0f), 0.0f, 0.0f},
        {false, Vector3f(0.0f, 2.0f, 4.0f), 0.5f, 0.75f},
        {true, Vector3f(4.0f, 2.0f, 5.0f), 1.0f, 1.0f},
        {true, Vector3f(-4.0f, -2.0f, 9.0f), 0.0f, 0.0f},
        {true, Vector3f(2.0f, 0.0f, 3.0f), 0.75f, 0.5f},
    };
    Projector* projector = NewProjector(Vector3f::zero);
    projector->SetFieldOfView(90.0f);
    projector->SetAspectRatio(2.0f);
    projector->SetOrthographicSize(2.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.orthographic ? "orthographic" : "perspective");
        projector->SetOrthographic(c.orthographic);
        ProjectorNodeData data;
        ComputeProjectorMatrices(*projector, nullptr, data);
        const Vector4f uv = Apply(data.projectionMatrix, c.point);
        EXPECT_NEAR(uv.x / uv.w, c.u, 1e-5f);
        EXPECT_NEAR(uv.y / uv.w, c.v, 1e-5f);
    }
}

// The node lists, in queue order, the renderers' nodes inside the frustum whose layer the projector
// does not ignore; it takes the key as its layer, flag 1, the projector callbacks, and one more
// reference to the material's built data, which its release gives back.
TEST_F(ProjectorTest, NodeCoversTheNodesInsideItsFrustumOnLayersItDoesNotIgnore)
{
    Projector* projector = NewProjector(Vector3f::zero);
    projector->SetMaterial(m_Material);
    projector->SetIgnoreLayers(1u << 4);
    AddNode(Vector3f(0.0f, 0.0f, 5.0f), 0, {m_Material});   // inside
    AddNode(Vector3f(0.0f, 0.0f, -5.0f), 0, {m_Material});  // behind
    AddNode(Vector3f(0.0f, 0.0f, 50.0f), 4, {m_Material});  // inside, ignored layer
    AddNode(Vector3f(1.0f, 0.5f, 20.0f), 2, {m_Material});  // inside
    AddNode(Vector3f(0.0f, 0.0f, 150.0f), 0, {m_Material}); // past the far plane

    SharedMaterialData* shared = m_Material->AcquireSharedMaterialData();
    const int32_t before = shared->GetRefCount();
    const int32_t slot = Prepare(*projector, 7);
    ASSERT_EQ(slot, 5);
    const RenderNode& node = m_Queue.GetNode(slot);
    EXPECT_EQ(node.m_Layer, 7);
    EXPECT_EQ(node.m_Flags, 1u);
    EXPECT_EQ(node.m_RenderCallback, &RenderProjectorNode);
    EXPECT_EQ(node.m_CleanupCallback, &ReleaseProjectorNode);
    const ProjectorNodeData* data = static_cast<const ProjectorNodeData*>(node.m_CustomData);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->coveredCount, 2);
    EXPECT_EQ(data->coveredNodes[0], 0);
    EXPECT_EQ(data->coveredNodes[1], 3);
    EXPECT_EQ(data->materialData, shared);
    EXPECT_EQ(shared->GetRefCount(), before + 1);
    m_Queue.ClearKeepingStorage();
    EXPECT_EQ(shared->GetRefCount(), before);
    shared->Release();
}

// A projector without a material, on a layer the camera does not render, or covering nothing (all
// outside its frustum or on ignored layers) adds no node.
TEST_F(ProjectorTest, AddsNoNodeWithoutMaterialLayerOrCoveredRenderer)
{
    const struct
    {
        const char* what;
        bool material;
        uint32_t projectorLayer;
        uint32_t cameraMask;
        uint32_t ignoreLayers;
        Vector3f nodeCenter;
    } cases[] = {
        {"no material", false, 0, ~0u, 0, Vector3f(0.0f, 0.0f, 5.0f)},
        {"layer not rendered", true, 3, ~(1u << 3), 0, Vector3f(0.0f, 0.0f, 5.0f)},
        {"outside the frustum", true, 0, ~0u, 0, Vector3f(30.0f, 0.0f, 5.0f)},
        {"ignored layer", true, 0, ~0u, 1u << 1, Vector3f(0.0f, 0.0f, 5.0f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Queue.ClearKeepingStorage();
        m_Camera->SetCullingMask(c.cameraMask);
        Projector* projector = NewProjector(Vector3f::zero, c.projectorLayer);
        projector->SetMaterial(c.material ? m_Material : nullptr);
        projector->SetIgnoreLayers(c.ignoreLayers);
        AddNode(c.nodeCenter, 1, {m_Material});
        EXPECT_EQ(Prepare(*projector), -1);
        EXPECT_EQ(m_Queue.GetNodeCount(), 1);
    }
}

// Drawing the node: each covered renderer once per material slot, with the projector matrix times
// the renderer's world matrix set and the renderer's world matrix on the device; a slot whose
// shader ignores projectors is skipped although its renderer is listed; sub-mesh indices follow the
// slots, clamped to the renderer's sub-mesh count. The device's view and projection come back.
TEST_F(ProjectorTest, DrawsEveryCoveredSlotWithTheProjectorMatrixOfItsRenderer)
{
    Projector* projector = NewProjector(Vector3f::zero);
    projector->SetMaterial(m_Material);
    AddNode(Vector3f(0.0f, 0.0f, 5.0f), 0, {m_Material, m_Ignoring, nullptr}, 2);
    AddNode(Vector3f(0.0f, 1.0f, 8.0f), 0, {m_Ignoring});
    const int32_t slot = Prepare(*projector);
    ASSERT_GE(slot, 0);
    const ProjectorNodeData& data = *static_cast<const ProjectorNodeData*>(m_Queue.GetNode(slot).m_CustomData);
    EXPECT_EQ(data.coveredCount, 2);

    Matrix4x4f view, projection;
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    projection.SetPerspective(50.0f, 1.0f, 0.5f, 40.0f);
    m_Device.SetViewMatrix(view);
    m_Device.SetProjectionMatrix(projection);
    RenderProjectorNode(m_Queue, uint32_t(slot), GetGlobalPassContext());

    ASSERT_EQ(m_Draws.size(), 2u);
    const int32_t expectedSubMeshes[] = {3, 4}; // slots 0 and 2 of a node with two sub-meshes from 3
    for (size_t i = 0; i < m_Draws.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_Draws[i].node, 0u);
        EXPECT_EQ(m_Draws[i].subMesh, expectedSubMeshes[i]);
        const Matrix4x4f expected = data.projectionMatrix * m_Queue.GetNode(0).m_WorldMatrix;
        for (int e = 0; e < 16; ++e)
            EXPECT_FLOAT_EQ(m_Draws[i].projector[e], expected[e]);
        EXPECT_EQ(m_Draws[i].world.GetPosition(), Vector3f(0.0f, 0.0f, 5.0f));
    }
    for (int e = 0; e < 16; ++e)
    {
        EXPECT_EQ(m_Device.GetViewMatrix()[e], view[e]);
        EXPECT_EQ(m_Device.GetProjectionMatrix()[e], projection[e]);
    }
}

// Enabling puts the projector into the render manager's map under its instance ID, disabling
// takes it out.
TEST_F(ProjectorTest, EnabledProjectorsAreInTheRenderManagersMap)
{
    Projector* projector = NewProjector(Vector3f::zero);
    const RenderManager::ProjectorMap& map = GetRenderManager()->GetProjectors();
    ASSERT_EQ(map.count(projector->GetInstanceID()), 1u);
    EXPECT_EQ(map.at(projector->GetInstanceID()), projector);
    projector->SetEnabled(false);
    EXPECT_EQ(map.count(projector->GetInstanceID()), 0u);
    projector->SetEnabled(true);
    EXPECT_EQ(map.count(projector->GetInstanceID()), 1u);
}

// Read settings that would divide by zero or give no volume (far plane 0 or at the near plane, a
// zero aspect or angle, NaN) are brought back into range, so the matrices stay finite.
TEST_F(ProjectorTest, UnusableSettingsAreKeptUsable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* what;
        float nearClip, farClip, fieldOfView, aspect;
        bool orthographic;
    } cases[] = {
        {"far plane at zero", -1.0f, 0.0f, 60.0f, 1.0f, true},
        {"far plane at the near plane", 2.0f, 2.0f, 60.0f, 1.0f, false},
        {"zero aspect", 0.1f, 10.0f, 60.0f, 0.0f, false},
        {"zero angle", 0.1f, 10.0f, 0.0f, 1.0f, false},
        {"not a number", nan, nan, nan, nan, false},
        {"a near plane too far for a gap", 3e37f, 3e37f, 60.0f, 1.0f, false},
        {"a volume too wide", 0.1f, 10.0f, 60.0f, 3e38f, true},
    };
    Projector* projector = NewProjector(Vector3f::zero);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        projector->SetOrthographic(c.orthographic);
        projector->SetNearClipPlane(c.nearClip);
        projector->SetFarClipPlane(c.farClip);
        projector->SetFieldOfView(c.fieldOfView);
        projector->SetAspectRatio(c.aspect);
        projector->SetOrthographicSize(c.orthographic ? 3e38f : 5.0f);
        EXPECT_GT(projector->GetFarClipPlane() - projector->GetNearClipPlane(), 0.0f);
        EXPECT_GT(std::fabs(projector->GetFarClipPlane()), 0.0f);
        ProjectorNodeData data;
        ComputeProjectorMatrices(*projector, nullptr, data);
        for (const Matrix4x4f* m : {&data.projectionMatrix, &data.distanceMatrix, &data.clipMatrix,
                                    &data.viewProjectionMatrix})
            for (int e = 0; e < 16; ++e)
                EXPECT_TRUE(std::isfinite((*m)[e])) << e;
    }
}
