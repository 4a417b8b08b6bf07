// Feeds arbitrary bytes to the particle renderer's readers (binary, through its own type tree, or
// through the stored tree of versions 1 to 3), then checks what the load must guarantee (a stream
// list ended within its 46 bytes, a mask interaction the draw tables have, sizes in order after the
// check), builds the vertex layout and writes the quads of a few particles in the read settings
// into a slot of exactly the layout's size, so that a stored list the layout and the stream writer
// disagree on shows up as a write outside the slot.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/Renderer/Fuzz/ParticleRendererFuzzSupport.h"
#include "Modules/ParticleSystem/Renderer/ParticleGeometryJob.h"
#include "Modules/ParticleSystem/Renderer/ParticleJobPreparation.h"
#include "Modules/ParticleSystem/Renderer/ParticleQuadGeometry.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
void WriteQuads(const ParticleSystemRenderer& renderer)
{
    ParticleBuffer buffer;
    buffer.Resize(5);
    for (size_t i = 0; i < 5; ++i)
    {
        buffer.position.x[i] = float(i);
        buffer.position.y[i] = buffer.position.z[i] = 0.0f;
        buffer.velocity.x[i] = buffer.velocity.y[i] = buffer.velocity.z[i] = 1.0f;
        buffer.animatedVelocity.x[i] = buffer.animatedVelocity.y[i] = buffer.animatedVelocity.z[i] = 0.0f;
        buffer.rotation.z[i] = 0.5f;
        buffer.size.x[i] = 1.0f;
        buffer.color[i] = 0xFF8040FFu;
        buffer.randomSeed[i] = uint32_t(i * 7919u);
        buffer.agePercent[i] = float(i) * 30.0f;
        buffer.inverseStartLifetime[i] = 1.0f;
    }
    ParticleGeometryJobRecord record = ParticleGeometryJobRecord();
    record.settings = renderer.GetSettings();
    SetJobMatrices(record, Matrix4x4f::identity, Matrix4x4f::identity, Matrix4x4f::identity);
    record.emitterScale = Vector3f::one;
    ParticleSystemModuleSet modules;
    ParticleRenderScratch scratch =
        ParticleRenderScratch::Allocate(buffer.GetParticleCount(), false, record.settings.sortMode != 0);
    PrepareGeometryJobFrame(modules, scratch, buffer, record);
    const QuadOrientation orientation = ChooseQuadOrientation(record.settings, false);
    if (orientation != kQuadNone && record.settings.vertexStride != 0)
    {
        std::vector<uint8_t> slot(size_t(record.settings.vertexStride) * 4 * scratch.count);
        GenerateParticleQuads(orientation, ChooseQuadSizeKind(record.settings, false, false), slot.data(), record,
                              modules, buffer, scratch);
    }
    scratch.Free();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static ParticleRendererFuzzScope* scope = new ParticleRendererFuzzScope();
    const uint8_t mode = data[0];
    ParticleSystemRenderer* renderer = scope->NewRenderer();
    const int olderVersion = (mode >> 2) & 3;
    if (olderVersion != 0)
        ReadOlderRendererBytes(*renderer, olderVersion, data + 1, size - 1);
    else
        ReadObjectBytes(*renderer, data + 1, size - 1, (mode & 1) != 0, (mode & 2) ? 0x200u : 0u);
    const ParticleRendererSettings& settings = renderer->GetSettings();
    if (settings.vertexStreams[45] != 45 || renderer->GetMaskInteraction() < 0 || renderer->GetMaskInteraction() > 2)
        std::abort();
    renderer->CheckConsistency();
    if (!(settings.minParticleSize >= 0.0f) || !(settings.maxParticleSize >= settings.minParticleSize) ||
        !(settings.normalDirection >= 0.0f && settings.normalDirection <= 1.0f))
        std::abort();
    renderer->UpdateVertexLayout();
    // Only the generators' modes are drawn here; sizes beyond what a device would allow are skipped.
    if (settings.renderMode <= 3 && settings.vertexStride <= 256)
        WriteQuads(*renderer);
    scope->Destroy(renderer);
    return 0;
}
