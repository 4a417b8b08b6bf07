/*
 * Builds one transformed copy of a mesh per particle and appends its vertices and 16-bit indices
 * at cursors the caller passes by reference. The generator first prepares per-particle stream
 * records and picks a vertex writer to suit the active streams, then walks the particles in sorted
 * order when sort pairs exist. For each one it builds a transform from the shared base alignment,
 * hands it to the writer and rebases the mesh's indices on the current batch. The job record must
 * already have been through PrepareGeometryJobFrame, because the texture-sheet flag and the
 * scratch colours and order come from there.
 */
#include "Modules/ParticleSystem/Renderer/MeshParticleGeometry.h"

#include <cmath>
#include <cstring>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/Renderer/ParticleGeometryJob.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderNodes.h"
#include "Modules/ParticleSystem/Renderer/ParticleVertexStreams.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/formats/VertexData.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"

namespace
{
const float kMinimumDirection = 1e-5f;
// A mesh joins a batch already begun only while the vertex sum stays below this, so 65534 vertices
// still fit and 65535 start a new batch.
const uint32_t kBatchVertexLimit = 65535;
const size_t kStackScratchBytes = 1984;

// The comparison also fails for a NaN length, so the fallback covers invalid vectors as well as
// very short ones.
Vector3f NormalizedOr(const Vector3f& v, const Vector3f& fallback)
{
    const float length = Magnitude(v);
    return length > kMinimumDirection ? v / length : fallback;
}

// Columns 0 to 2 become right, up and forward; forward must already have unit length. Forward
// (0,0,1) with up (0,1,0) gives the identity. When up is parallel to forward the cross product
// vanishes and right falls back to X, so forward (0,1,0) gives up (0,0,-1).
Matrix4x4f BasisFromForward(const Vector3f& forward, const Vector3f& up)
{
    const Vector3f f = forward;
    const Vector3f r = NormalizedOr(Cross(up, f), Vector3f(1, 0, 0));
    const Vector3f u = Cross(f, r);
    Matrix4x4f a = Matrix4x4f::identity;
    for (int row = 0; row < 3; ++row)
    {
        a.Get(row, 0) = (&r.x)[row];
        a.Get(row, 1) = (&u.x)[row];
        a.Get(row, 2) = (&f.x)[row];
    }
    return a;
}

// The scan stops at the end marker or after the maximum number of ids, so a full list needs no
// marker.
bool ListHas(const uint8_t* list, uint32_t id)
{
    for (int e = 0; e < kParticleStreamListMaxIds && list[e] != kParticleVertexStreamEnd; ++e)
        if (list[e] == id)
            return true;
    return false;
}

template <bool RandomPick>
void GenerateMeshParticles(const ParticleMeshList& list, const ParticleGeometryJobRecord& job,
                           const ParticleBuffer& buffer, const ParticleRenderScratch& scratch,
                           const ParticleRendererSettings& settings, const ParticleSystemModuleSet& modules,
                           uint8_t*& vertices, uint16_t*& indices)
{
    const size_t count = buffer.GetParticleCount();
    const bool custom = settings.useCustomVertexStreams != 0;
    const size_t blockSize = custom ? settings.streamRecordSize : 1;
    // Rounded up to a multiple of four, so 5 particles get 8 records.
    const size_t rounded = (count + 3) & ~size_t(3);
    const size_t bytes = blockSize * rounded;
    alignas(16) uint8_t stackScratch[kStackScratchBytes];
    uint8_t* heap = nullptr;
    uint8_t* records = nullptr;
    if (bytes != 0)
    {
        // With 16-byte records, 124 particles take exactly 1984 bytes and stay on the stack; 125
        // round up to 128, need 2048 bytes and go to the heap.
        records = bytes <= sizeof(stackScratch)
                      ? stackScratch
                      : (heap = static_cast<uint8_t*>(ENGINE_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16)));
        // Leaves both cursors where they were, so the caller sees no output.
        if (records == nullptr)
            return;
        // Clears the padding records too, so nothing indeterminate is left in the block.
        std::memset(records, 0, bytes);
    }
    const uint8_t* streams = custom ? settings.vertexStreams : job.meshStreams;
    VertexStreamSlots slots;
    WriteParticleVertexStreams(streams, records, blockSize, buffer.hasRotation3D, job, buffer, scratch, slots);

