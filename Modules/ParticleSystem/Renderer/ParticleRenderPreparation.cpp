// The frame's particle render preparation: the slot layout in the shared chunk, the job records,
// the scheduling and the completion of the geometry jobs.
#include "Modules/ParticleSystem/Renderer/ParticleRenderPreparation.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemBounds.h"
#include "Modules/ParticleSystem/ParticleSystemManager.h"
#include "Modules/ParticleSystem/Renderer/ParticleGeometryJob.h"
#include "Modules/ParticleSystem/Renderer/ParticleJobPreparation.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Modules/ParticleSystem/Renderer/ParticleTrailGeometry.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/GfxDevice/CameraCulling.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

namespace
{
// Caps the shared index pattern at 16384 quads, whose 4 vertices apiece make the 65536 that a
// 2-byte index can tell apart. A system with more particles still gets vertices for all of them
// and draws in several ranges that reuse the same indices.
const uint32_t kSharedQuadLimit = 16384;
const uint32_t kTrailStride = 24;
const uint32_t kLitTrailStride = 52;

// Divides and multiplies instead of masking bits, because strides such as 24 and 52 are not powers
// of two: 100 rounded to 24 gives 123 / 24 = 5, so 120. A multiple of zero yields 0 rather than a
// division by zero. The value is expected to be non-negative.
int32_t RoundUpTo(int32_t value, int32_t multiple)
{
    return multiple > 0 ? (value + multiple - 1) / multiple * multiple : 0;
}
} // namespace

// Pure arithmetic that mirrors how the device will place the slots, so the slot order in the plan
// and the running byte totals must stay in step. Outputs has one entry per input at the same
// index, left at its defaults for a skipped renderer, while geometry and trails list just those
// that need space and name their renderer through input. Trails are counted apart because they
// live in a separate chunk.
void PlanParticleSlots(const ParticleSlotInput* inputs, int32_t count, ParticleSlotPlan& plan)
{
    plan.geometry.clear();
    plan.trails.clear();
    plan.outputs.assign(size_t(std::max(count, 0)), ParticleSlotOutput());
    int64_t vertexBytes = 0, indexBytes = 0, trailBytes = 0;
    int32_t largestQuads = 0;
    std::vector<int32_t> quadInputs;
    for (int32_t r = 0; r < count; ++r)
    {
        const ParticleSlotInput& in = inputs[r];
        ParticleSlotOutput& out = plan.outputs[size_t(r)];
        // Tested before the trails, so a mesh renderer without a usable mesh gets no trail slot
        // either. Render mode none is tested after them and keeps its trail.
        if (in.renderMode == kParticleRenderMesh && !in.meshUsable)
            continue;
        if (in.particleCount <= 0)
            continue;
        if (in.trails && in.trailVertexCount > 0)
        {
            const uint32_t stride = in.trailLighting ? kLitTrailStride : kTrailStride;
            plan.trails.push_back({r, uint32_t(in.trailVertexCount), stride});
            out.trailVertexCount = in.trailVertexCount;
            out.trailLighting = in.trailLighting;
            // Each slot starts on a multiple of its own stride, as the device lays the chunk out.
            out.trailVertexByteOffset = RoundUpTo(int32_t(trailBytes), int32_t(stride));
            trailBytes = out.trailVertexByteOffset + int64_t(in.trailVertexCount) * stride;
        }
        if (in.renderMode == kParticleRenderNone)
            continue;
        out.vertexByteOffset = RoundUpTo(int32_t(vertexBytes), in.stride);
        ParticleGeometrySlot slot;
        slot.input = r;
        slot.stride = uint32_t(in.stride);
        int64_t used = 0;
        if (in.renderMode == kParticleRenderMesh)
        {
            slot.vertexCount = uint32_t(in.meshVertexCount);
            slot.indexCount = uint32_t(in.meshIndexCount);
            // Mesh indices are packed back to back at 2 bytes each, without rounding. Taking the
            // offset before adding this mesh's size makes it the start of the slot.
            out.indexByteOffset = int32_t(indexBytes);
            indexBytes += int64_t(in.meshIndexCount) * 2;
            used = int64_t(in.meshVertexCount) * in.stride;
        }
        else
        {
            // Space is reserved for whole groups of four particles: 5 particles give 8 quads and
            // 32 vertices. The render state keeps the real count of 5.
            const int32_t rounded = RoundUpTo(in.particleCount, 4);
            largestQuads = std::max(largestQuads, rounded);
            slot.vertexCount = uint32_t(4 * rounded);
            used = int64_t(slot.vertexCount) * in.stride;
            // The index offset of a quad renderer is unknown until the meshes of all renderers
            // have been added up, so it is filled in after the loop.
            quadInputs.push_back(r);
        }
        vertexBytes = out.vertexByteOffset + used;
        plan.geometry.push_back(slot);
    }
    if (largestQuads > 0)
    {
        // The shared quad pattern follows every mesh's indices.
        for (int32_t r : quadInputs)
            plan.outputs[size_t(r)].indexByteOffset = int32_t(indexBytes);
        // This slot keeps its default input, which PrepareRenderData recognises as negative,
        // meaning that no renderer owns it. It has to be pushed last, since the offset given to
        // the quad renderers assumes that its indices come after those of the meshes.
        ParticleGeometrySlot shared;
        // One pattern sized for the largest system serves the smaller ones too. With 5 particles
        // at most it holds 6 * 8 = 48 indices; with 20000 it stops at 6 * 16384 = 98304.
        shared.indexCount = 6 * std::min(uint32_t(largestQuads), kSharedQuadLimit);
        // The slot asks for no vertices, and with a stride of 1 every byte offset is already a
        // multiple, so it adds no padding.
        shared.stride = 1;
        plan.geometry.push_back(shared);
    }
}

