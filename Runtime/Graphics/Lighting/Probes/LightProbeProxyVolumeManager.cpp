// The proxy volumes' per-frame refresh.
#include "Runtime/Graphics/Lighting/Probes/LightProbeProxyVolumeManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Math/AABBUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Lighting/Lightmaps/LightmapSettings.h"
#include "Runtime/Graphics/Lighting/Probes/LightProbeContext.h"
#include "Runtime/Graphics/Lighting/Probes/LightProbes.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettings.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Transforms/Transform.h"

namespace
{
// Owned here: InitializeLightProbeProxyVolumeManager creates it,
// CleanupLightProbeProxyVolumeManager deletes it. It is null outside that span, so code that uses
// it tests it first.
LightProbeProxyVolumeManager* s_Manager = nullptr;
LightProbeProxyVolumeHooks s_Hooks;

// One job takes one run of this many cells: a 4 x 4 x 4 grid is one job, the largest grid, 32 x 32
// x 32, is 512.
const int32_t kProxyVolumeCellsPerJob = 64;

// Called when light probes change. It only sets flags; the refill waits for the next Update, so
// several changes in a frame cost one refresh.
void MarkManagerVolumesDirty()
{
    if (s_Manager != nullptr)
        s_Manager->MarkAutomaticVolumesDirty();
}

// The device types whose shaders sample the volumes, with 3D textures (OpenGL ES 3 and up) and the tier's
// switch; the packing flag is compute support.
bool IsProxyVolumeSupported(bool& packing)
{
    packing = false;
    // An installed hook replaces the whole test: device, capabilities and tier are then not looked
    // at here.
    if (s_Hooks.isSupported != nullptr)
        return s_Hooks.isSupported(packing);
    if (!IsGfxDevicePresent())
        return false;
    const int renderer = GetGfxDevice().GetRenderer();
    static const int kRenderers[] = {2, 18, 17, 14, 13, 21, 16};
    if (std::find(std::begin(kRenderers), std::end(kRenderers), renderer) == std::end(kRenderers))
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    packing = (caps.shaderCaps & kShaderCapsCompute) != 0;
    const bool instancing = (caps.shaderCaps & kShaderCapsInstancing) != 0;
    // Compute or instancing is enough for support, but packing follows compute alone, so a device
    // with only instancing gets the other texel order.
    if (!(caps.glesLevel == 0 || caps.glesLevel >= 2) || !(packing || instancing))
        return false;
    const GraphicsSettings* settings = TryGetGraphicsSettings();
    const int tier = std::clamp(int(caps.activeTier), 0, int(GraphicsSettings::kTierCount) - 1);
    return settings != nullptr && settings->m_TierSettings[tier].enableLPPV;
}

// Takes the space of volume.bounds to world space. In custom mode it reads boxOrigin, which
// ComputeBounds may just have written, so ComputeBounds has to run first.
Matrix4x4f VolumeToWorld(const LightProbeProxyVolume& volume)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    // World-mode bounds are already in world space; the transform would place them a second time.
    if (volume.boundingBoxMode == kProxyVolumeBoundsAutomaticWorld)
        return matrix;
    if (Transform* transform = volume.transform)
        matrix = transform->GetLocalToWorldMatrix();
    if (volume.boundingBoxMode == kProxyVolumeBoundsCustom)
    {
        // Custom bounds are centred on zero, so the origin is added here, as the right-hand
        // factor: the offset applies in the transform's local space, before its rotation and
        // scale.
        Matrix4x4f origin = Matrix4x4f::identity;
        origin.SetTranslate(volume.boxOrigin);
        matrix = matrix * origin;
    }
    return matrix;
}

