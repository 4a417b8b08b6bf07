// 2,000 mesh particles of the demo's disc (a fan of 24 triangles) through the mesh generator, beside
// a plain loop building the same per-particle matrix and writing the same positions, normals,
// colours and rebased indices.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/Renderer/MeshParticleGeometry.h"
#include "Modules/ParticleSystem/Renderer/ParticleGeometryJob.h"
#include "Modules/ParticleSystem/TestSupport/ParticleTestWorld.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// With 25 vertices each, 2,000 particles need 50,000 vertices, which 16-bit indices can still
// address. Beyond 2,621 particles the rebased indices in PlainLoop would wrap.
constexpr int kParticles = 2000;
constexpr int kSegments = 24;
// Position, normal, colour.
constexpr size_t kStride = 28;

// Holds one set of inputs and output buffers for both benchmarks. Generate and PlainLoop read the
// same particles and mesh and write from the start of the same buffers, so their times can be
// compared.
class MeshParticleWorld
{
public:
    MeshParticleWorld()
    {
        m_Mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassTypeRecord(), Mesh::GetClassTypeRecord(), 0,
                                                    kMemBaseObject, kCreateObjectDefault));
        // Vertex 0 is the centre of the disc; the loop adds the rim as vertices 1 to 24.
        std::vector<Vector3f> positions = {Vector3f::zero};
        std::vector<int32_t> triangles;
        for (int i = 0; i < kSegments; ++i)
        {
            const float angle = 6.2831855f * float(i) / float(kSegments);
            positions.push_back(Vector3f(0.6f * std::cos(angle), 0.6f * std::sin(angle), 0.0f));
            // The modulo closes the fan: i = 0 gives {0, 2, 1}, and i = 23 gives {0, 1, 24}, which
            // leads back to the first rim vertex.
            triangles.insert(triangles.end(), {0, 1 + (i + 1) % kSegments, 1 + i});
        }
        m_Mesh->SetVertices(positions.data(), positions.size());
        std::vector<Vector3f> normals(positions.size(), Vector3f(0, 0, -1));
        m_Mesh->SetNormals(normals.data(), normals.size());
        m_Mesh->SetTriangles(0, triangles.data(), triangles.size());
        // A 16-bit copy of the triangle list; the largest value is 24, so nothing is lost. The
        // mesh list points into this vector, so it must not be resized afterwards.
        m_Indices.assign(triangles.begin(), triangles.end());

        m_System = ParticleTestWorld::NewSystem();
        ParticleBuffer& buffer = m_System->GetParticleBuffer();
        buffer.Reserve(kParticles);
        buffer.Resize(kParticles);
        ParticleRandom random;
        // The fixed seed gives both benchmarks the same particles. The values come from one
        // sequence, so adding or reordering draws in the loop changes the data.
        random.Seed(5);
        for (size_t i = 0; i < kParticles; ++i)
        {
            buffer.position.x[i] = random.NextFloat() * 10.0f;
            buffer.position.y[i] = random.NextFloat() * 10.0f;
            buffer.position.z[i] = random.NextFloat();
            buffer.velocity.x[i] = buffer.velocity.y[i] = buffer.velocity.z[i] = 0.0f;
            buffer.animatedVelocity.x[i] = buffer.animatedVelocity.y[i] = buffer.animatedVelocity.z[i] = 0.0f;
            buffer.rotation.z[i] = random.NextFloat() * 6.0f;
            buffer.size.x[i] = 0.06f;
            // For draws of at most 1 the age stays at or below 90, short of the 100 at which
            // PlainLoop sets the size to 0.
            buffer.agePercent[i] = random.NextFloat() * 90.0f;
            buffer.color[i] = 0xFF80C0FFu;
            buffer.randomSeed[i] = random.Next();
        }
        m_Colors.assign(buffer.color.begin(), buffer.color.end());

        m_Job = ParticleGeometryJobRecord();
        // With identity matrices and a unit scale, the particles are already in world space, which
        // lets PlainLoop leave these transforms out.
        m_Job.cameraToWorld = m_Job.simulationToWorld = m_Job.emitterRotation = Matrix4x4f::identity;
        m_Job.emitterScale = Vector3f(1, 1, 1);
        m_Job.settings.Reset();
        m_Job.settings.renderAlignment = kParticleRenderSpaceWorld;
        // Fills the table with the end marker first, so the stream list stops after the three
        // entries set next. They take 12 + 12 + 4 bytes, which is kStride.
        std::memset(m_Job.meshStreams, kParticleVertexStreamEnd, sizeof(m_Job.meshStreams));
        m_Job.meshStreams[0] = kParticleVertexStreamPosition;
        m_Job.meshStreams[1] = kParticleVertexStreamNormal;
        m_Job.meshStreams[2] = kParticleVertexStreamColor;
        m_List.meshCount = 1;
        // Taken after the mesh has its vertices, normals and triangles, and held until the
        // destructor releases the list.
        m_List.meshes[0].shared = m_Mesh->AcquireSharedData();
        m_List.meshes[0].indices = m_Indices.data();
        m_List.meshes[0].indexCount = int32_t(m_Indices.size());
        m_List.meshes[0].vertexCount = kSegments + 1;
        m_Scratch.colors = m_Colors.data();
        m_Scratch.count = kParticles;
        // Both outputs get their full size here, 1,400,000 bytes of vertices and 144,000 indices,
        // so the timed code never has to grow them.
        m_Vertices.resize(size_t(kParticles) * (kSegments + 1) * kStride);
        m_IndexOut.resize(size_t(kParticles) * m_Indices.size());
    }
    // The shared mesh data is released before the mesh itself is destroyed. m_World is still alive
    // here, because members are destroyed after this body.
    ~MeshParticleWorld()
    {
        ReleaseParticleMeshList(m_List);
        DestroyObjectImmediate(m_System, true);
        DestroyObjectImmediate(m_Mesh, true);
    }

    void Generate()
    {
        // Fresh local pointers on every call, so each round writes from the start of the buffers
        // again.
        uint8_t* v = m_Vertices.data();
        uint16_t* i = m_IndexOut.data();
        GenerateMeshParticlesSingleMesh(m_List, m_Job, m_System->GetParticleBuffer(), m_Scratch, m_Job.settings,
                                        m_System->GetModules(), v, i);
        benchmark::DoNotOptimize(v);
    }

    // The same matrices and writes with nothing to choose: one alignment, one mesh, no streams.
    void PlainLoop()
    {
        const ParticleBuffer& buffer = m_System->GetParticleBuffer();
        const SharedGeometry& shared = *m_List.meshes[0].shared;
        const Vector3f* positions =
            static_cast<const Vector3f*>(static_cast<const void*>(shared.m_VertexData.GetChannelPointer(0)));
        // Positions and normals are read with the strides the mesh reports, through byte pointers
        // and memcpy, so the loop doesn't depend on how the channels are laid out.
        const uint32_t positionStride = shared.m_VertexData.GetChannelStride(0);
        const uint8_t* normals = shared.m_VertexData.GetChannelPointer(1);
        const uint32_t normalStride = shared.m_VertexData.GetChannelStride(1);
        uint8_t* out = m_Vertices.data();
        uint16_t* indices = m_IndexOut.data();
        uint32_t batchVertices = 0;
        const uint32_t v = kSegments + 1;
        for (size_t p = 0; p < kParticles; ++p)
        {
            // A quaternion holds the sine and cosine of half the angle, so this turns the particle
            // about the y axis by rotation.z.
            const float half = 0.5f * buffer.rotation.z[p];
            const float s = std::sin(half);
            Matrix4x4f m = QuaternionToMatrix(Quaternionf(0.0f, s, 0.0f, std::cos(half)));
            // Copied before the size is multiplied in, so normals are turned but keep their
            // length; taken later, they would shrink to 0.06 of it.
            const Matrix3x3f n(m);
            // A particle whose age has reached 100 gets size 0: its vertices are still written,
            // but all fall on its position, so the output keeps its fixed size.
            const float size = buffer.agePercent[p] < 100.0f ? buffer.size.x[p] : 0.0f;
            // Scales only the 3x3 part; the translation is set afterwards and stays unscaled.
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                    m.Get(r, c) *= size;
            m.Get(0, 3) = buffer.position.x[p];
            m.Get(1, 3) = buffer.position.y[p];
            m.Get(2, 3) = buffer.position.z[p];
            const uint8_t* pos = static_cast<const uint8_t*>(static_cast<const void*>(positions));
            for (uint32_t j = 0; j < v; ++j)
            {
                Vector3f position, normal;
                std::memcpy(&position, pos + j * positionStride, sizeof(position));
                std::memcpy(&normal, normals + j * normalStride, sizeof(normal));
                const Vector3f a = m.MultiplyPoint3(position);
                const Vector3f b = n.MultiplyVector3(normal);
                // One vertex is the position at byte 0, the normal at 12 and the colour at 24, in
                // the order of the job's stream list.
                std::memcpy(out, &a, 12);
                std::memcpy(out + 12, &b, 12);
                std::memcpy(out + 24, &m_Colors[p], 4);
                out += kStride;
            }
            // Shifts the mesh's indices to this particle's own vertices: for the second particle
            // batchVertices is 25, so {0, 2, 1} becomes {25, 27, 26}.
            for (size_t t = 0; t < m_Indices.size(); ++t)
                indices[t] = uint16_t(batchVertices + m_Indices[t]);
            indices += m_Indices.size();
            batchVertices += v;
        }
        benchmark::DoNotOptimize(out);
    }