namespace
{
// Copies the job fence into the manager, where CompleteParticleGeometryJobs looks for it. The
// untyped argument must point at a JobFence.
void OnGeometryJobsScheduled(void* fence)
{
    ParticleSystemManager* manager = GetParticleSystemManager();
    if (manager == nullptr || fence == nullptr)
        return;
    manager->geometryFence = *static_cast<JobFence*>(fence);
}

// Trail jobs are scheduled by a call of their own, so their fence is kept beside the geometry
// fence instead of replacing it.
void OnTrailJobsScheduled(void* fence)
{
    ParticleSystemManager* manager = GetParticleSystemManager();
    if (manager == nullptr || fence == nullptr)
        return;
    manager->trailFence = *static_cast<JobFence*>(fence);
}

// One trail job per planned trail slot, in a chunk of its own drawn as one strip.
void ScheduleTrailJobs(const ParticleSlotPlan& plan, ParticleSystemRenderer* const* renderers,
                       ParticleSystem* const* systems, const ParticleCameraState& camera)
{
    const int32_t k = int32_t(plan.trails.size());
    if (k == 0)
        return;
    DynamicGeometryJobData* slots = nullptr;
    uint8_t* records = AllocateParticleJobBlock(k, sizeof(ParticleTrailJobRecord), slots);
    // Returning here leaves the trail vertex counts at the zero set by PrepareRenderData, so no
    // trail is drawn from a chunk that was not filled.
    if (records == nullptr)
        return;
    for (int32_t j = 0; j < k; ++j)
    {
        const ParticleTrailSlot& trail = plan.trails[size_t(j)];
        DynamicGeometryJobData& slot = slots[j];
        slot.vertexCount = trail.vertexCount;
        slot.vertexStride = trail.stride;
        ParticleSystem& system = *systems[trail.input];
        // The slot's userData already points at this job's storage inside the block, so the record
        // is constructed in place before its fields are filled.
        ParticleTrailJobRecord& record = *new (slot.userData) ParticleTrailJobRecord();
        // The job can still be reading particles after this function has returned, so it takes a
        // hold of its own, separate from the one taken for the geometry job.
        RetainParticleData(system.GetParticleBuffer());
        const ParticleSystemRuntimeState& state = system.GetState();
        // The moveWithTransform setting holds a simulation space, not a flag, hence the comparison
        // with the world value.
        FillParticleTrailJobRecord(record, system.GetParticleBuffer(), system.GetModules(), camera.worldToCamera,
                                   state.simulationToWorld, state.emitterScale,
                                   system.GetSettings().moveWithTransform == kParticleSimulationWorld,
                                   renderers[trail.input]->GetSettings().renderMode == kParticleRenderMesh);
        const ParticleSlotOutput& out = plan.outputs[size_t(trail.input)];
        ParticleRenderState& renderState = renderers[trail.input]->GetRenderState();
        renderState.trailVertexCount = out.trailVertexCount;
        renderState.trailVertexByteOffset = out.trailVertexByteOffset;
        renderState.trailLighting = out.trailLighting ? 1 : 0;
    }
    GfxDevice& device = GetGfxDevice();
    DynamicVBOChunkHandle chunk;
    device.ScheduleDynamicGeometryJobs(&ParticleTrailGeometryJob, &ParticleGeometryJob::FreeJobData,
                                       &OnTrailJobsScheduled, slots, k, kPrimitiveTriangleStrip, chunk);
    // The trails share one chunk handle, and a renderer finds its own part through
    // trailVertexByteOffset.
    for (const ParticleTrailSlot& trail : plan.trails)
        renderers[trail.input]->GetRenderState().trailChunk = chunk;
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        manager->trailCpuFence = int32_t(device.InsertCPUFence());
}

// The type tag is checked first because static_cast does no check of its own. The cast goes
// through BaseRenderer to reach the particle type; other renderers and null give null, which the
// caller skips.
ParticleSystemRenderer* ParticleRendererOf(ISceneRenderer* renderer)
{
    if (renderer == nullptr || renderer->GetRendererType() != kRendererTypeParticleSystem)
        return nullptr;
    return static_cast<ParticleSystemRenderer*>(static_cast<BaseRenderer*>(renderer));
}
} // namespace