// Sets volume.bounds in the space VolumeToWorld starts from. Without a transform, a hook or
// renderers, the automatic modes fall back on a box one unit wide, around the transform's position
// in world mode and around zero in local mode.
void ComputeBounds(LightProbeProxyVolume& volume)
{
    Transform* transform = volume.transform;
    AABB found;
    const bool world = volume.boundingBoxMode == kProxyVolumeBoundsAutomaticWorld;
    const bool any =
        transform != nullptr && s_Hooks.hierarchyBounds != nullptr && s_Hooks.hierarchyBounds(*transform, world, found);
    if (world)
    {
        const Vector3f centre = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
        volume.bounds = any ? found : AABB(centre, Vector3f(0.5f, 0.5f, 0.5f));
        return;
    }
    const AABB unit(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f));
    if (volume.boundingBoxMode == kProxyVolumeBoundsCustom)
    {
        const Vector3f& size = volume.boxSize;
        // Infinity on all three axes marks a box not fitted yet. The fitted size and origin are
        // written back, so once a finite size is stored, later changes in the hierarchy no longer
        // move the box.
        if (std::isinf(size.x) && std::isinf(size.y) && std::isinf(size.z))
        {
            const AABB box = any ? found : unit;
            volume.boxSize = box.m_Extent * 2.0f;
            volume.boxOrigin = box.m_Center;
        }
        volume.bounds = AABB(Vector3f::zero, volume.boxSize * 0.5f);
        return;
    }
    volume.bounds = any ? found : unit;
}

// The box whose cell centres meet the faces unless the texels are centred.
AABB SamplingBox(const LightProbeProxyVolume& volume)
{
    AABB box = volume.bounds;
    if (volume.texelCentred)
        return box;
    for (int axis = 0; axis < 3; ++axis)
    {
        // Reads the stored resolution, so UpdateVolume copies the new one into the volume before
        // it asks for this box.
        const int32_t n = volume.resolution[axis];
        // With extent 2 and 4 cells the extent becomes 2 * 4 / 3 = 2.667 and a cell is 1.333 wide,
        // so the first centre is at -2.667 + 0.667 = -2, the old face. A single cell is left
        // alone: n - 1 would be zero.
        if (n > 1)
            box.m_Extent[axis] *= float(n) / float(n - 1);
    }
    return box;
}

// What the jobs of one refresh share. They write only through texels, each to its own cells, and
// the struct must outlive the fence.
struct ProxyVolumeFill
{
    const LightProbeContext* context;
    Matrix4x4f cellToWorld;
    Vector3f minimum;
    Vector3f cellSize;
    int32_t resolution[3];
    int32_t cellCount;
    bool packing;
    Vector4f* texels;
};

void FillProxyVolumeCells(void* userData, unsigned job)
{
    const ProxyVolumeFill& fill = *static_cast<const ProxyVolumeFill*>(userData);
    const int32_t first = int32_t(job) * kProxyVolumeCellsPerJob;
    const int32_t end = std::min(first + kProxyVolumeCellsPerJob, fill.cellCount);
    const int32_t nx = fill.resolution[0], ny = fill.resolution[1];
    // Handed from cell to cell, so each search can start where the previous, nearby cell ended. It
    // is local to the job, so jobs running at once do not disturb each other.
    int32_t hint = -1;
    for (int32_t cell = first; cell < end; ++cell)
    {
        // x runs fastest, then y, then z: in a 4 x 4 x 4 grid cell 21 is x = 1, y = 1, z = 1.
        const int32_t x = cell % nx, y = (cell / nx) % ny, z = cell / (nx * ny);
        const Vector3f local(fill.minimum.x + (float(x) + 0.5f) * fill.cellSize.x,
                             fill.minimum.y + (float(y) + 0.5f) * fill.cellSize.y,
                             fill.minimum.z + (float(z) + 0.5f) * fill.cellSize.z);
        SphericalHarmonicsL2 sh;
        float occlusion[4];
        fill.context->Interpolate(fill.cellToWorld.MultiplyPoint3(local), hint, sh, occlusion);
        Vector4f texels[4];
        PackProxyVolumeCell(sh.sh, occlusion, fill.packing, texels);
        // A cell's four texels lie nx apart in a row of 4 * nx, like four grids side by side. For
        // cell 21 of a 4 x 4 x 4 grid the row starts at (1 * 4 + 1) * 16 = 80 and the texels are
        // 81, 85, 89 and 93.
        const size_t row = (size_t(z) * size_t(ny) + size_t(y)) * size_t(4 * nx);
        for (int k = 0; k < 4; ++k)
            fill.texels[row + size_t(x + k * nx)] = texels[k];
    }
}
} // namespace

