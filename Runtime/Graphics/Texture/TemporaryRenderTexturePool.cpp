// The temporary render-texture pool: requests resolved against the device and the current camera,
// reuse of free temporaries in release order, new ones named by the created counter, ageing out
// by clean-up ticks; and the stereo pair of temporaries.
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// sRGB, random write, the depth-surface option and no-resolve: the creation flags that make two
// temporaries different textures.
const uint32_t kComparedCreationFlags = 0x154;
const uint32_t kTemporaryHideFlags = 61;
const int32_t kTemporaryAwakeMode = 4;

bool TempIsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// Deferred creation and the shadow sampling mode are not compared, so temporaries differing only
// in those can replace each other.
bool SameTemporaryShape(const RenderTextureDesc& a, const RenderTextureDesc& b)
{
    return a.width == b.width && a.height == b.height && a.antiAliasing == b.antiAliasing &&
           a.volumeDepth == b.volumeDepth && a.colorFormat == b.colorFormat && a.depthFormat == b.depthFormat &&
           a.dimension == b.dimension && a.stereoUsage == b.stereoUsage && a.memoryless == b.memoryless &&
           (a.flags & kComparedCreationFlags) == (b.flags & kComparedCreationFlags);
}

// A record can outlive its object, so the ID is looked up again and a missing object is ignored.
void DestroyTemporary(int32_t instanceID)
{
    if (Object* object = Object::IDToPointer(instanceID))
        DestroyAndFreeObject(object);
}

// Gates only TryGetTemporaryRenderTexturePool; the pool object itself exists from its first use.
bool s_PoolCreated = false;
} // namespace

// Packs the arguments into a descriptor and leaves every check to GetTemporaryFromDescriptor. A
// request with both the cube and the array bit becomes a cube.
RenderTexture* TemporaryRenderTexturePool::GetTemporary(int width, int height, int depthFormat, int colorFormat,
                                                        uint32_t requestFlags, int volumeDepth, int colorSpace,
                                                        int antiAliasing, uint32_t memoryless)
{
    RenderTextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.antiAliasing = antiAliasing;
    desc.volumeDepth = volumeDepth;
    desc.colorFormat = colorFormat;
    desc.depthFormat = depthFormat;
    desc.memoryless = memoryless;
    desc.dimension = (requestFlags & kRequestCube) != 0      ? kRTDimensionCube
                     : (requestFlags & kRequest2DArray) != 0 ? kRTDimension2DArray
                                                             : kRTDimension2D;
    desc.shadowSamplingMode = 2;
    desc.stereoUsage = 0;
    uint32_t flags = RenderTextureDesc::kFlagGenerateMips | RenderTextureDesc::kFlagAllowProjectionFlip;
    // This only asks for sRGB; the descriptor path drops the flag again when the active colour
    // space or the format rules it out.
    if (colorSpace != 1)
        flags |= RenderTextureDesc::kFlagSRGB;
    if ((requestFlags & kRequestRandomWrite) != 0)
        flags |= RenderTextureDesc::kFlagRandomWrite;
    if ((requestFlags & kRequestDeferredCreation) != 0)
        flags |= RenderTextureDesc::kFlagDeferredCreation;
    if ((requestFlags & kRequestDepthSurfaceOption) != 0)
        flags |= RenderTextureDesc::kFlagDepthSurfaceOption;
    desc.flags = flags;
    return GetTemporaryFromDescriptor(desc);
}