// Waits for the geometry and then the trails. In both halves the CPU fence comes first: it was
// inserted after the schedule call, and the job fence is stored by that call's callback, so
// testing the job fence earlier could miss it.
void CompleteParticleGeometryJobs()
{
    ParticleSystemManager* manager = GetParticleSystemManager();
    if (manager == nullptr)
        return;
    // Zero means that nothing is pending. The value is cleared even when there is no device to
    // wait on, so a second call does not wait for the same fence again.
    if (manager->geometryCpuFence != 0)
    {
        if (GfxDevice* device = GetGfxDevicePointer())
            device->WaitOnCPUFence(uint32_t(manager->geometryCpuFence));
        manager->geometryCpuFence = 0;
    }
    if (manager->geometryFence.IsSet())
        manager->geometryFence.Complete();
    if (manager->trailCpuFence != 0)
    {
        if (GfxDevice* device = GetGfxDevicePointer())
            device->WaitOnCPUFence(uint32_t(manager->trailCpuFence));
        manager->trailCpuFence = 0;
    }
    if (manager->trailFence.IsSet())
        manager->trailFence.Complete();
}

// Works in stages that depend on each other: gather one input per renderer, plan the slots,
// schedule the trails, fill the geometry records, then schedule those and hand out the chunk.
// Results reach the draw code through each renderer's ParticleRenderState. The renderer pointers
// themselves must not be null, but a renderer may lack a system and then counts as having no
// particles.
void PrepareRenderData(ParticleSystemRenderer* const* renderers, int32_t count, const ParticleCameraState& camera)
{
    if (count <= 0 || renderers == nullptr)
        return;
    std::vector<ParticleSlotInput> inputs(static_cast<size_t>(count));
    std::vector<ParticleSystem*> systems(size_t(count), nullptr);
    for (int32_t r = 0; r < count; ++r)
    {
        ParticleSystemRenderer& renderer = *renderers[r];
        ParticleSystem* system = renderer.GetParticleSystem();
        systems[size_t(r)] = system;
        int32_t particles = 0;
        if (system != nullptr)
        {
            // Comes before the count and the sprites are read, so that the plan is not sized from
            // a buffer the system's job is still changing.
            system->SyncJob(false);
            system->GetModules().uv.PrepareSprites(renderer);
            particles = int32_t(system->GetParticleBuffer().GetParticleCount());
        }
        ParticleRenderState& state = renderer.GetRenderState();
        state.particleCount = particles;
        // Must precede the reads of stride and format below. Without particles the old layout
        // stays, which does no harm because the planner skips a count of zero.
        if (particles > 0)
            renderer.UpdateVertexLayout();
        state.stride = renderer.GetVertexLayout().stride;
        state.vertexFormat = renderer.GetVertexLayout().format;
        // Last frame's counts are cleared for every renderer, so one that gets no slot this time
        // does not keep stale batches or trails.
        state.meshList.meshCount = 0;
        state.meshList.batchCount = 0;
        state.trailVertexCount = 0;
        ParticleSlotInput& in = inputs[size_t(r)];
        in.renderMode = renderer.GetSettings().renderMode;
        in.stride = state.stride;
        in.particleCount = particles;
        if (in.renderMode == kParticleRenderMesh && particles > 0)
        {
            // A particle count above zero implies that the system exists, so it can be
            // dereferenced here.
            renderer.BuildMeshList(state.meshList, *system);
            const ParticleMeshList& list = state.meshList;
            in.meshUsable = list.meshCount > 0 && list.batchCount > 0;
            if (in.meshUsable)
            {
                // Batch ends are running totals, so the last one is the size of the whole mesh
                // slot: batches of 60000 and 30000 vertices end at 60000 and 90000, and 90000 are
                // reserved.
                in.meshVertexCount = list.batchVertexEnds[list.batchCount - 1];
                in.meshIndexCount = list.batchIndexEnds[list.batchCount - 1];
            }
            else
                ReleaseParticleMeshList(state.meshList);
        }
        if (system != nullptr && system->GetModules().trail.enabled && system->GetParticleBuffer().hasTrails)
        {
            in.trails = true;
            // The minimum is taken in 64 bits before narrowing, so a count past INT32_MAX is
            // clamped instead of turning negative and reading as no trail.
            in.trailVertexCount = int32_t(std::min<uint64_t>(system->GetParticleBuffer().trailVertexCount, INT32_MAX));
            in.trailLighting = system->GetModules().trail.generateLightingData;
        }
    }
    ParticleSlotPlan plan;
    PlanParticleSlots(inputs.data(), count, plan);
    // Runs before the early return below, so renderers in mode none still get their trails when
    // there is no geometry slot at all.
    ScheduleTrailJobs(plan, renderers, systems.data(), camera);
    const int32_t k = int32_t(plan.geometry.size());
    // With no slots data stays zeroed, so the null test that follows covers both an empty plan and
    // a failed allocation.
    ParticleGeometryJobData data = k > 0 ? AllocateParticleGeometryJobData(k) : ParticleGeometryJobData{};
    if (data.slots == nullptr)
    {
        // The mesh lists' references would otherwise go with the jobs.
        for (int32_t r = 0; r < count; ++r)
            ReleaseParticleMeshList(renderers[r]->GetRenderState().meshList);
        return;
    }
    for (int32_t j = 0; j < k; ++j)
    {
        const ParticleGeometrySlot& slot = plan.geometry[size_t(j)];
        DynamicGeometryJobData& job = data.slots[j];
        job.vertexCount = slot.vertexCount;
        job.indexCount = slot.indexCount;
        job.vertexStride = slot.stride;
        // The shared quad slot needs its sizes but has no renderer or system to fill a record
        // from.
        if (slot.input < 0)
            continue;
        ParticleSystemRenderer& renderer = *renderers[slot.input];
        ParticleSystem& system = *systems[size_t(slot.input)];
        ParticleGeometryJobRecord& record = data.records[j];
        RetainParticleData(system.GetParticleBuffer());
        // Buffer and modules are passed by address, not copied, so they must stay in place and
        // unchanged until the jobs have completed.
        record.buffer = &system.GetParticleBuffer();
        record.modules = &system.GetModules();
        PrepareGeometryJobRecord(renderer, system, camera, record);
        // Settings are copied by value, so the alignment override further down affects this job
        // and not the renderer. The override has to come after this assignment or it would be
        // lost.
        record.settings = renderer.GetSettings();
        // The mesh references gathered by BuildMeshList go along with this copy, while the
        // renderer's list keeps the batch ends needed for the draw ranges.
        record.meshList = renderer.GetRenderState().meshList;
        // The size comes from the destination, so the layout's activeList must be at least as
        // large as meshStreams.
        std::memcpy(record.meshStreams, renderer.GetVertexLayout().activeList, sizeof(record.meshStreams));
        record.meshTexCoordCount = renderer.GetVertexLayout().uvCount;
        if (system.GetModules().shape.enabled && system.GetModules().shape.alignToDirection)
            record.settings.renderAlignment = kParticleRenderSpaceLocal;
        ParticleRenderState& state = renderer.GetRenderState();
        state.vertexByteOffset = plan.outputs[size_t(slot.input)].vertexByteOffset;
    }
    for (int32_t r = 0; r < count; ++r)
        renderers[r]->GetRenderState().indexByteOffset = plan.outputs[size_t(r)].indexByteOffset;

    GfxDevice& device = GetGfxDevice();
    DynamicVBOChunkHandle chunk;
    // Jobs may start as soon as this call is made, so all records and slot sizes have to be
    // complete before it.
    device.ScheduleDynamicGeometryJobs(&ParticleGeometryJob::Execute, &ParticleGeometryJob::FreeJobData,
                                       &OnGeometryJobsScheduled, data.slots, k, kPrimitiveTriangles, chunk);
    for (const ParticleGeometrySlot& slot : plan.geometry)
        if (slot.input >= 0)
            renderers[slot.input]->GetRenderState().particleChunk = chunk;
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        manager->geometryCpuFence = int32_t(device.InsertCPUFence());
}