private:
    // Must stay the first member: it is then built before the mesh and the system are made, and
    // destroyed after everything else here.
    ParticleTestWorld m_World{ParticleTestWorld::kWithRenderers};
    Mesh* m_Mesh = nullptr;
    ParticleSystem* m_System = nullptr;
    std::vector<uint16_t> m_Indices;
    std::vector<uint32_t> m_Colors;
    ParticleGeometryJobRecord m_Job;
    ParticleMeshList m_List;
    ParticleRenderScratch m_Scratch;
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_IndexOut;
};

void BM_MeshParticleGenerator(benchmark::State& state)
{
    // Built outside the timed loop, so making the mesh and the particles is not measured.
    MeshParticleWorld world;
    for (auto _ : state)
        world.Generate();
    state.SetItemsProcessed(int64_t(state.iterations()) * kParticles);
}
BENCHMARK(BM_MeshParticleGenerator)->Unit(benchmark::kMicrosecond);

void BM_PlainMeshParticleLoop(benchmark::State& state)
{
    MeshParticleWorld world;
    for (auto _ : state)
        world.PlainLoop();
    state.SetItemsProcessed(int64_t(state.iterations()) * kParticles);
}
BENCHMARK(BM_PlainMeshParticleLoop)->Unit(benchmark::kMicrosecond);
} // namespace
