// The release side of the temporary render texture pool and the stereo pair of temporaries.
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"

RenderTexture* TemporaryRenderTexturePool::GetTemporary(const RenderTextureDesc& desc)
{
    const TextureHooks& hooks = GetTextureHooks();
    RenderTexture* texture =
        hooks.getTemporaryRenderTexture != nullptr ? hooks.getTemporaryRenderTexture(desc) : nullptr;
    if (texture != nullptr)
        MarkInUse(*texture, desc);
    return texture;
}

void TemporaryRenderTexturePool::MarkInUse(const RenderTexture& texture, const RenderTextureDesc& desc)
{
    m_InUse[texture.GetInstanceID()] = desc;
}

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
    entry.frame = m_Frame;
    entry.instanceID = instanceID;
    entry.desc = found->second;
    m_Free.push_front(entry);
    m_InUse.erase(found);
    texture->ReleaseSurfaceHints();
}

void TemporaryRenderTexturePool::Clear()
{
    m_InUse.clear();
    m_Free.clear();
    m_Frame = 0;
}

TemporaryRenderTexturePool& GetTemporaryRenderTexturePool()
{
    static TemporaryRenderTexturePool s_Pool;
    return s_Pool;
}

StereoRenderTexture::~StereoRenderTexture()
{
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
    m_Allocated = true;
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    m_Eyes[0] = pool.GetTemporary(desc);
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
    pool.Release(m_Eyes[0]);
    if (m_Eyes[1] != nullptr)
        pool.Release(m_Eyes[1]);
    m_Eyes[0] = m_Eyes[1] = nullptr;
    m_Allocated = false;
}
