// Mesh shapes: the triangle, lookup and colour tables the module builds from a mesh, the weighted
// pick, the edge weights, skinned vertices, and particles placed on a mesh. Expected values are the
// worked cases of the module's description unless a case says otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Modules/ParticleSystem/Modules/ParticleSystemUpdateData.h"
#include "Modules/ParticleSystem/Modules/ShapeMeshSampling.h"
#include "Modules/ParticleSystem/Modules/ShapeMeshTables.h"
#include "Modules/ParticleSystem/ParticleEmission.h"
#include "Modules/ParticleSystem/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Mesh/BlendShapeData.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinMeshRecord.h"

namespace
{
// Gives each test its own particle world with renderers, and the steps that build a mesh, attach
// it to a system's shape and emit from it.
class ShapeMeshTest : public ::testing::Test
{
protected:
    void SetUp() override { m_World = new ParticleTestWorld(ParticleTestWorld::kWithRenderers); }
    void TearDown() override { delete m_World; }

    // Fills in positions and no indices, so a test that needs triangles must call SetSubMeshes
    // before the shape builds its tables.
    static Mesh* NewMesh(const std::vector<Vector3f>& positions)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassTypeRecord(), Mesh::GetClassTypeRecord(), 0,
                                                        kMemBaseObject, kCreateObjectDefault));
        mesh->SetVertices(positions.data(), positions.size());
        return mesh;
    }
    static void SetSubMeshes(Mesh& mesh, const std::vector<std::vector<uint16_t>>& lists, bool strip = false)
    {
        // The sub-mesh count is set first, because each SetIndices call below addresses a sub-mesh
        // by its index.
        mesh.SetSubMeshCount(lists.size());
        for (size_t s = 0; s < lists.size(); ++s)
            mesh.SetIndices(lists[s].data(), lists[s].size(), uint32_t(s),
                            strip ? kPrimitiveTriangleStrip : kPrimitiveTriangles, Mesh::kIndicesAre16Bit);
        // The bounds are recalculated last, once the indices of the sub-meshes are in place.
        mesh.RecalculateBounds();
    }
    // A system on an active game object emitting from `mesh` (kind Mesh), awake.
    static ParticleSystem* NewMeshSystem(Mesh& mesh, int32_t placement)
    {
        ParticleSystem* system = ParticleTestWorld::NewSystemOnGameObject(true);
        ShapeModule& shape = system->GetModules().shape;
        shape.type = kShapeMesh;
        shape.placementMode = placement;
        shape.m_Mesh = PPtr<Mesh>(&mesh);
        // Zero speed keeps a particle at the point where it was placed, so its position can be
        // compared with the mesh.
        system->GetModules().initial.startSpeed.SetScalar(0.0f);
        // The default limit of 1000 particles would cut short the test that emits 4000.
        system->GetModules().initial.maxNumParticles = 10000;
        system->GetSettings().randomSeed = 77;
        // The system was created before its shape had a mesh, so the shape is awakened again once
        // its fields are set; this builds the tables from the mesh.
        shape.Awake(*system, system->GetSettings());
        return system;
    }
    static void EmitNow(ParticleSystem& system, uint32_t count)
    {
        ShapeModule& shape = system.GetModules().shape;
        // Mesh data is acquired before the emission reads it and released after the update data is
        // gone. The two calls must stay paired around Emit.
        shape.AcquireMeshData(Matrix4x4f::identity);
        ParticleSystemUpdateData* data = ParticleSystemUpdateData::Create(system);
        Emit(*data, system.GetParticleBuffer(), 0, count, 0.0f, 0.0f, 0.0f);
        ParticleSystemUpdateData::Destroy(data);
        shape.ReleaseMeshData();
    }

    ParticleTestWorld* m_World = nullptr;
};