// The visibility callback for particle renderers: filters the list, records the visible systems in
// the manager and passes the rest of the work to PrepareRenderData, which returns at once if no
// particle renderer was found.
void PrepareParticleRenderers(ISceneRenderer* const* renderers, int32_t count,
                              const CameraCullingParameters& parameters, const Matrix4x4f& worldToCamera)
{
    if (count <= 0 || renderers == nullptr)
        return;
    // Transform changes are brought in first because the job records built later read matrices
    // from the systems' state.
    ParticleSystem::SyncChangedTransforms();
    std::vector<ParticleSystemRenderer*> particles;
    particles.reserve(size_t(count));
    ParticleSystemManager* manager = GetParticleSystemManager();
    if (manager != nullptr)
        manager->visibleSystems.clear();
    for (int32_t i = 0; i < count; ++i)
        if (ParticleSystemRenderer* renderer = ParticleRendererOf(renderers[i]))
        {
            particles.push_back(renderer);
            ParticleSystem* system = renderer->GetParticleSystem();
            if (manager != nullptr && system != nullptr)
            {
                manager->visibleSystems.push_back(PPtr<ParticleSystem>(system));
                // Set before the data is prepared, on every call, so a change of render mode is
                // picked up the next time the renderer is visible.
                system->GetModules().lights.sizesAsVolumes = renderer->GetSettings().renderMode == kParticleRenderMesh;
            }
        }
    PrepareRenderData(particles.data(), int32_t(particles.size()), MakeParticleCameraState(parameters, worldToCamera));
}