    // The context holds pointers to locals and arguments, so it must not outlive this call.
    MeshInstanceWriteContext context;
    context.job = &job;
    context.buffer = &buffer;
    context.scratch = &scratch;
    context.modules = &modules;
    context.customStreams = custom;
    context.withNormal = ListHas(streams, kParticleVertexStreamNormal);
    context.withColor = ListHas(streams, kParticleVertexStreamColor);
    context.withTangent = ListHas(streams, kParticleVertexStreamTangent);
    context.texCoordCount = job.meshTexCoordCount;
    context.blockSize = blockSize;
    context.slots = &slots;
    // Bit 30 is set when the texture-sheet module is enabled. The writer is chosen once here,
    // which keeps these stream tests out of the particle loop.
    const bool animated = (job.textureSheet & (1u << 30)) != 0;
    const MeshInstanceWriter write =
        animated ? ChooseMeshInstanceWriter<AnimatedUV>(context.withNormal, context.withColor, context.withTangent)
                 : ChooseMeshInstanceWriter<PlainUV>(context.withNormal, context.withColor, context.withTangent);

    const Matrix4x4f base = BaseMeshAlignment(job, settings.renderAlignment);
    int batch = 0;
    uint32_t batchVertices = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // Sorting reorders only the pairs; particle data stays in place and is reached through the
        // stored index.
        const size_t p = scratch.pairs != nullptr ? scratch.pairs[i].index : i;
        const int32_t pick = RandomPick ? ChooseParticleMesh(buffer.randomSeed[p], list.meshCount) : 0;
        const ParticleMeshEntry& mesh = list.meshes[pick];
        const uint32_t v = mesh.shared->m_VertexData.GetVertexCount();
        // With a 1000-vertex mesh, 65 copies fill a batch to 65000; the 66th would reach 66000, so
        // it opens the next batch and its indices start again from zero.
        if (batchVertices + v >= kBatchVertexLimit)
        {
            // Once the last batch is full the remaining particles are left out. The break still
            // reaches the release of the heap block below.
            if (batch == kParticleMaxMeshBatches - 1)
                break;
            ++batch;
            batchVertices = 0;
        }
        const MeshInstanceTransform transform = BuildMeshInstanceTransform(job, buffer, settings, modules, base, p);
        const uint32_t color = scratch.colors != nullptr ? scratch.colors[p] : buffer.color[p];
        write(mesh, p, color, transform, context, vertices);
        // Mesh index 5 becomes 2005 when the batch already holds 2000 vertices.
        for (int32_t t = 0; t + 2 < mesh.indexCount; t += 3)
            for (int c = 0; c < 3; ++c)
                indices[t + c] = uint16_t(batchVertices + mesh.indices[t + c]);
        indices += mesh.indexCount > 0 ? mesh.indexCount : 0;
        batchVertices += v;
    }
    // Set only when the records did not fit on the stack.
    if (heap != nullptr)
        ENGINE_FREE(kMemTempAlloc, heap);
}
} // namespace

Matrix4x4f BaseMeshAlignment(const ParticleGeometryJobRecord& job, int32_t alignment)
{
    Matrix4x4f a = Matrix4x4f::identity;
    if (alignment == kParticleRenderSpaceLocal)
        a = job.emitterRotation;
    else if (alignment != kParticleRenderSpaceWorld && alignment != kParticleRenderSpaceFacing &&
             alignment != kParticleRenderSpaceVelocity)
    {
        // Negating all three axes also reverses the handedness relative to cameraToWorld.
        a = job.cameraToWorld;
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                a.Get(r, c) = -a.Get(r, c);
    }
    // Only orientation is wanted here; BuildMeshInstanceTransform writes the position per
    // particle.
    a.Get(0, 3) = a.Get(1, 3) = a.Get(2, 3) = 0.0f;
    return a;
}