// Two triangles far apart: (0, 1, 2) of area 3 near the origin, (3, 4, 5) of area 1 at x 100.
std::vector<Vector3f> TwoTriangles()
{
    // The gap in x lets a test tell the triangles apart by comparing x with 50, and z is 0 for
    // each vertex.
    return {{0, 0, 0}, {3, 0, 0}, {0, 2, 0}, {100, 0, 0}, {101, 0, 0}, {100, 2, 0}};
}

// The sorting and picking tests look at weights alone, so the corner indices are the same for each
// triangle.
ShapeMeshTriangle Triangle(float weight)
{
    ShapeMeshTriangle t = {weight, {0, 1, 2}, 0};
    return t;
}
} // namespace

TEST_F(ShapeMeshTest, TheSelectedSubMeshAloneFillsTheTables)
{
    Mesh* mesh = NewMesh(TwoTriangles());
    SetSubMeshes(*mesh, {{0, 1, 2}, {3, 4, 5}});
    ParticleSystem* system = ParticleTestWorld::NewSystemOnGameObject(true);
    ShapeModule& shape = system->GetModules().shape;
    shape.type = kShapeMesh;
    shape.m_Mesh = PPtr<Mesh>(mesh);
    shape.m_UseMeshMaterialIndex = true;
    shape.m_MeshMaterialIndex = 5;
    shape.Awake(*system, system->GetSettings());
    // 5 is held to the last of the two sub-meshes.
    EXPECT_EQ(1, shape.m_MeshMaterialIndex);
    ASSERT_EQ(1u, shape.m_TriangleTable.size());
    EXPECT_EQ(3, shape.m_TriangleTable[0].indices[0]);
    // The ordinal counts the sub-meshes in use, not those of the mesh. Sub-mesh 1 is the sole one
    // selected, so it gets ordinal 0, which fits the single entry in the colour table.
    EXPECT_EQ(0, shape.m_TriangleTable[0].subMeshOrdinal);
    EXPECT_FLOAT_EQ(1.0f, shape.m_TriangleTable[0].weight);
    EXPECT_EQ(1u, shape.m_MaterialColors.size());
    // The whole mesh: both, largest first, ordinals by sub-mesh.
    shape.m_UseMeshMaterialIndex = false;
    // The field was written directly, which rebuilds nothing, so the table is built again by hand.
    shape.BuildTriangleTable();
    ASSERT_EQ(2u, shape.m_TriangleTable.size());
    EXPECT_FLOAT_EQ(3.0f, shape.m_TriangleTable[0].weight);
    EXPECT_EQ(0, shape.m_TriangleTable[0].subMeshOrdinal);
    EXPECT_EQ(1, shape.m_TriangleTable[1].subMeshOrdinal);
    EXPECT_FLOAT_EQ(4.0f, shape.m_TotalTriangleWeight);
    EXPECT_EQ(2u, shape.m_MaterialColors.size());
    // The selection changed after the build: the colours follow it instead of writing past the table.
    shape.m_UseMeshMaterialIndex = true;
    // The triangle table still covers two sub-meshes here, but the colours must shrink to the one
    // selected. No material is assigned, so the entry is white.
    shape.UpdateMaterialColors();
    ASSERT_EQ(1u, shape.m_MaterialColors.size());
    EXPECT_EQ(0xFFFFFFFFu, shape.m_MaterialColors[0]);
}

TEST_F(ShapeMeshTest, StripsCountOnlyTheirTrianglesWithArea)
{
    Mesh* mesh = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}});
    // A strip of six indices has four candidate triangles: (0, 1, 2), (1, 2, 1), (2, 1, 3) and (1,
    // 3, 4). The second repeats vertex 1 and has no area, which leaves three.
    SetSubMeshes(*mesh, {{0, 1, 2, 1, 3, 4}}, true);
    ParticleSystem* system = NewMeshSystem(*mesh, 2);
    EXPECT_EQ(3u, system->GetModules().shape.m_TriangleTable.size());
}

