// The Metal textures behind render surfaces: main, MSAA resolve and stencil textures.
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/TextureMetal.h"
#include "Runtime/Graphics/Texture/MipMaps.h"
#include "StandIns/Metal/MTLDevice.h"

// Creates, labels and releases the textures of render surfaces. MakeSurfaceDescriptor turns a
// surface record into a Metal descriptor, and the two create methods build their textures from it.
// The surface record holds raw pointers only, while m_SurfaceTextures holds the owning references
// under the same surface, so both have to change together. SurfaceTextureRef leads from a raw
// pointer back to its owner when a pass or copy needs a reference.
enum
{
    kSurfaceFlagMipmapped = 1 << 1,
    kSurfaceFlagSRGB = 1 << 2,
    kSurfaceFlagRandomWrite = 1 << 4,
    kSurfaceFlagNoBackendTextures = 1 << 6,
};

// Looks the format up in one of two parallel tables. Format 0 gives 80, or 81 with sRGB; format 2
// gives 115 in both, as it has no separate sRGB entry. The result is 0 for an index out of range
// and for unused entries such as 1, which CreateColorRenderSurfacePlatform treats as failure.
uint32_t GetMetalRenderSurfacePixelFormat(int format, bool sRGB)
{
    static const uint16_t kLinear[28] = {80, 0,  115, 0,   40,  42, 41, 70, 90, 92, 110, 125, 105, 65,
                                         55, 25, 10,  123, 103, 53, 80, 0,  92, 60, 113, 30,  552, 554};
    static const uint16_t kSRGB[28] = {81, 0,  115, 0,   40,  42, 41, 71, 90, 92, 110, 125, 105, 65,
                                       55, 25, 11,  123, 103, 53, 81, 0,  92, 60, 113, 31,  553, 555};
    if (format < 0 || format >= 28)
        return 0;
    return sRGB ? kSRGB[format] : kLinear[format];
}

MTLTextureDescriptor GfxDeviceMetal::MakeSurfaceDescriptor(const RenderSurfaceMetal& s, MTLPixelFormat format) const
{
    // Metal has no 3D depth textures, so a depth surface with dimension 3 is made as a 2D one.
    const int dim = (!s.colorSurface && s.dim == 3) ? 2 : s.dim;
    const int samples = (s.backendFlags & 4u) ? 1 : s.samples;
    MTLTextureDescriptor d;
    d.pixelFormat = format;
    d.width = size_t(s.width);
    d.height = size_t(s.height);
    // Limits the count to 1 through 4: a request for 8 gives 4, and 0 gives 1.
    d.sampleCount = size_t(std::min(std::max(samples, 1), 4));
    switch (dim)
    {
    case 3:
        d.textureType = MTLTextureType3D;
        d.depth = size_t(std::max(s.depth, 1));
        break;
    case 4:
        d.textureType = MTLTextureTypeCube;
        break;
    case 5:
        d.textureType = MTLTextureType2DArray;
        d.arrayLength = size_t(std::max(s.depth, 1));
        break;
    default:
        d.textureType = d.sampleCount > 1 ? MTLTextureType2DMultisample : MTLTextureType2D;
        break;
    }
    // Depth counts towards the number of levels only for 3D textures; array layers do not shrink
    // from level to level.
    d.mipmapLevelCount =
        (s.flags & kSurfaceFlagMipmapped) ? size_t(CalculateMipMapCount(s.width, s.height, dim == 3 ? s.depth : 1)) : 1;
    d.usage = MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget |
              ((s.flags & kSurfaceFlagRandomWrite) ? MTLTextureUsageShaderWrite : 0u);
    if (s.flags & kSurfaceCreateMemoryless)
        d.storageMode = MTLStorageModeMemoryless;
    return d;
}

MTLRef<MTLTexture> GfxDeviceMetal::MakeResolveTexture(const MTLTextureDescriptor& descriptor)
{
    MTLTextureDescriptor d = descriptor;
    d.sampleCount = 1;
    d.textureType = MTLTextureType2D;
    // The resolved image has to outlive the pass, so it cannot share the memoryless storage of the
    // multisampled texture.
    if (d.storageMode == MTLStorageModeMemoryless)
        d.storageMode = MTLStorageModePrivate;
    return m_Device.newTextureWithDescriptor(d);
}

bool GfxDeviceMetal::CreateColorRenderSurfacePlatform(RenderSurfaceBase* base, int format)
{
    RenderSurfaceMetal* s = static_cast<RenderSurfaceMetal*>(base);
    // A surface that wants no backend textures counts as a success, with nothing created.
    if (!s || (s->flags & kSurfaceFlagNoBackendTextures))
        return true;
    // The limited count is written back, so that later readers such as SetRenderSurfaceName see
    // what was requested from Metal.
    s->samples = std::min(std::max(s->samples, 1), 4);
    const MTLPixelFormat pixelFormat =
        MTLPixelFormat(GetMetalRenderSurfacePixelFormat(format, (s->flags & kSurfaceFlagSRGB) != 0));
    std::vector<MTLRef<MTLTexture>>& owned = m_SurfaceTextures[base];
    const MTLTextureDescriptor d = MakeSurfaceDescriptor(*s, pixelFormat);
    MTLRef<MTLTexture> main = pixelFormat != 0 ? m_Device.newTextureWithDescriptor(d) : nullptr;
    if (!main)
        return false;
    // Replacing the list releases the textures held before, so the raw pointers in the record are
    // set anew right after it.
    owned = {main};
    s->texture = main.get();
    s->resolveTexture = nullptr;
    s->stencilTexture = nullptr;
    s->colorFormat = pixelFormat;
    // An ID of 0 means the surface cannot be sampled by ID and is not registered.
    if (s->textureID != 0)
    {
        RegisterMetalTexture(s->textureID, main);
        m_Textures.insert(s->textureID);
    }
    // Tests the descriptor rather than s->samples, because a backend flag can force a single
    // sample while the record still asks for more.
    if (d.sampleCount > 1)
    {
        MTLRef<MTLTexture> resolve = MakeResolveTexture(d);
        owned.push_back(resolve);
        s->resolveTexture = resolve.get();
        // Samplers and copies of the ID read the resolved image.
        if (s->textureID != 0)
            if (TextureMetal* record = FindMetalTexture(s->textureID))
                record->secondary = resolve;
    }
    return true;
}

