// Skybox drawing on the null device: the cube for six-pass materials face by face, the sphere for
// any other pass count, the matrices the sky is drawn with, the buffers' life, and the meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettings.h"
#include "Runtime/Graphics/Lighting/Sky/SkyboxDrawing.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Objects/Managers/ManagerTable.h"

namespace
{
// The null device, remembering every draw with the matrices in force.
class SkyboxTraceDevice : public GfxDeviceNull
{
public:
    struct Draw
    {
        bool indexed;
        uint32_t stride, first, count;
        Matrix4x4f world, projection;
    };

    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     int instanceCount) override
    {
        GfxDeviceNull::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, instanceCount);
        for (int i = 0; i < rangeCount; ++i)
            draws.push_back({indexBuffer != nullptr, streams[0].stride, ranges[i].firstVertex, ranges[i].vertexCount,
                             GetWorldMatrix(), GetProjectionMatrix()});
    }
    std::vector<Draw> draws;
};

// Stands for the camera the render manager's hooks describe.
struct CameraStandIn
{
    Vector3f position{1.0f, 2.0f, 3.0f};
    float nearClip = 0.5f;
    float farClip = 200.0f;
    bool orthographic = false;
};
CameraStandIn s_Camera;

Camera& TheCamera()
{
    return *reinterpret_cast<Camera*>(&s_Camera);
}

class SkyboxDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Camera = CameraStandIn();
        SetGfxDevice(&m_Device);
        InitializeGlobalPassState();
        CreateRenderManager();
        RenderManagerCameraHooks hooks;
        hooks.m_Position = [](const Camera&) { return s_Camera.position; };
        hooks.m_NearClip = [](const Camera&) { return s_Camera.nearClip; };
        hooks.m_FarClip = [](const Camera&) { return s_Camera.farClip; };
        hooks.m_IsOrthographic = [](const Camera&) { return s_Camera.orthographic; };
        // A perspective whose entries say which near plane it was made with.
        hooks.m_ProjectionWithNear = [](const Camera&, float nearClip)
        {
            Matrix4x4f projection = Matrix4x4f::identity;
            projection.Get(0, 0) = 2.0f;
            projection.Get(1, 1) = nearClip;
            return projection;
        };
        GetRenderManager()->SetCameraHooks(hooks);
    }
    void TearDown() override
    {
        ReleaseSkyboxBuffers();
        DestroyRenderManager();
        CleanupGlobalPassState();
        SetGfxDevice(nullptr);
    }

    // A shader of `count` passes, pass i with light mode "Face<i>", and a material drawing with it.
    Material* MaterialWithPasses(int count)
    {
        std::vector<SerializedPass> passes;
        for (int i = 0; i < count; ++i)
            passes.push_back(MaterialTestScope::Pass(m_LightModes[i]));
        return m_Scope.Create(m_Scope.MakeShader("Test/Sky", {}, passes));
    }

    MaterialTestScope m_Scope{&RegisterGameManagerClasses, &RegisterRenderSettingsClass};
    SkyboxTraceDevice m_Device;
    const char* m_LightModes[8] = {"Face0", "Face1", "Face2", "Face3", "Face4", "Face5", "Face6", "Face7"};
};

size_t SphereVertexCount()
{
    dynamic_array<SkyboxSphereVertex> vertices(kMemTempAlloc);
    BuildSkyboxSphereVertices(vertices);
    return vertices.size();
}

} // namespace

TEST_F(SkyboxDrawingTest, ASixPassMaterialDrawsTheCubeFaceByFace)
{
    Material* material = MaterialWithPasses(6);
    RenderSkybox(material, TheCamera());
    ASSERT_EQ(m_Device.draws.size(), 6u);
    for (uint32_t face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        EXPECT_FALSE(m_Device.draws[face].indexed);
        EXPECT_EQ(m_Device.draws[face].stride, 24u);
        EXPECT_EQ(m_Device.draws[face].first, 6 * face);
        EXPECT_EQ(m_Device.draws[face].count, 6u);
    }

    // Face i draws with pass i: switching off the light mode of pass 3 leaves out face 3 alone.
    m_Device.draws.clear();
    material->SetShaderPassEnabled("Face3", false);
    RenderSkybox(material, TheCamera());
    std::vector<uint32_t> firsts;
    for (const SkyboxTraceDevice::Draw& draw : m_Device.draws)
        firsts.push_back(draw.first);
    EXPECT_EQ(firsts, (std::vector<uint32_t>{0, 6, 12, 24, 30}));
}