TEST_F(ShapeMeshTest, AMeshWithoutSubMeshesGivesZeroBoundsAndNoTriangles)
{
    Mesh* mesh = NewMesh(TwoTriangles());
    // The vertices remain but no sub-mesh refers to them, so both the bounds and the triangle
    // table must come out empty instead of using stale or undefined values.
    mesh->SetSubMeshCount(0);
    ParticleSystem* system = NewMeshSystem(*mesh, 0);
    const ShapeModule& shape = system->GetModules().shape;
    EXPECT_TRUE(shape.m_TriangleTable.empty());
    EXPECT_EQ(Vector3f(0, 0, 0), shape.m_MeshBounds.GetExtent());
    EXPECT_EQ(Vector3f(0, 0, 0), shape.m_MeshBounds.GetCenter());
}

TEST_F(ShapeMeshTest, LookupEntriesStepThroughTheWeights)
{
    dynamic_array<ShapeMeshTriangle> triangles(kMemParticles);
    for (float w : {2.0f, 4.0f, 1.0f, 3.0f})
        triangles.push_back(Triangle(w));
    SortTrianglesByWeight(triangles);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(4.0f - float(i), triangles[i].weight);
    dynamic_array<ShapeMeshLookupEntry> lookup(kMemParticles);
    // The total passed in must be the sum of the weights, here 10. Four entries stand for the
    // targets 0, 2.5, 5 and 7.5. With running sums 4, 7, 9 and 10, target 5 falls on triangle 1,
    // which has weight 4 before it.
    BuildTriangleLookup(triangles, 10.0f, lookup);
    const float before[4] = {0, 0, 4, 7};
    const int32_t index[4] = {0, 0, 1, 2};
    ASSERT_EQ(4u, lookup.size());
    for (size_t f = 0; f < 4; ++f)
    {
        EXPECT_FLOAT_EQ(before[f], lookup[f].weightBefore) << f;
        EXPECT_EQ(index[f], lookup[f].triangleIndex) << f;
    }
    // At most 50 entries, whatever the size.
    for (size_t count : {30u, 1000u})
    {
        dynamic_array<ShapeMeshTriangle> many(kMemParticles);
        for (size_t i = 0; i < count; ++i)
            many.push_back(Triangle(1.0f));
        // The same lookup array is used again, so the build has to replace the earlier entries and
        // not add to them.
        BuildTriangleLookup(many, float(count), lookup);
        EXPECT_EQ(count == 30 ? 30u : 50u, lookup.size());
    }
}

TEST_F(ShapeMeshTest, TheWeightedPickFollowsTheAreas)
{
    dynamic_array<ShapeMeshTriangle> triangles(kMemParticles);
    for (float w : {4.0f, 3.0f, 2.0f, 1.0f})
        triangles.push_back(Triangle(w));
    dynamic_array<ShapeMeshLookupEntry> lookup(kMemParticles);
    BuildTriangleLookup(triangles, 10.0f, lookup);
    // Running sums 4, 7, 9, 10: a draw lands on the triangle whose sum first reaches its target.
    const struct
    {
        // The target is u times the total: 0.39 gives 3.9, still in triangle 0, while 0.41 gives
        // 4.1, in triangle 1. A draw of exactly 1 must stay on the last triangle.
        float u;
        size_t triangle;
    } cases[] = {{0.0f, 0}, {0.39f, 0}, {0.41f, 1}, {0.69f, 1}, {0.71f, 2}, {0.95f, 3}, {1.0f, 3}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.triangle, PickWeightedTriangle(triangles.data(), 4, lookup.data(), 4, 10.0f, c.u)) << c.u;
        // The lookup just shortens the walk, so picking without one must give the same triangle.
        EXPECT_EQ(c.triangle, PickWeightedTriangle(triangles.data(), 4, nullptr, 0, 10.0f, c.u)) << c.u;
    }
    // An entry left from a larger table starts the walk at 0 instead of reading past this one.
    const ShapeMeshLookupEntry stale[1] = {{50.0f, 40}};
    // The target is 0.8 * 7 = 5.6. Entry 40 lies outside the two triangles, and a walk from 0
    // passes the sum 4 and stops at 7, on triangle 1.
    EXPECT_EQ(1u, PickWeightedTriangle(triangles.data(), 2, stale, 1, 7.0f, 0.8f));
}