MeshInstanceTransform BuildMeshInstanceTransform(const ParticleGeometryJobRecord& job, const ParticleBuffer& buffer,
                                                 const ParticleRendererSettings& settings,
                                                 const ParticleSystemModuleSet& modules, const Matrix4x4f& base,
                                                 size_t p)
{
    const Vector3f world = job.simulationToWorld.MultiplyPoint3(
        Vector3f(buffer.position.x[p], buffer.position.y[p], buffer.position.z[p]));
    const ParticleTriple& sizes = buffer.hasCurrentSize ? buffer.currentSize : buffer.size;
    Vector3f size(sizes.x[p], sizes.x[p], sizes.x[p]);
    if (buffer.hasSize3D)
        size = Vector3f(sizes.x[p], sizes.y[p], sizes.z[p]);
    // A particle at 100 percent age or beyond, or with a NaN age, still gets its vertices and
    // indices, but they collapse to a point.
    if (!(buffer.agePercent[p] < 100.0f))
        size = Vector3f(0.0f, 0.0f, 0.0f);
    MeshInstanceTransform out;
    // Y and Z trade places and one sign flips: pivot (0.5, 0.25, 1) with size 2 on each axis gives
    // (1, -2, 0.5).
    out.pivotOffset = Vector3f(settings.pivot.x * size.x, -(settings.pivot.z * size.y), settings.pivot.y * size.z);

    Matrix4x4f alignment = base;
    // Forward runs from the camera to the particle, so it differs per particle and replaces the
    // base. A particle at the camera position uses +Z.
    if (settings.renderAlignment == kParticleRenderSpaceFacing)
        alignment = BasisFromForward(NormalizedOr(world - job.cameraToWorld.GetPosition(), Vector3f(0, 0, 1)),
                                     job.cameraToWorld.GetAxisY());
    else if (settings.renderAlignment == kParticleRenderSpaceVelocity)
    {
        const Vector3f velocity(buffer.velocity.x[p] + buffer.animatedVelocity.x[p],
                                buffer.velocity.y[p] + buffer.animatedVelocity.y[p],
                                buffer.velocity.z[p] + buffer.animatedVelocity.z[p]);
        // The summed velocity is turned into world space first; a particle at rest uses +Z.
        alignment = BasisFromForward(NormalizedOr(job.simulationToWorld.MultiplyVector3(velocity), Vector3f(0, 0, 1)),
                                     Vector3f(0, 1, 0));
    }

    Quaternionf rotation;
    if (buffer.hasRotation3D)
    {
        Vector3f angles(buffer.rotation.x[p], buffer.rotation.y[p], buffer.rotation.z[p]);
        if (modules.shape.enabled && modules.shape.alignToDirection)
            angles = -angles;
        rotation = EulerToQuaternion(angles, kOrderZXY);
    }
    else
    {
        const Vector3f axis =
            buffer.hasAxisOfRotation
                ? Vector3f(buffer.axisOfRotation.x[p], buffer.axisOfRotation.y[p], buffer.axisOfRotation.z[p])
                : Vector3f(0, 0, 0);
        // Without a usable axis the particle spins about Y. The angle is in radians and is halved
        // for the quaternion: pi about Y gives (0, 1, 0, 0).
        const Vector3f a = NormalizedOr(axis, Vector3f(0, 1, 0));
        const float half = 0.5f * buffer.rotation.z[p];
        const float s = std::sin(half);
        rotation = Quaternionf(a.x * s, a.y * s, a.z * s, std::cos(half));
    }
    // The particle's own rotation acts first, then the alignment.
    out.vertex = alignment * QuaternionToMatrix(rotation);
    out.vertex.Get(0, 3) = world.x;
    out.vertex.Get(1, 3) = world.y;
    out.vertex.Get(2, 3) = world.z;
    out.vertex.Get(3, 3) = 1.0f;
    // Taken before the scales go in, so size and emitter scale do not affect the normal matrix,
    // even at size zero.
    out.normal = Matrix3x3f(out.vertex);
    const float scale[3] = {size.x * job.emitterScale.x, size.y * job.emitterScale.y, size.z * job.emitterScale.z};
    // Column 3 is left out, so the world position is not scaled.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 4; ++r)
            out.vertex.Get(r, c) *= scale[c];
    return out;
}

// Uses entry 0 of the list without looking at seeds, so the list must hold at least one mesh.
void GenerateMeshParticlesSingleMesh(const ParticleMeshList& list, const ParticleGeometryJobRecord& job,
                                     const ParticleBuffer& buffer, const ParticleRenderScratch& scratch,
                                     const ParticleRendererSettings& settings, const ParticleSystemModuleSet& modules,
                                     uint8_t*& vertices, uint16_t*& indices)
{
    GenerateMeshParticles<false>(list, job, buffer, scratch, settings, modules, vertices, indices);
}

void GenerateMeshParticlesRandomMesh(const ParticleMeshList& list, const ParticleGeometryJobRecord& job,
                                     const ParticleBuffer& buffer, const ParticleRenderScratch& scratch,
                                     const ParticleRendererSettings& settings, const ParticleSystemModuleSet& modules,
                                     uint8_t*& vertices, uint16_t*& indices)
{
    GenerateMeshParticles<true>(list, job, buffer, scratch, settings, modules, vertices, indices);
}
