// Light halos: the entry list the lights fill through their effect hooks, the culling into job
// blocks, the geometry jobs and the one draw of all halos of a camera.
#include "Runtime/Graphics/Camera/HaloManager.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Runtime/Core/Math/ColorUtility.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/DynamicGeometryJobs.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/RenderLoops/SceneRenderLoop.h"
#include "Runtime/Graphics/Lighting/Lights/LightEffectHooks.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/StaticVertexFormats.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Transforms/Transform.h"

namespace
{
// Turns each light's halo into a small triangle strip facing the camera and draws all halos of a
// camera with one call. Lights add, change and remove entries through hooks on the global manager,
// and the scene loop asks for and draws halos through two more. A render culls the entries into
// blocks of at most kHalosPerJob, gives the device one geometry job per block and draws the
// resulting chunk. Job records and blocks share one allocation, which passes to the jobs when they
// are scheduled.
StaticVertexFormat s_HaloFormat(kHaloChannels);
HaloManager* s_Manager = nullptr;
// The halo material by instance ID, so that a material destroyed meanwhile is made again rather
// than used.
int32_t s_MaterialID = 0;

// The job list's allocation: this header, the job records, then the blocks.
struct HaloJobAllocation
{
    HaloJobSet set;
};
// Rounds the header up to a multiple of 64, so 24 bytes would take 64 and 65 would take 128. The
// job records then start on a 64-byte boundary, and ReleaseHaloJobs steps back by the same amount.
constexpr size_t kHeaderBytes = (sizeof(HaloJobAllocation) + 63) & ~size_t(63);

// A factor of 256 keeps the channel and 128 halves it: 200 * 128 >> 8 is 100. Factors above 256
// could overflow the byte.
uint8_t FadeChannel(uint8_t channel, uint32_t factor)
{
    return uint8_t((uint32_t(channel) * factor) >> 8);
}

// The value travels through the red channel of a colour, so packing turns it back into a byte.
uint8_t ToLinear(uint8_t channel)
{
    const float linear = GammaToLinearSpaceForDecode(float(channel) / 255.0f);
    return PackedColorRGBA::FromColorRGBA(ColorRGBA(linear, 0.0f, 0.0f, 0.0f)).r;
}

// The lights' effect hooks over the global manager.
int32_t AddHaloHook()
{
    // Handles start at 1, so the 0 returned without a manager matches no entry later.
    return s_Manager != nullptr ? s_Manager->AddHalo() : 0;
}
void UpdateHaloHook(int32_t handle, Transform* transform, PackedColorRGBA color, uint32_t layerMask, Light*, float size)
{
    if (s_Manager != nullptr)
        s_Manager->UpdateHalo(handle, transform, color, layerMask, size);
}
void RemoveHaloHook(int32_t handle)
{
    if (s_Manager != nullptr)
        s_Manager->DeleteHalo(handle);
}

// The scene loop's halo steps.
bool HasHalosStep(const CullResults& results)
{
    return s_Manager != nullptr && s_Manager->HasHalos(&results);
}
void RenderHalosStep(CullResults& results, const Matrix4x4f& worldToCamera)
{
    PassContext* context = GetGlobalPassContext();
    if (s_Manager != nullptr && context != nullptr)
        s_Manager->RenderHalos(&results, *context, worldToCamera);
}

// Runs during static initialisation, so the graphics settings can create and destroy the manager
// through their hooks.
const bool s_ClassHooksInstalled = []
{
    GraphicsSettingsClassHooks& hooks = GetGraphicsSettingsClassHooks();
    hooks.createHaloManager = &CreateHaloManager;
    hooks.destroyHaloManager = &DestroyHaloManager;
    return true;
}();
} // namespace

HaloManager::HaloManager() : m_Entries(kMemDefault) {}

HaloManager::~HaloManager() = default;

int32_t HaloManager::AddHalo()
{
    HaloEntry entry;
    // One above the last handle: with 1 and 4 left the next is 5. Entries are only appended or
    // erased, so handles rise along the list and the last is the largest.
    entry.handle = m_Entries.empty() ? 1 : m_Entries.back().handle + 1;
    m_Entries.push_back(entry);
    return entry.handle;
}