void RegisterParticleRenderPreparation()
{
    CallbackArray<void(ISceneRenderer* const*, int32_t, const CameraCullingParameters&, const Matrix4x4f&)>& list =
        GetGlobalCallbackRegistry().rendererVisibility[kRendererTypeParticleSystem];
    // The check makes repeated registration harmless; a second entry would schedule the same
    // geometry twice for one visibility pass.
    if (!list.IsRegistered(&PrepareParticleRenderers))
        list.Register(&PrepareParticleRenderers);
}

void UnregisterParticleRenderPreparation()
{
    auto& list = GetGlobalCallbackRegistry().rendererVisibility[kRendererTypeParticleSystem];
    if (list.IsRegistered(&PrepareParticleRenderers))
        list.Unregister(&PrepareParticleRenderers);
}

// Looks for the renderer on the system's own game object and by exact type, so a derived class
// would not match. If the object or the renderer is missing, nothing is updated.
void PushParticleBoundsToRenderer(ParticleSystem& system)
{
    GameObject* gameObject = system.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    ParticleSystemRenderer* renderer = static_cast<ParticleSystemRenderer*>(
        gameObject->FindComponentOfExactType(ParticleSystemRenderer::GetClassTypeRecord()));
    if (renderer == nullptr)
        return;
    const AABB bounds = GetBounds(system);
    renderer->SetParticleBounds(bounds.GetCenter(), bounds.GetExtent());
}