LightProbeProxyVolumeHooks& GetLightProbeProxyVolumeHooks()
{
    return s_Hooks;
}

int32_t CalculateProxyVolumeAxisResolution(float size, float density)
{
    density = std::clamp(density, 0.01f, 1.0f);
    // The added 0.5 makes the later truncation round to the nearest whole number. A negative or
    // NaN result fails the test below, counts as 0 and ends as one cell.
    const double scaled = double(size) * double(density) + 0.5;
    // Sizes come from scene data: keep the count inside what the comparison below can hold.
    const int64_t n = scaled > 0.0 ? int64_t(std::min(scaled, 1e9)) : 0;
    int64_t u = 1;
    while (u < n)
        u *= 2;
    // u is the first power of two not below n. For n = 5 it is 8, and 5 - 4 = 1 is less than 8 - 5
    // = 3, so the axis is 4; 6 is a tie, which goes up to 8.
    int64_t axis = n - u / 2 < u - n ? u / 2 : u;
    if (axis < 2)
        axis = 1;
    return int32_t(std::min<int64_t>(axis, kMaxProxyVolumeResolution));
}

int32_t ClampProxyVolumeAxisResolution(int32_t value)
{
    // As unsigned, a negative value is very large, so -1 gives 32 and not 1.
    const uint32_t v = uint32_t(value);
    if (v < 2u)
        return 1;
    return v > uint32_t(kMaxProxyVolumeResolution) ? kMaxProxyVolumeResolution : int32_t(v);
}

// Of a channel's nine coefficients only c[0] to c[3] and c[6] are used. Packing puts l0 last,
// otherwise it is first, and the occlusion texel is rotated the same way, so whoever reads the
// texels must know the flag.
void PackProxyVolumeCell(const float sh[27], const float occlusion[4], bool packing, Vector4f texels[4])
{
    for (int channel = 0; channel < 3; ++channel)
    {
        const float* c = sh + channel * 9;
        const float l0 = c[0] - c[6];
        texels[channel] = packing ? Vector4f(c[3], c[1], c[2], l0) : Vector4f(l0, c[3], c[1], c[2]);
    }
    texels[3] = packing ? Vector4f(occlusion[0], occlusion[1], occlusion[2], occlusion[3])
                        : Vector4f(occlusion[3], occlusion[0], occlusion[1], occlusion[2]);
}

// The list keeps the address, not a copy, so a volume must be removed before it is destroyed.
// Adding it twice has no effect.
void LightProbeProxyVolumeManager::AddVolume(LightProbeProxyVolume& volume)
{
    if (std::find(m_Volumes.begin(), m_Volumes.end(), &volume) == m_Volumes.end())
        m_Volumes.push_back(&volume);
}

// Volumes behind the removed one keep their old index until the next Update numbers the list
// again.
void LightProbeProxyVolumeManager::RemoveVolume(LightProbeProxyVolume& volume)
{
    auto found = std::find(m_Volumes.begin(), m_Volumes.end(), &volume);
    if (found != m_Volumes.end())
        m_Volumes.erase(found);
}

void LightProbeProxyVolumeManager::MarkAutomaticVolumesDirty()
{
    for (LightProbeProxyVolume* volume : m_Volumes)
        if (volume->refreshMode == kProxyVolumeRefreshAutomatic)
            volume->dirty = 1;
}