void HaloManager::UpdateHalo(int32_t handle, Transform* transform, PackedColorRGBA color, uint32_t layerMask,
                             float size)
{
    // Handles are searched for because erasing moves entries to other positions. An unknown handle
    // changes nothing.
    for (HaloEntry& entry : m_Entries)
        if (entry.handle == handle)
        {
            entry.transform = transform;
            entry.color = color;
            entry.layerMask = layerMask;
            entry.size = size;
            return;
        }
}

void HaloManager::DeleteHalo(int32_t handle)
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].handle == handle)
        {
            // The entries behind move down in order, which AddHalo needs to find the largest
            // handle at the back.
            m_Entries.erase(m_Entries.begin() + i);
            return;
        }
}

bool HaloManager::HasHalos(const CullResults* results) const
{
    // Null results count as having no replacement shader; a camera that renders with one gets no
    // halos.
    return !m_Entries.empty() && (results == nullptr || results->m_ReplacementShader == nullptr);
}

void HaloManager::RenderHalos(const CullResults* results, PassContext& passContext, const Matrix4x4f& view)
{
    if (!HasHalos(results) || !IsGfxDevicePresent())
        return;
    GraphicsSettings* settings = TryGetGraphicsSettings();
    if (settings == nullptr)
        return;
    m_Material = s_MaterialID != 0 ? dynamic_object_cast<Material>(Object::IDToPointer(s_MaterialID)) : nullptr;
    Material* material = GetBuiltinShaderMaterial(settings->m_LightHalo, m_Material, 1);
    if (material == nullptr)
        return;
    s_MaterialID = material->GetInstanceID();
    Shader* shader = material->GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;

    RenderManager* renderManager = GetRenderManager();
    Camera* camera = renderManager != nullptr ? renderManager->GetCurrentCamera() : nullptr;
    // The last exit before the job set is allocated. A set that PrepareHaloJobs returns must reach
    // the device or be released.
    if (camera == nullptr)
        return;
    HaloJobSet* set = PrepareHaloJobs(m_Entries, view, camera->GetCullingMask(), camera->GetPosition(),
                                      TextureHookActiveColorSpace() == 1);
    // Null means that no halo passed the culling or that there was no memory.
    if (set == nullptr)
        return;

    GfxDevice& device = GetGfxDevice();
    DynamicVBOChunkHandle chunk;
    // The set belongs to the jobs from here on; their combine step frees it.
    device.ScheduleDynamicGeometryJobs(&RunHaloJob, &ReleaseHaloJobs, nullptr, set->jobs, set->jobCount,
                                       kPrimitiveTriangleStrip, chunk);

    // The vertices are in view space.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
    const int channels = material->SetPass(0, passContext, subShader);
    MeshVertexFormat* format = s_HaloFormat.GetVertexFormat();
    // A negative result from SetPass skips the draw, but the saved matrices are put back either
    // way, so later drawing does not inherit the identities.
    if (channels >= 0 && format != nullptr)
        device.GetDynamicVBO().DrawChunk(chunk, uint32_t(channels), format->GetAvailableChannels(),
                                         format->GetVertexDeclaration(uint32_t(channels)), nullptr, 0);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

HaloJobSet* PrepareHaloJobs(dynamic_array<HaloEntry>& entries, const Matrix4x4f& view, uint32_t cullingMask,
                            const Vector3f& cameraPosition, bool linearColorSpace)
{
    const size_t count = entries.size();
    if (count == 0)
        return nullptr;
    // Rounds up, so one entry more than kHalosPerJob needs a second job. This is the worst case,
    // with no entry culled; set.jobCount counts the jobs really used.
    const size_t maxJobs = (count + kHalosPerJob - 1) / kHalosPerJob;
    const size_t bytes = kHeaderBytes + maxJobs * sizeof(DynamicGeometryJobData) + maxJobs * sizeof(HaloJobBlock);
    void* memory = AllocateMemory(bytes, 64, kMemTempJobAlloc, 0, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    HaloJobAllocation* allocation = new (memory) HaloJobAllocation();
    HaloJobSet& set = allocation->set;
    set.jobs = reinterpret_cast<DynamicGeometryJobData*>(static_cast<uint8_t*>(memory) + kHeaderBytes);
    set.blocks = reinterpret_cast<HaloJobBlock*>(set.jobs + maxJobs);
    for (size_t i = 0; i < maxJobs; ++i)
    {
        new (&set.jobs[i]) DynamicGeometryJobData();
        new (&set.blocks[i]) HaloJobBlock();
    }

    // Job and block share an index. Raising jobCount makes the next block the open one, so a block
    // must be closed only once and only when it holds a halo.
    auto closeBlock = [&](HaloJobBlock& block)
    {
        DynamicGeometryJobData& job = set.jobs[set.jobCount];
        job.vertexCount = block.count * kHaloVertexCount;
        job.vertexStride = sizeof(HaloVertex);
        // The block lies in the same allocation as its job, so both live until ReleaseHaloJobs.
        job.userData = &block;
        block.cameraPosition = cameraPosition;
        block.stereo = 0;
        block.linear = linearColorSpace ? 1 : 0;
        set.vertexCount += job.vertexCount;
        ++set.jobCount;
    };
    for (HaloEntry& entry : entries)
    {
        // An entry without a transform keeps the world position it last had.
        if (entry.transform != nullptr)
            entry.worldPosition = entry.transform->GetPosition();
        entry.viewPosition = view.MultiplyPoint3(entry.worldPosition);
        // Behind the camera or not beyond its size (a halo at -size would be drawn at 1/256 of its
        // colour); the negated test also drops a NaN depth.
        if (!(entry.viewPosition.z < -entry.size) || (entry.layerMask & cullingMask) == 0)
            continue;
        HaloJobBlock& block = set.blocks[set.jobCount];
        // The entry is copied, so the jobs do not depend on the manager's list, which lights may
        // change later.
        block.halos[block.count++] = entry;
        if (block.count == kHalosPerJob)
            closeBlock(block);
    }
    // The index is tested first: when all entries are visible and fill their blocks exactly,
    // jobCount equals maxJobs and there is no open block to look at.
    if (size_t(set.jobCount) < maxJobs && set.blocks[set.jobCount].count > 0)
        closeBlock(set.blocks[set.jobCount]);
    if (set.jobCount == 0)
    {
        // With everything culled no job will free the allocation, so it is freed here.
        ReleaseHaloJobs(set.jobs);
        return nullptr;
    }
    return &set;
}

void ReleaseHaloJobs(void* jobs)
{
    if (jobs == nullptr)
        return;
    // The jobs pointer lies kHeaderBytes into the allocation; stepping back gives the address that
    // was allocated, and freeing it releases header, jobs and blocks together.
    FreeMemory(static_cast<uint8_t*>(jobs) - kHeaderBytes, kMemTempJobAlloc);
}

PackedColorRGBA GetHaloColor(PackedColorRGBA color, float viewDepth, float size, bool linearColorSpace)
{
    // The camera looks along negative z, and the halo fades between two sizes and one size away.
    // For size 1, a depth of -2 keeps the full colour, while -1.5 gives floor(127.5 + 0.5) + 1 =
    // 129, so a channel of 200 becomes 100.
    if (viewDepth > -2.0f * size)
    {
        const float fade = std::floor(255.0f * (-viewDepth / size - 1.0f) + 0.5f) + 1.0f;
        // The clamp comes before the cast, because a negative float has no defined conversion to
        // unsigned, and it keeps the factor within what FadeChannel can take.
        const uint32_t factor = uint32_t(std::clamp(fade, 1.0f, 256.0f));
        color = PackedColorRGBA(FadeChannel(color.r, factor), FadeChannel(color.g, factor),
                                FadeChannel(color.b, factor), FadeChannel(color.a, factor));
    }
    // Fading is done on the gamma values first; alpha is faded too but never converted.
    if (linearColorSpace)
        color = PackedColorRGBA(ToLinear(color.r), ToLinear(color.g), ToLinear(color.b), color.a);
    return color;
}

void WriteHaloVertices(const Vector3f& p, float s, PackedColorRGBA color, HaloVertex* out)
{
    // The centre is a third of the size nearer to the camera than the ring: at depth -3 and size 1
    // it lies at -2.667, which makes the halo a shallow cone.
    const Vector3f centre(p.x, p.y, p.z + 0.333f * s);
    const Vector2f middle(0.5f, 0.5f);
    // The ring, starting and ending left of the centre, with the centre between every two points.
    const struct
    {
        float dx, dy, u, v;
    } ring[9] = {{-1, 0, 0, 0.5f}, {-1, -1, 0, 0},  {0, -1, 0.5f, 0}, {1, -1, 1, 0},   {1, 0, 1, 0.5f},
                 {1, 1, 1, 1},     {0, 1, 0.5f, 1}, {-1, 1, 0, 1},    {-1, 0, 0, 0.5f}};
    // The doubled centre at the start, like the one at the end, gives triangles without area, so
    // the strip can pass from one halo to the next with nothing visible between them.
    out[0] = HaloVertex{centre, color, middle};
    out[1] = out[0];
    for (int i = 0; i < 9; ++i)
    {
        // Ring point i goes to 2 + 2i and the centre to 3 + 2i, so the last step fills 18 and 19.
        // Each pair of neighbouring ring points forms one visible triangle with the centre, eight
        // in all.
        out[2 + 2 * i] = HaloVertex{Vector3f(p.x + ring[i].dx * s, p.y + ring[i].dy * s, p.z), color,
                                    Vector2f(ring[i].u, ring[i].v)};
        out[3 + 2 * i] = out[0];
    }
    // Vertex 19 is the centre written by the last ring step; 20 repeats it for the next halo's strip.
    out[20] = out[0];
}

void RunHaloJob(void* jobData)
{
    DynamicGeometryJobData& job = *static_cast<DynamicGeometryJobData*>(jobData);
    const HaloJobBlock* block = static_cast<const HaloJobBlock*>(job.userData);
    HaloVertex* out = static_cast<HaloVertex*>(job.vertices);
    if (block == nullptr || out == nullptr)
        return; // the device had no memory for the chunk
    for (uint32_t i = 0; i < block->count; ++i)
    {
        const HaloEntry& halo = block->halos[i];
        const PackedColorRGBA color = GetHaloColor(halo.color, halo.viewPosition.z, halo.size, block->linear != 0);
        // Halo i writes only its own kHaloVertexCount vertices. closeBlock asked for block->count
        // times that many, so the last halo ends exactly at the end of the job's vertices.
        WriteHaloVertices(halo.viewPosition, halo.size, color, out + size_t(i) * kHaloVertexCount);
    }
}

HaloManager* GetHaloManager()
{
    return s_Manager;
}

void CreateHaloManager()
{
    // A repeated call keeps the existing manager and its entries but installs the hooks again.
    if (s_Manager == nullptr)
        s_Manager = EngineNew<HaloManager>(kMemDefault);
    LightEffectHooks& lights = GetLightEffectHooks();
    lights.addHalo = &AddHaloHook;
    lights.updateHalo = &UpdateHaloHook;
    lights.removeHalo = &RemoveHaloHook;
    SceneRenderLoopSteps& steps = GetSceneRenderLoopSteps();
    steps.hasHalos = &HasHalosStep;
    steps.renderHalos = &RenderHalosStep;
}

void DestroyHaloManager()
{
    LightEffectHooks& lights = GetLightEffectHooks();
    // Hooks are cleared only while the first of them is still this file's; a set installed by
    // another owner stays.
    if (lights.addHalo == &AddHaloHook)
    {
        lights.addHalo = nullptr;
        lights.updateHalo = nullptr;
        lights.removeHalo = nullptr;
    }
    SceneRenderLoopSteps& steps = GetSceneRenderLoopSteps();
    if (steps.hasHalos == &HasHalosStep)
    {
        steps.hasHalos = nullptr;
        steps.renderHalos = nullptr;
    }
    // The hooks are gone by now, so neither lights nor the scene loop can ask for the manager
    // through them while it is deleted.
    EngineDelete(s_Manager, kMemDefault);
    s_Manager = nullptr;
    // The next manager starts without a remembered material and asks for one at its first render.
    s_MaterialID = 0;
}