bool GfxDeviceMetal::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* base, int depthFormat)
{
    RenderSurfaceMetal* s = static_cast<RenderSurfaceMetal*>(base);
    // Depth format 0 asks for no depth at all and also counts as success.
    if (!s || (s->flags & kSurfaceFlagNoBackendTextures) || depthFormat == 0)
        return true;
    s->samples = std::min(std::max(s->samples, 1), 4);
    const MTLTextureDescriptor d = MakeSurfaceDescriptor(*s, MTLPixelFormatDepth32Float);
    MTLRef<MTLTexture> main = m_Device.newTextureWithDescriptor(d);
    if (!main)
        return false;
    std::vector<MTLRef<MTLTexture>>& owned = m_SurfaceTextures[base];
    owned = {main};
    s->texture = main.get();
    s->resolveTexture = nullptr;
    s->stencilTexture = nullptr;
    s->depthFormat = MTLPixelFormatDepth32Float;
    s->stencilFormat = MTLPixelFormatInvalid;
    if (depthFormat == 2)
    {
        // Stencil starts from a copy of the depth descriptor, so size, type and sample count
        // agree, as attachments of one pass must.
        MTLTextureDescriptor stencil = d;
        stencil.pixelFormat = MTLPixelFormatStencil8;
        MTLRef<MTLTexture> texture = m_Device.newTextureWithDescriptor(stencil);
        owned.push_back(texture);
        s->stencilTexture = texture.get();
        s->stencilFormat = MTLPixelFormatStencil8;
    }
    return true;
}

// Finds the owning reference for a raw texture pointer of this surface. A texture not in the list,
// such as one set from outside, comes back as a reference with no owner, which does not keep it
// alive.
MTLRef<MTLTexture> GfxDeviceMetal::SurfaceTextureRef(const RenderSurfaceBase* surface, MTLTexture* texture) const
{
    const auto owned = m_SurfaceTextures.find(surface);
    if (owned != m_SurfaceTextures.end())
        for (const MTLRef<MTLTexture>& candidate : owned->second)
            if (candidate.get() == texture)
                return candidate;
    return MTLRef<MTLTexture>(MTLRef<MTLTexture>(), texture);
}

// Multisample resolves happen at the end of the pass (store actions) and discards
// through the load actions: neither call does anything of its own here.
void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) {}
void GfxDeviceMetal::DiscardContents(RenderSurfaceHandle&) {}

void GfxDeviceMetal::DestroyRenderSurfacePlatform(RenderSurfaceBase* base)
{
    RenderSurfaceMetal* s = static_cast<RenderSurfaceMetal*>(base);
    if (!s)
        return;
    // The record is freed next: the targets must not keep pointing at it.
    ForgetDestroyedTarget(base);
    // Runs after ForgetDestroyedTarget, whose closing pass may still need these textures. Erasing
    // the list entry at the end drops the device's own references.
    if (s->textureID != 0)
        DeleteTexture(s->textureID);
    s->texture = s->resolveTexture = s->stencilTexture = nullptr;
    m_SurfaceTextures.erase(base);
}

void GfxDeviceMetal::SetRenderSurfaceName(RenderSurfaceBase* base, const char* name)
{
    RenderSurfaceMetal* s = static_cast<RenderSurfaceMetal*>(base);
    if (!s || !name || !s->texture)
        return;
    // A surface named Shadow with 4 samples is labelled "Shadow MSAA", and its resolve texture
    // "Shadow MSAA resolved".
    const std::string label = std::string(name) + (s->samples >= 2 ? " MSAA" : "");
    s->texture->setLabel(label);
    if (s->resolveTexture)
        s->resolveTexture->setLabel(label + " resolved");
    if (s->stencilTexture)
        s->stencilTexture->setLabel(label);
}

void GfxDeviceMetal::SetTextureName(TextureID texture, const char* name)
{
    TextureMetal* record = FindMetalTexture(texture);
    if (!record || !record->texture || !name)
        return;
    // Only the ID is known here, so the sample count comes from the texture itself; the secondary
    // texture is the resolved image set at creation.
    const std::string label = std::string(name) + (record->texture->sampleCount() > 1 ? " MSAA" : "");
    record->texture->setLabel(label);
    if (record->secondary)
        record->secondary->setLabel(label + " resolved");
}

void GfxDeviceMetal::SetBufferName(GfxBuffer* buffer, const char* name)
{
    // The cast is unchecked, so the buffer must be one of this device's own.
    if (buffer && name)
        static_cast<BufferMetal*>(buffer)->SetLabel(name);
}

void GfxDeviceMetal::SetGpuProgramName(GpuProgram* program, const char* name)
{
    // Here the cast is checked: a program of another type, or null, is skipped without a label.
    if (GpuProgramMetal* metal = dynamic_cast<GpuProgramMetal*>(program); metal && name)
        metal->SetLabel(name);
}