void LightProbeProxyVolumeManager::Update(const LightProbeContext& context, bool lightProbesPresent)
{
    if (m_Volumes.empty())
        return;
    bool packing = false;
    // Set before the loop because UpdateVolume reads it. Without probes the volumes count as
    // unsupported: bounds and resolution still update, but no cells are filled.
    m_Supported = IsProxyVolumeSupported(packing) && lightProbesPresent;
    m_RenderData.clear();
    for (size_t i = 0; i < m_Volumes.size(); ++i)
    {
        LightProbeProxyVolume& volume = *m_Volumes[i];
        volume.index = uint16_t(i);
        UpdateVolume(volume, context, packing);
        LightProbeProxyVolumeRenderData data;
        // Cells of an earlier refresh count too, so a volume that is not due this frame still gets
        // a filled record.
        if (!volume.coefficients.empty())
        {
            data.samplingBox = SamplingBox(volume);
            data.worldSpace = volume.boundingBoxMode == kProxyVolumeBoundsAutomaticLocal ||
                              volume.boundingBoxMode == kProxyVolumeBoundsCustom;
            VolumeToWorld(volume).Invert(data.worldToVolume);
            data.filled = true;
        }
        else
        {
            const float inf = std::numeric_limits<float>::infinity();
            data.samplingBox = AABB(Vector3f::zero, Vector3f(inf, inf, inf));
        }
        m_RenderData.push_back(data);
    }
}

namespace
{
const int32_t kProxyVolumeTextureFormat = 6; // four floats a texel
const uint32_t kProxyVolumeTextureHideFlags = 61;

// The volume's two textures match its grid: one of another size goes, a missing one is made.
void PrepareVolumeTextures(LightProbeProxyVolume& volume)
{
    const int width = 4 * volume.resolution[0], height = volume.resolution[1], depth = volume.resolution[2];
    for (PPtr<Texture3D>& slot : volume.textures)
    {
        Texture3D* texture = slot;
        if (texture != nullptr &&
            (texture->GetDataWidth() != width || texture->GetDataHeight() != height || texture->GetDepth() != depth))
        {
            DestroyObjectImmediate(texture, false);
            texture = nullptr;
        }
        if (texture == nullptr)
        {
            texture = static_cast<Texture3D*>(Object::Produce(Texture3D::GetClassTypeRecord(),
                                                              Texture3D::GetClassTypeRecord(), 0, kMemBaseObject,
                                                              kCreateObjectDefault));
            if (texture == nullptr)
                continue;
            texture->SetName("LPPV_SHCoefficients");
            texture->SetHideFlags(kProxyVolumeTextureHideFlags);
            if (!texture->InitTexture(width, height, depth, kProxyVolumeTextureFormat, false))
            {
                // A failed texture leaves its slot null, and the next refresh tries again.
                DestroyObjectImmediate(texture, false);
                texture = nullptr;
            }
            else
            {
                GLTextureSettings& settings = texture->GetSettingsForWrite();
                settings.m_FilterMode = 1;
                settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
                texture->ApplySamplerSettings();
            }
        }
        slot = texture;
    }
}

// The filled cells into the texture that is not current, which becomes current.
void StoreVolumeCoefficients(LightProbeProxyVolume& volume)
{
    // The two slots take turns, so the current texture is not written to; the index changes only
    // once the new data is applied.
    const int32_t next = 1 - volume.currentTexture;
    Texture3D* texture = volume.textures[next];
    if (texture == nullptr || texture->GetData() == nullptr)
        return;
    const size_t bytes = std::min(size_t(texture->GetDataSize()), volume.coefficients.size() * sizeof(Vector4f));
    memcpy(texture->GetData(), volume.coefficients.data(), bytes);
    texture->Apply(false);
    volume.currentTexture = next;
}
} // namespace