TEST_F(ShapeMeshTest, EdgePositionsRunAroundTheTriangle)
{
    const struct
    {
        // The position runs from 0 to 3, one unit for each edge. Whole numbers are corners and the
        // fraction blends to the next, so 0.5 is halfway from corner 0 to corner 1 and 3 is back
        // at corner 0.
        float t;
        float w[3];
    } cases[] = {{0.0f, {1, 0, 0}}, {1.0f, {0, 1, 0}}, {2.0f, {0, 0, 1}}, {3.0f, {1, 0, 0}}, {0.5f, {0.5f, 0.5f, 0}}};
    for (const auto& c : cases)
    {
        float w[3];
        EdgeCornerWeights(c.t, w);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(c.w[k], w[k]) << c.t << " corner " << k;
    }
}

TEST_F(ShapeMeshTest, SkinnedVerticesFollowTheirBones)
{
    const float positions[] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    ShapeMeshVertexSource source;
    source.positions = reinterpret_cast<const uint8_t*>(positions);
    // Three packed floats take 12 bytes.
    source.positionStride = 12;
    const float zero[3] = {0, 0, 0};
    source.normals = reinterpret_cast<const uint8_t*>(zero);
    const uint8_t white[4] = {255, 255, 255, 255};
    source.colors = white;
    source.vertexCount = 3;
    const ShapeMeshTriangle triangle = {1.0f, {0, 1, 2}, 0};
    const size_t picked[4] = {0, 0, 0, 0};
    // Four vertices are fetched at once. The fourth repeats corner 0, so it must come out equal to
    // the first.
    const uint32_t corners[4] = {0, 1, 2, 0};

    BlendShapeData shapes;
    BlendShapeVertex delta;
    // The shape moves vertex 1 by 10 along z. It is the only vertex listed, so the others must not
    // move from blending.
    delta.vertex = Vector3f(0, 0, 10);
    delta.index = 1;
    shapes.vertices.push_back(delta);
    MeshBlendShape shape;
    shape.vertexCount = 1;
    shapes.shapes.push_back(shape);
    MeshBlendShapeChannel channel;
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    // A channel weight of 100 equals the full weight of its frame, so the whole offset is applied
    // when the skin sets 100 below.
    shapes.fullWeights.push_back(100.0f);

    SkinMeshRecord* skin = SkinMeshRecord::Create(2, 1, false);
    ASSERT_NE(nullptr, skin);
    skin->vertexCount = 3;
    skin->bonesPerVertex = 1;
    skin->boneMatrices[0].SetIdentity();
    skin->boneMatrices[1].SetTranslate(Vector3f(5, 0, 0));
    skin->blendShapes = &shapes;
    skin->blendShapeWeights[0] = 100.0f;
    // One bone per vertex: vertex 0 on bone 1, vertex 1 on bone 0, vertex 2 on a bone the record
    // lacks (the identity).
    const int32_t bones[3] = {1, 0, 7};
    skin->boneWeights = bones;
    ShapeMeshSampledVertices out;
    FetchMeshVertices(source, &triangle, picked, corners, skin, out);
    // Vertex 0 is moved by 5 along x by bone 1. Vertex 1 keeps its place under the identity bone
    // but gains the 10 from the blend shape.
    const Vector3f expected[4] = {{6, 0, 0}, {0, 1, 10}, {0, 0, 1}, {6, 0, 0}};
    for (int k = 0; k < 4; ++k)
    {
        // The output is grouped by axis: four x values, then four y, then four z.
        EXPECT_FLOAT_EQ(expected[k].x, out.positions[k]) << k;
        EXPECT_FLOAT_EQ(expected[k].y, out.positions[4 + k]) << k;
        EXPECT_FLOAT_EQ(expected[k].z, out.positions[8 + k]) << k;
    }
    // Two bones per vertex blend by the stored weights, not normalised.
    BoneWeights2 two[3];
    for (BoneWeights2& w : two)
    {
        w.weight[0] = 0.5f;
        w.weight[1] = 0.5f;
        w.boneIndex[0] = 0;
        w.boneIndex[1] = 1;
    }
    // The bone weight pointer has no fixed layout; bonesPerVertex decides how it is read, so the
    // two must change together.
    skin->bonesPerVertex = 2;
    skin->boneWeights = two;
    skin->blendShapeWeights[0] = 0.0f;
    FetchMeshVertices(source, &triangle, picked, corners, skin, out);
    // Half of the unmoved position and half of the shifted one: for vertex 0, 0.5 * 1 + 0.5 * 6 =
    // 3.5, and for vertex 1, 0.5 * 0 + 0.5 * 5 = 2.5.
    EXPECT_FLOAT_EQ(3.5f, out.positions[0]);
    EXPECT_FLOAT_EQ(2.5f, out.positions[1]);
    // The weights live on the stack, so the record lets go of them before it is released.
    skin->boneWeights = nullptr;
    SkinMeshRecord::Release(skin);
}

