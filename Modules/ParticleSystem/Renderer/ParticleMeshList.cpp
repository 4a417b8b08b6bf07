// The mesh mode's list of meshes for one frame, with the batches the draws and the geometry job
// share.
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderNodes.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/VertexChannelAccess.h"

// Collects the renderer's cached meshes into a per-frame list, ending at the first unusable one so
// that the entries stay contiguous, and then has BuildParticleMeshBatches split the particles
// among them by seed. Each entry holds a reference to shared mesh data, which
// ReleaseParticleMeshList gives back. The list is reset here without a release, so a list that
// still holds references has to be released before it is built again.
void ParticleSystemRenderer::BuildMeshList(ParticleMeshList& list, const ParticleSystem& system) const
{
    list = ParticleMeshList();
    for (int k = 0; k < kParticleMaxMeshes; ++k)
    {
        Mesh* mesh = m_CachedMeshes[k];
        // The vertex writer reads every mesh's positions: meshes without them end the list.
        if (mesh == nullptr || mesh->GetVertexCount() == 0 ||
            GetChannelIterator(mesh->GetVertexData(), kShaderChannelVertex, kVertexFormatFloat32, 3).pointer == nullptr)
            break;
        ParticleMeshEntry& entry = list.meshes[k];
        // The index pointer set below may point into this data, so the reference must outlive
        // every read of the entry.
        entry.shared = mesh->AcquireSharedData();
        const dynamic_array<uint16_t>& triangles = m_TriangleCaches[k];
        if (!triangles.empty())
        {
            entry.indices = triangles.data();
            entry.indexCount = int32_t(triangles.size());
        }
        else
        {
            const dynamic_array<uint8_t>& bytes = entry.shared->m_IndexBuffer;
            entry.indices = static_cast<const uint16_t*>(static_cast<const void*>(bytes.data()));
            // Two bytes an index: 12 bytes give 6 indices.
            entry.indexCount = int32_t(bytes.size() / 2);
        }
        entry.vertexCount = int32_t(entry.shared->m_VertexData.GetVertexCount());
        list.largestVertexCount = std::max(list.largestVertexCount, entry.vertexCount);
        list.meshCount = uint16_t(k + 1);
    }
    const ParticleBuffer& buffer = system.GetParticleBuffer();
    BuildParticleMeshBatches(list, buffer.randomSeed.data(), buffer.GetParticleCount());
}

void ReleaseParticleMeshList(ParticleMeshList& list)
{
    for (int k = 0; k < list.meshCount; ++k)
        if (list.meshes[k].shared != nullptr)
        {
            list.meshes[k].shared->Release();
            list.meshes[k].shared = nullptr;
        }
    list.meshCount = 0;
}