TEST_F(SkyboxDrawingTest, OtherPassCountsDrawTheSphereOncePerPass)
{
    const size_t sphere = SphereVertexCount();
    for (int passes : {1, 2, 5, 7})
    {
        SCOPED_TRACE(passes);
        m_Device.draws.clear();
        Material* material = MaterialWithPasses(passes);
        if (passes == 5)
            material->SetShaderPassEnabled("Face1", false);
        RenderSkybox(material, TheCamera());
        ASSERT_EQ(m_Device.draws.size(), size_t(passes == 5 ? 4 : passes));
        for (const SkyboxTraceDevice::Draw& draw : m_Device.draws)
        {
            EXPECT_FALSE(draw.indexed);
            EXPECT_EQ(draw.stride, 28u);
            EXPECT_EQ(draw.first, 0u);
            EXPECT_EQ(draw.count, sphere);
        }
    }
    m_Device.draws.clear();
    RenderSkybox(nullptr, TheCamera());
    EXPECT_TRUE(m_Device.draws.empty());
}

// The sky sits on the camera, scaled to ten far planes, behind a far plane pushed to infinity;
// the device's matrices are back as they were afterwards.
TEST_F(SkyboxDrawingTest, MatricesOfThePerspectiveAndTheOrthographicCamera)
{
    Matrix4x4f before = Matrix4x4f::identity;
    before.Get(0, 3) = 42.0f;
    m_Device.SetWorldMatrix(before);
    m_Device.SetProjectionMatrix(before);
    Material* material = MaterialWithPasses(1);
    for (bool orthographic : {false, true})
    {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        m_Device.draws.clear();
        s_Camera.orthographic = orthographic;
        RenderSkybox(material, TheCamera());
        ASSERT_EQ(m_Device.draws.size(), 1u);
        const Matrix4x4f& world = m_Device.draws[0].world;
        EXPECT_EQ(world.Get(0, 0), 2000.0f);
        EXPECT_EQ(world.Get(1, 1), 2000.0f);
        EXPECT_EQ(world.Get(2, 2), 2000.0f);
        EXPECT_EQ(world.Get(0, 3), 1.0f);
        EXPECT_EQ(world.Get(1, 3), 2.0f);
        EXPECT_EQ(world.Get(2, 3), 3.0f);
        // Near plane 0.5 x 0.01; epsilon 1e-6.
        Matrix4x4f expected = Matrix4x4f::identity;
        if (!orthographic)
        {
            expected.Get(0, 0) = 2.0f;
            expected.Get(1, 1) = 0.005f;
        }
        expected.Get(2, 2) = 0.000001f - 1.0f;
        expected.Get(3, 2) = -1.0f;
        expected.Get(2, 3) = 0.005f * (0.000001f - 2.0f);
        const Matrix4x4f& projection = m_Device.draws[0].projection;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                EXPECT_FLOAT_EQ(projection.Get(row, column), expected.Get(row, column)) << row << "," << column;
        EXPECT_EQ(m_Device.GetWorldMatrix().Get(0, 3), 42.0f);
        EXPECT_EQ(m_Device.GetProjectionMatrix().Get(0, 3), 42.0f);
    }
}