TEST_F(ShapeMeshTest, ParticlesLandByAreaOnEdgesAndInsideButEvenlyOnVertices)
{
    const struct
    {
        int32_t placement;
        // This is the expected share on the larger triangle. By area it is 3 / (3 + 1) = 0.75; by
        // vertices it is three out of six, or 0.5.
        float share;
    } cases[] = {{0, 0.5f}, {1, 0.75f}, {2, 0.75f}};
    for (const auto& c : cases)
    {
        Mesh* mesh = NewMesh(TwoTriangles());
        SetSubMeshes(*mesh, {{0, 1, 2, 3, 4, 5}});
        ParticleSystem* system = NewMeshSystem(*mesh, c.placement);
        EmitNow(*system, 4000);
        const ParticleBuffer& buffer = system->GetParticleBuffer();
        ASSERT_EQ(4000u, buffer.GetParticleCount());
        size_t onLarger = 0;
        for (size_t i = 0; i < buffer.GetParticleCount(); ++i)
        {
            onLarger += buffer.position.x[i] < 50.0f ? 1 : 0;
            EXPECT_EQ(0.0f, buffer.position.z[i]);
            EXPECT_GE(buffer.position.y[i], -1e-5f);
        }
        // With 4000 draws the random spread of the share is below 0.01, so 0.03 leaves room for
        // chance but still separates 0.5 from 0.75.
        EXPECT_NEAR(c.share, float(onLarger) / 4000.0f, 0.03f) << c.placement;
        if (c.placement == 1)
        {
            // On an edge of the larger triangle: y = 0, x = 0, or on the line x / 3 + y / 2 = 1.
            for (size_t i = 0; i < 64; ++i)
            {
                const float x = buffer.position.x[i], y = buffer.position.y[i];
                // The line equations below describe the larger triangle, so particles on the other
                // one are passed over.
                if (x >= 50.0f)
                    continue;
                EXPECT_TRUE(std::fabs(y) < 1e-4f || std::fabs(x) < 1e-4f ||
                            std::fabs(x / 3.0f + y / 2.0f - 1.0f) < 1e-4f)
                    << x << ", " << y;
            }
        }
    }
}

