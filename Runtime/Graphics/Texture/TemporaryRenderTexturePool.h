#pragma once
// Temporary render textures: the pool's record of the ones handed out and of the ones given back
// (with the frame they came back in), and the per-eye pair of temporaries cameras draw into. Making
// and reusing temporaries is the render-targets layer's side, reached through the texture hooks.
#include <cstdint>
#include <list>
#include <unordered_map>

#include "Runtime/Graphics/Texture/RenderTexture.h"

class TemporaryRenderTexturePool
{
public:
    struct FreeEntry
    {
        uint32_t frame = 0;
        int32_t instanceID = 0;
        RenderTextureDesc desc;
    };

    // A temporary for the descriptor from the render-targets layer, recorded as in use; null while
    // that layer is not installed.
    RenderTexture* GetTemporary(const RenderTextureDesc& desc);
    // For the render-targets layer: records a texture it handed out for the descriptor.
    void MarkInUse(const RenderTexture& texture, const RenderTextureDesc& desc);
    // Moves a texture handed out from the in-use record to the front of the free list; a texture that
    // was not handed out (or was given back already) is reported and left alone.
    void Release(RenderTexture* texture);

    bool IsInUse(int32_t instanceID) const { return m_InUse.count(instanceID) != 0; }
    size_t GetInUseCount() const { return m_InUse.size(); }
    // Most recently given back first.
    const std::list<FreeEntry>& GetFreeList() const { return m_Free; }
    size_t GetFreeCount() const { return m_Free.size(); }
    void SetFrame(uint32_t frame) { m_Frame = frame; }
    uint32_t GetFrame() const { return m_Frame; }
    void Clear();

private:
    std::unordered_map<int32_t, RenderTextureDesc> m_InUse;
    std::list<FreeEntry> m_Free;
    uint32_t m_Frame = 0;
};

TemporaryRenderTexturePool& GetTemporaryRenderTexturePool();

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