void LightProbeProxyVolumeManager::UpdateVolume(LightProbeProxyVolume& volume, const LightProbeContext& context,
                                                bool packing)
{
    const bool automaticRefresh = volume.refreshMode == kProxyVolumeRefreshAutomatic;
    ComputeBounds(volume);

    const Matrix4x4f toWorld = VolumeToWorld(volume);
    const AABB world = TransformAABB(volume.bounds, toWorld);
    const float box[6] = {world.m_Center.x, world.m_Center.y, world.m_Center.z,
                          world.m_Extent.x, world.m_Extent.y, world.m_Extent.z};
    // worldBounds still holds the box of the previous call, so the copy has to follow this
    // comparison. The comparison is exact: the slightest move makes an automatic volume dirty.
    if (automaticRefresh && !std::equal(box, box + 6, volume.worldBounds))
        volume.dirty = 1;
    std::copy(box, box + 6, volume.worldBounds);

    int32_t resolution[3];
    Vector3f scale(1.0f, 1.0f, 1.0f);
    Transform* transform = volume.transform;
    // World-mode bounds already include the scale; bounds in the other modes are local and need it
    // to give a world size.
    if (transform != nullptr && volume.boundingBoxMode != kProxyVolumeBoundsAutomaticWorld)
        scale = transform->GetWorldScaleLossy();
    for (int axis = 0; axis < 3; ++axis)
    {
        // The absolute value is for mirrored transforms, whose scale is negative. A local extent
        // of 1 under scale 4 gives 1 * 2 * 4 = 8, which at density 1 means 8 cells.
        if (volume.resolutionMode != 0)
            resolution[axis] = ClampProxyVolumeAxisResolution(volume.customResolution[axis]);
        else
            resolution[axis] = CalculateProxyVolumeAxisResolution(
                std::fabs(volume.bounds.m_Extent[axis] * 2.0f * scale[axis]), volume.density);
    }
    if (automaticRefresh && !std::equal(resolution, resolution + 3, volume.resolution))
        volume.dirty = 1;
    std::copy(resolution, resolution + 3, volume.resolution);

    // While unsupported, dirty stays set, so the refill happens once support is there.
    if (!m_Supported || (volume.refreshMode != kProxyVolumeRefreshEveryFrame && volume.dirty == 0))
        return;
    PrepareVolumeTextures(volume);

    ProxyVolumeFill fill;
    fill.context = &context;
    fill.cellToWorld = toWorld;
    const AABB sampling = SamplingBox(volume);
    fill.minimum = sampling.GetMin();
    for (int axis = 0; axis < 3; ++axis)
    {
        fill.resolution[axis] = resolution[axis];
        fill.cellSize[axis] = sampling.m_Extent[axis] * 2.0f / float(resolution[axis]);
    }
    fill.cellCount = resolution[0] * resolution[1] * resolution[2];
    fill.packing = packing;
    // Resized before data() is taken, as growing can move the storage.
    volume.coefficients.resize(size_t(fill.cellCount) * 4);
    fill.texels = volume.coefficients.data();
    JobFence fence;
    ScheduleJobForEach(fence, &FillProxyVolumeCells, &fill,
                       (fill.cellCount + kProxyVolumeCellsPerJob - 1) / kProxyVolumeCellsPerJob);
    // The jobs read fill from this stack frame, and the coefficients are used next, so the
    // function cannot go on before they end.
    WaitForJobFence(fence);
    StoreVolumeCoefficients(volume);
    volume.dirty = 0;
}

void InitializeLightProbeProxyVolumeManager()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = new LightProbeProxyVolumeManager();
    GetGlobalCallbackRegistry().lightProbesChanged.Register(&MarkManagerVolumesDirty);
}

void CleanupLightProbeProxyVolumeManager()
{
    if (s_Manager == nullptr)
        return;
    // Unregistered before the delete, so no callback arrives for a manager that is gone.
    GetGlobalCallbackRegistry().lightProbesChanged.Unregister(&MarkManagerVolumesDirty);
    delete s_Manager;
    s_Manager = nullptr;
}

LightProbeProxyVolumeManager* GetLightProbeProxyVolumeManager()
{
    return s_Manager;
}

void UpdateLightProbeProxyVolumes()
{
    if (s_Manager == nullptr || s_Manager->GetVolumeCount() == 0)
        return;
    const LightmapSettings* settings = GetLightmapSettings();
    const LightProbes* probes = settings != nullptr ? settings->GetLightProbes() : nullptr;
    const RenderSettings* render = GetRenderSettings();
    SphericalHarmonicsL2 ambient;
    ambient.SetZero();
    if (render != nullptr)
        ambient = render->m_AmbientProbeInUse;
    LightProbeContext context;
    context.Init(probes, ambient);
    // Update waits for its jobs, so the local context outlives their use of it.
    s_Manager->Update(context, probes != nullptr && probes->HasProbes());
}