// Without a sun the sky sees a light from (0, 0, -1) with no colour, and no ambient harmonics.
TEST_F(SkyboxDrawingTest, WithoutASunTheLightIsBlack)
{
    RenderSettings* settings = static_cast<RenderSettings*>(Object::Produce(RenderSettings::GetClassTypeRecord(),
                                                                            RenderSettings::GetClassTypeRecord(), 0,
                                                                            kMemBaseObject, kCreateObjectDefault));
    SetManagerInTable(kRenderSettingsSlot, settings);
    InitializeBuiltinShaderParamNames();
    int lightPos = -1, lightColor = -1, shar = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("_WorldSpaceLightPos0", &lightPos));
    ASSERT_TRUE(FindBuiltinVectorParam("_LightColor0", &lightColor));
    ASSERT_TRUE(FindBuiltinVectorParam("orvix_SHAr", &shar));
    Vector4f* vectors = m_Device.GetBuiltinState().vectors;
    vectors[lightColor] = vectors[shar] = Vector4f(1, 1, 1, 1);
    SetupSkyboxLighting(m_Device);
    EXPECT_EQ(vectors[lightPos], Vector4f(0.0f, 0.0f, -1.0f, 0.0f));
    EXPECT_EQ(vectors[lightColor], Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(vectors[shar], Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    SetManagerInTable(kRenderSettingsSlot, nullptr);
    DestroyObjectImmediate(settings, true);
}

TEST_F(SkyboxDrawingTest, BuffersAreMadeOnceAndReleased)
{
    m_Device.SetTraceEnabled(true);
    Material* cube = MaterialWithPasses(6);
    Material* sphere = MaterialWithPasses(2);
    RenderSkybox(cube, TheCamera());
    RenderSkybox(sphere, TheCamera());
    RenderSkybox(cube, TheCamera());
    RenderSkybox(sphere, TheCamera());
    EXPECT_EQ(m_Device.CountTraced("CreateBuffer"), 2u);
    ReleaseSkyboxBuffers();
    EXPECT_EQ(m_Device.CountTraced("DeleteBuffer"), 2u);
    ReleaseSkyboxBuffers();
    EXPECT_EQ(m_Device.CountTraced("DeleteBuffer"), 2u);
    RenderSkybox(sphere, TheCamera());
    EXPECT_EQ(m_Device.CountTraced("CreateBuffer"), 3u);
}

TEST(SkyboxMeshTest, CubeFacesFollowTheFaceTable)
{
    // Corners c0..c3 of each face; triangles c0 c1 c2 and c0 c2 c3; c0..c3 at uv (0,1) (1,1) (1,0) (0,0).
    const float corners[6][4][3] = {
        {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}}, {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
        {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}}, {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
        {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}, {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    };
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    SkyboxCubeVertex vertices[36];
    BuildSkyboxCubeVertices(vertices);
    for (int face = 0; face < 6; ++face)
        for (int i = 0; i < 6; ++i)
        {
            SCOPED_TRACE(testing::Message() << "face " << face << " vertex " << i);
            const SkyboxCubeVertex& v = vertices[face * 6 + i];
            const int c = order[i];
            EXPECT_EQ(v.position, Vector3f(corners[face][c][0], corners[face][c][1], corners[face][c][2]));
            EXPECT_EQ(v.uv[0], uv[c][0]);
            EXPECT_EQ(v.uv[1], uv[c][1]);
            EXPECT_EQ(v.color, 0xFFFFFFFFu);
        }
}

// The octahedron subdivided three times gives 512 triangles: each face 8 rows of triangles from its
// edge on the equator (15, 13, 11, ... 1), their vertex rows at |y| 0, about 0.2, about 0.4 and
// above 0.5 from the third row on. The first refinement (h = 0.5) splits the two rows next to the
// equator, 15 + 13 = 28 triangles a face, 224 in all, into three each: 512 + 2 x 224 = 960. The
// second (h = 0.25) splits every piece of the row at the equator (all its vertices below 0.25;
// every piece of the second row keeps a vertex above 0.25): 3 x 15 x 8 = 360 triangles into three
// each: 960 + 2 x 360 = 1680. Beside the counts, the shape: every vertex on the unit sphere, its
// texture coordinate its position, one winding throughout, and the triangles covering the sphere
// without gaps or overlaps (their flat areas sum to just under 4 pi).
TEST(SkyboxMeshTest, SphereTriangles)
{
    dynamic_array<SkyboxSphereVertex> vertices(kMemTempAlloc);
    // The triangles after no refinement, the first and both, as counted above.
    const size_t triangles[3] = {512, 512 + 2 * 224, 512 + 2 * 224 + 2 * 360};
    for (int rounds : {0, 1, 2})
    {
        SCOPED_TRACE(rounds);
        BuildSkyboxSphereVertices(vertices, rounds);
        ASSERT_EQ(vertices.size(), 3 * triangles[rounds]);
        float area = 0.0f;
        for (size_t i = 0; i < vertices.size(); i += 3)
        {
            const Vector3f& a = vertices[i].position;
            const Vector3f& b = vertices[i + 1].position;
            const Vector3f& c = vertices[i + 2].position;
            const Vector3f normal = Cross(b - a, c - a);
            const Vector3f centre((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3);
            // The octahedron's first triangle faces the centre; so must every one.
            ASSERT_LT(Dot(normal, centre), 0.0f) << "triangle " << i / 3;
            area += 0.5f * std::sqrt(Dot(normal, normal));
        }
        EXPECT_LT(area, 4.0f * 3.14159265f);
        EXPECT_GT(area, 0.97f * 4.0f * 3.14159265f);
        for (const SkyboxSphereVertex& v : vertices)
        {
            EXPECT_NEAR(Dot(v.position, v.position), 1.0f, 1e-5f);
            EXPECT_EQ(v.uv, v.position);
            EXPECT_EQ(v.color, 0xFFFFFFFFu);
        }
    }
    BuildSkyboxSphereVertices(vertices);
    EXPECT_EQ(vertices.size(), SphereVertexCount());
    EXPECT_EQ(vertices.size() / 3, triangles[2]) << "both refinements by default";
}

// Each face's right x up is its back vector: the three form a right-handed basis.
TEST(SkyboxMeshTest, CubemapFaceBasesAreRightHanded)
{
    const Vector3f backs[6] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0),  Vector3f(0, -1, 0),
                               Vector3f(0, 1, 0),  Vector3f(0, 0, -1), Vector3f(0, 0, 1)};
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        const CubemapFaceBasis& basis = kCubemapFaceBases[face];
        EXPECT_EQ(basis.back, backs[face]);
        EXPECT_EQ(Cross(basis.right, basis.up), basis.back);
        EXPECT_EQ(Dot(basis.right, basis.up), 0.0f);
    }
}
