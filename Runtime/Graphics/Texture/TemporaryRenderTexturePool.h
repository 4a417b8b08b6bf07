#pragma once
// Temporary render textures: handed out for a description (a free one that matches, else a new
// one), recorded while in use, kept in release order once given back and destroyed when no request
// took them for a number of clean-up ticks; and the per-eye pair of temporaries cameras draw into.
#include <cstdint>
#include <list>
#include <map>

#include "Runtime/Graphics/Texture/RenderTexture.h"

class TemporaryRenderTexturePool
{
public:
    enum : uint32_t
    {
        kRequestCube = 1u << 0,
        kRequestDeferredCreation = 1u << 1,
        kRequestDepthSurfaceOption = 1u << 2,
        kRequestRandomWrite = 1u << 4,
        kRequest2DArray = 1u << 5,
    };
    struct FreeEntry
    {
        int32_t releaseTick = 0;
        int32_t instanceID = 0;
        RenderTextureDesc desc;
    };

    // A non-positive width or height takes the current camera's pixel size (-n: divided by n);
    // colourSpace 1 is linear. Null when the request cannot be served.
    RenderTexture* GetTemporary(int width, int height, int depthFormat, int colorFormat, uint32_t requestFlags,
                                int volumeDepth, int colorSpace, int antiAliasing, uint32_t memoryless);
    RenderTexture* GetTemporary(int width, int height, int depthFormat, int colorFormat, uint32_t requestFlags,
                                int colorSpace, int antiAliasing, uint32_t memoryless)
    {
        return GetTemporary(width, height, depthFormat, colorFormat, requestFlags, 1, colorSpace, antiAliasing,
                            memoryless);
    }
    RenderTexture* GetTemporaryFromDescriptor(RenderTextureDesc desc);
    RenderTexture* GetTemporary(const RenderTextureDesc& desc) { return GetTemporaryFromDescriptor(desc); }
    // Hands a temporary back to the end of the free list; one the pool did not hand out (or that was
    // given back already) is reported and the pool stays as it was.
    void Release(RenderTexture* texture);
    // Records a texture made elsewhere as handed out for the descriptor (tests of the pool's users).
    void MarkInUse(const RenderTexture& texture, const RenderTextureDesc& desc)
    {
        m_InUse[texture.GetInstanceID()] = desc;
    }
    // Advances the tick and destroys free temporaries older than the age.
    void ReleaseUnused(int maximumAge);
    // Destroys every temporary, in use or free.
    void DestroyAll();

    bool IsInUse(int32_t instanceID) const { return m_InUse.count(instanceID) != 0; }
    size_t GetInUseCount() const { return m_InUse.size(); }
    // Oldest release first.
    const std::list<FreeEntry>& GetFreeList() const { return m_Free; }
    size_t GetFreeCount() const { return m_Free.size(); }
    int32_t GetCleanupTick() const { return m_CleanupTick; }
    void SetCleanupTick(int32_t tick) { m_CleanupTick = tick; }
    int32_t GetCreatedCount() const { return m_CreatedCount; }
    int32_t GetStereoMode() const { return m_StereoMode; }
    void SetStereoMode(int32_t mode) { m_StereoMode = mode; }
    // Forgets every record without touching textures (shutdown, tests).
    void Clear();

    // Engine start and shutdown of the one pool.
    static void Create();
    static void Destroy();

private:
    std::map<int32_t, RenderTextureDesc> m_InUse;
    std::list<FreeEntry> m_Free;
    int32_t m_CleanupTick = 0;
    int32_t m_CreatedCount = 0;
    int32_t m_StereoMode = 0;
};

// The one pool; it stays usable between Destroy and the next Create, only empty.
TemporaryRenderTexturePool& GetTemporaryRenderTexturePool();
// Null before Create and after Destroy.
TemporaryRenderTexturePool* TryGetTemporaryRenderTexturePool();

// A temporary per eye: the right one only for a descriptor with stereo usage 1.
class StereoRenderTexture
{
public:
    StereoRenderTexture() = default;
    ~StereoRenderTexture();
    StereoRenderTexture(const StereoRenderTexture&) = delete;
    StereoRenderTexture& operator=(const StereoRenderTexture&) = delete;

    void Allocate(const RenderTextureDesc& desc);
    void Release();
    bool IsNull() const { return m_Eyes[0] == nullptr; }
    bool IsAllocated() const { return m_Allocated; }
    // Without a right eye both eyes see the left one.
    RenderTexture* GetEye(int eye) const { return m_Eyes[1] != nullptr ? m_Eyes[eye != 0 ? 1 : 0] : m_Eyes[0]; }

private:
    RenderTexture* m_Eyes[2] = {nullptr, nullptr};
    bool m_Allocated = false;
};