TEST_F(ShapeMeshTest, VertexColoursTintAndMissingOnesLeaveTheColour)
{
    Mesh* mesh = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    SetSubMeshes(*mesh, {{0, 1, 2}});
    const ColorRGBA32 colors[3] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
    ParticleSystem* system = NewMeshSystem(*mesh, 0);
    EmitNow(*system, 8);
    // This untinted colour is the reference for both later emissions.
    const uint32_t before = system->GetParticleBuffer().color[0];
    // No colour channel: material white, the start colour stays.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(before, system->GetParticleBuffer().color[i]);
    mesh->SetColors32(colors, 3);
    // Emptying the buffer puts the next eight particles at index 0 again, so the loop reads new
    // particles and not the earlier ones.
    system->GetParticleBuffer().Resize(0);
    EmitNow(*system, 8);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(before & 0xFF0000FFu, system->GetParticleBuffer().color[i]) << i;
    // Colours off: the vertex colours are not read.
    system->GetModules().shape.m_UseMeshColors = false;
    system->GetParticleBuffer().Resize(0);
    EmitNow(*system, 8);
    EXPECT_EQ(before, system->GetParticleBuffer().color[0]);
}

TEST_F(ShapeMeshTest, AChangedMeshRebuildsAndADeletedOneEmitsNothing)
{
    Mesh* mesh = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    SetSubMeshes(*mesh, {{0, 1, 2}});
    ParticleSystem* system = NewMeshSystem(*mesh, 2);
    ShapeModule& shape = system->GetModules().shape;
    EXPECT_FLOAT_EQ(0.5f, shape.m_TotalTriangleWeight);
    const Vector3f larger[3] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
    // No Awake or emission follows: changing the vertices is enough to rebuild the table. The area
    // goes from 0.5 to 4 * 4 / 2 = 8.
    mesh->SetVertices(larger, 3);
    EXPECT_FLOAT_EQ(8.0f, shape.m_TotalTriangleWeight);

    DestroyObjectImmediate(mesh, true);
    // The cached pointer must be cleared with the mesh, or the emission below would read a
    // destroyed object.
    EXPECT_EQ(nullptr, shape.m_CachedMesh);
    EmitNow(*system, 4);
    // Nothing resolves: the tables are empty and the particles stay where they were born.
    EXPECT_TRUE(shape.m_TriangleTable.empty());
    EXPECT_EQ(0.0f, system->GetParticleBuffer().position.x[0]);
}

// A sub-mesh's colour comes from its material's "_Color", else its "_TintColor", else white; no
// material is white too. The tint case is the description's: (1, 0, 0, 0.5) gives (255, 0, 0, 128).
TEST(ShapeMeshMaterialColorTest, ColorThenTintThenWhite)
{
    MaterialTestScope scope;
    // The rest of the test builds shaders and materials, so it stops here if the error shader did
    // not load.
    ASSERT_NE(scope.LoadErrorShader(), nullptr);
    const struct
    {
        const char* what;
        std::vector<MaterialTestProperty> properties;
        // Colours are packed with red in the lowest byte and alpha in the highest. An alpha of 0.5
        // is 127.5 of 255, rounded to 128 or 0x80, which gives 0x800000FF for the red tint.
        uint32_t expected;
    } cases[] = {
        {"tint only", {{"_TintColor", kMaterialTestColor, {1, 0, 0, 0.5f}}}, 0x800000FFu},
        {"colour before tint",
         {{"_TintColor", kMaterialTestColor, {1, 0, 0, 0.5f}}, {"_Color", kMaterialTestColor, {0, 1, 0, 1}}},
         0xFF00FF00u},
        {"neither", {{"_Glossiness", kMaterialTestFloat, {0.5f, 0, 0, 0}}}, 0xFFFFFFFFu},
    };
    for (const auto& c : cases)
    {
        // Each shader declares just the properties of its case, so a name left out is truly absent
        // from the material. In the second case the tint is listed first and still loses, so the
        // choice goes by name and not by order.
        Shader* shader = scope.MakeShader(c.what, c.properties, {MaterialTestScope::Pass()});
        EXPECT_EQ(ShapeMaterialColor(scope.Create(shader)), c.expected) << c.what;
    }
    EXPECT_EQ(ShapeMaterialColor(nullptr), 0xFFFFFFFFu);
}