// Settles flags and size first, then looks for a free match, and produces a texture only if there
// is none. The descriptor is taken by value because it is rewritten on the way, and the rewritten
// form is what gets compared and recorded.
RenderTexture* TemporaryRenderTexturePool::GetTemporaryFromDescriptor(RenderTextureDesc desc)
{
    GfxDevice* device = GetGfxDevicePointer();
    // The resolved format serves only the sRGB decision. The descriptor keeps the requested value,
    // so a default-format request matches only temporaries requested the same way.
    int resolvedFormat = desc.colorFormat;
    const int hdrFormat = device != nullptr ? device->GetDefaultHDRRenderTextureFormat() : 2;
    if (resolvedFormat == kRTFormatDefault)
        resolvedFormat = device != nullptr ? device->GetDefaultRenderTextureFormat() : 0;
    else if (resolvedFormat == kRTFormatDefaultHDR)
        resolvedFormat = hdrFormat;
    // The flag must be settled before the search because it takes part in the comparison.
    const bool keepSRGB = TextureHookActiveColorSpace() == 1 && (desc.flags & RenderTextureDesc::kFlagSRGB) != 0 &&
                          resolvedFormat != hdrFormat;
    if (!keepSRGB)
        desc.flags &= ~RenderTextureDesc::kFlagSRGB;

    const bool cube = desc.dimension == kRTDimensionCube;
    if (desc.width < 1 || desc.height < 1)
    {
        if (cube)
            return nullptr;
        int cameraWidth = 0;
        int cameraHeight = 0;
        const TextureHooks& hooks = GetTextureHooks();
        if (hooks.currentCameraPixelSize == nullptr || !hooks.currentCameraPixelSize(cameraWidth, cameraHeight))
            return nullptr;
        // Both sides are derived from the camera here. With a camera of 1920 by 1080, -2 by -2
        // gives 960 by 540 and 0 by 0 gives the full size.
        desc.width = desc.width < 0 ? cameraWidth / -desc.width : cameraWidth;
        desc.height = desc.height < 0 ? cameraHeight / -desc.height : cameraHeight;
    }
    // The integer division can reach zero, as with a 100-pixel camera divided by 200, so each side
    // is raised to at least 1.
    desc.width = std::max(desc.width, 1);
    desc.height = std::max(desc.height, 1);
    if (cube && (desc.width != desc.height || !TempIsPowerOfTwo(desc.width)))
        return nullptr;
    if (desc.antiAliasing < 1)
        return nullptr;

    RenderTexture* texture = nullptr;
    // The search starts at the oldest release. A matching record whose object no longer exists is
    // passed over and stays until it ages out.
    for (auto entry = m_Free.begin(); entry != m_Free.end(); ++entry)
    {
        if (!SameTemporaryShape(entry->desc, desc))
            continue;
        RenderTexture* candidate = dynamic_cast<RenderTexture*>(Object::IDToPointer(entry->instanceID));
        if (candidate == nullptr)
            continue;
        texture = candidate;
        // Erasing invalidates the iterator, so the loop has to end right here.
        m_Free.erase(entry);
        break;
    }
    const bool deferred = (desc.flags & RenderTextureDesc::kFlagDeferredCreation) != 0;
    if (texture != nullptr)
    {
        // A reused texture may still carry the previous user's sampling settings and deferral
        // choice, so both are set anew before it is handed out.
        texture->ResetSamplingForReuse();
        texture->SetDeferredCreation(deferred);
        if (deferred && texture->IsCreated())
            texture->DiscardContents(true, true);
        if (!GetTextureDeviceCaps().hasTextureOrigin)
            texture->SetTexelHeightPositive(true);
    }
    else
    {
        // Counting before the name is built makes the first one "TempBuffer 1 256x128" for a 256
        // by 128 request. The count goes up even when production fails.
        ++m_CreatedCount;
        texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetClassTypeRecord(),
                                                              RenderTexture::GetClassTypeRecord(), 0, kMemBaseObject,
                                                              kCreateObjectDefault));
        if (texture == nullptr)
            return nullptr;
        texture->SetDefaultValues();
        texture->SetHideFlags(kTemporaryHideFlags);
        char name[64];
        snprintf(name, sizeof(name), "TempBuffer %d %ix%i", m_CreatedCount, desc.width, desc.height);
        texture->SetName(name);
        texture->SetRenderTextureDesc(desc);
        texture->AwakeAfterLoad(kTemporaryAwakeMode);
        // A deferred request gets its texture without surfaces.
        if (!deferred)
            texture->CreateSurfaces();
    }
    // Release copies this descriptor into the free entry, so a camera-sized temporary can later
    // serve an explicit request for the same pixels.
    m_InUse[texture->GetInstanceID()] = desc;
    return texture;
}

// Moves the record from the in-use map to the end of the free list, stamped with the current tick.
// The texture stays alive for reuse until ReleaseUnused or DestroyAll takes it.
void TemporaryRenderTexturePool::Release(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    const int32_t instanceID = texture->GetInstanceID();
    const auto found = m_InUse.find(instanceID);
    if (found == m_InUse.end())
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer", instanceID);
        return;
    }
    FreeEntry entry;
    entry.releaseTick = m_CleanupTick;
    entry.instanceID = instanceID;
    entry.desc = found->second;
    m_Free.push_back(entry);
    // The descriptor has to be copied out before this, since erasing destroys the map node that
    // found points to.
    m_InUse.erase(found);
    texture->ReleaseSurfaceHints();
}

void TemporaryRenderTexturePool::ReleaseUnused(int maximumAge)
{
    // Wraps as a two's-complement counter would; a negative age below marks the wrap.
    m_CleanupTick = int32_t(uint32_t(m_CleanupTick) + 1u);
    for (auto entry = m_Free.begin(); entry != m_Free.end();)
    {
        const int32_t age = int32_t(uint32_t(m_CleanupTick) - uint32_t(entry->releaseTick));
        // With a maximum age of 2, a temporary released at tick 5 survives ticks 6 and 7 and is
        // destroyed at tick 8, when its age is 3.
        if (age > maximumAge || age < 0)
        {
            const int32_t instanceID = entry->instanceID;
            // The ID is saved first because erase frees the entry. Destroying afterwards means the
            // list no longer names the texture while it goes away.
            entry = m_Free.erase(entry);
            DestroyTemporary(instanceID);
        }
        else
            ++entry;
    }
}

void TemporaryRenderTexturePool::DestroyAll()
{
    std::map<int32_t, RenderTextureDesc> inUse;
    // Swapping into locals empties the pool before anything is destroyed, so a call back into the
    // pool during destruction cannot disturb these loops.
    inUse.swap(m_InUse);
    for (const auto& used : inUse)
        DestroyTemporary(used.first);
    std::list<FreeEntry> free;
    free.swap(m_Free);
    for (const FreeEntry& entry : free)
        DestroyTemporary(entry.instanceID);
}

// Textures still alive lose their pool record here, and releasing one later is reported as not
// being a temporary. Use DestroyAll first when they should go too. Names start again from 1.
void TemporaryRenderTexturePool::Clear()
{
    m_InUse.clear();
    m_Free.clear();
    m_CleanupTick = 0;
    m_CreatedCount = 0;
    m_StereoMode = 0;
}

TemporaryRenderTexturePool& GetTemporaryRenderTexturePool()
{
    // Constructed on the first call, so the pool can be used before Create.
    static TemporaryRenderTexturePool s_Pool;
    return s_Pool;
}

TemporaryRenderTexturePool* TryGetTemporaryRenderTexturePool()
{
    return s_PoolCreated ? &GetTemporaryRenderTexturePool() : nullptr;
}

void TemporaryRenderTexturePool::Create()
{
    // Drops whatever was recorded before start-up, so the tick and the name counter begin at zero.
    GetTemporaryRenderTexturePool().Clear();
    s_PoolCreated = true;
}

void TemporaryRenderTexturePool::Destroy()
{
    // Only the records go; temporaries still alive are not destroyed by this.
    GetTemporaryRenderTexturePool().Clear();
    s_PoolCreated = false;
}

StereoRenderTexture::~StereoRenderTexture()
{
    // The test keeps an unused or already released pair from logging the error in Release.
    if (m_Allocated)
        Release();
}

void StereoRenderTexture::Allocate(const RenderTextureDesc& desc)
{
    if (m_Allocated)
    {
        ErrorString("StereoRenderTexture already allocated.");
        return;
    }
    // Set before the pool is asked, so the pair counts as allocated even if the pool returns null.
    // IsNull tells the two cases apart, and Release is still needed before another Allocate.
    m_Allocated = true;
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    m_Eyes[0] = pool.GetTemporary(desc);
    // The left texture is already recorded as in use, so the same descriptor yields a second,
    // separate texture.
    m_Eyes[1] = desc.stereoUsage == 1 ? pool.GetTemporary(desc) : nullptr;
}

void StereoRenderTexture::Release()
{
    if (!m_Allocated)
    {
        ErrorString("Can't release a temp StereoRenderTexture that is not allocated.");
        return;
    }
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    // The left eye may be null after a failed request; the pool ignores null.
    pool.Release(m_Eyes[0]);
    if (m_Eyes[1] != nullptr)
        pool.Release(m_Eyes[1]);
    // Clearing both eyes and the flag allows a new Allocate and keeps the destructor from
    // releasing twice.
    m_Eyes[0] = m_Eyes[1] = nullptr;
    m_Allocated = false;
}
