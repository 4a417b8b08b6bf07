// Creating, aliasing and releasing the GL storage of render surfaces.
#include "Runtime/GfxDevice/opengles/RenderSurfaceStorageGLES.h"

#include <algorithm>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/Texture/GraphicsFormat.h"
#include "Runtime/Graphics/Texture/MipMaps.h"
#include "Runtime/GfxDevice/opengles/GLTranslationGLES.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"

namespace
{
// Turns a surface description into GL storage: both create calls normalise the surface, find or
// make its texture record, then allocate either a texture or renderbuffers. A surface with a
// texture ID and no renderbuffer takes the texture path; otherwise it gets a renderbuffer. Records
// live in the backend texture map under the surface's ID, while ownership of the GL objects is
// tracked by the shared userCount. Aliasing adds a user and gives the surface its own copy of
// another record; releasing drops a user, and only the last one deletes GL objects.
enum : uint32_t
{
    kSurfaceWantsMips = 1u << 1,
    kSurfaceShadowMap = 1u << 3,
};
const int kDimension2D = 2, kDimension3D = 3, kDimensionCube = 4;
const int kStencil8Format = 92;

// By render-texture format: the linear graphics format and the sRGB one (0: none).
const int kRenderTextureFormats[28][2] = {
    {8, 4},   {143, 0}, {48, 0},  {144, 0}, {53, 0}, {55, 0}, {54, 0}, {141, 0}, {56, 0},  {142, 0},
    {24, 0},  {52, 0},  {50, 0},  {46, 0},  {49, 0}, {45, 0}, {5, 0},  {44, 0},  {42, 0},  {41, 0},
    {66, 64}, {145, 0}, {60, 0},  {22, 0},  {32, 0}, {6, 2},  {83, 82}, {81, 80},
};

// The surface's texture record, made (with a GL texture name) when it has none;
// none for texture ID 0 or a surface drawn into a renderbuffer.
TextureGLES* SurfaceTextureRecord(GLWrapperGLES& gl, RenderSurfaceGLES& surface)
{
    if (surface.textureID == 0 || surface.renderbuffer != 0)
        return nullptr;
    TextureIdMap& map = GetBackendTextureMap();
    TextureGLES* record = static_cast<TextureGLES*>(map.Get(surface.textureID));
    if (record == nullptr)
    {
        record = new TextureGLES();
        map.Set(surface.textureID, record);
    }
    // A record may already exist with name 0, so the name is tested apart from the record; the
    // target is fixed together with the new name.
    if (record->name == 0)
    {
        record->target = GetGLTextureTarget(surface.dim);
        record->name = gl.GenTexture();
    }
    return record;
}

// Runs before any allocation, because AllocateStorage reads the format and sample count set here.
// The user count starts at 1 only when there is none, so setting up a surface again does not reset
// a shared count.
TextureGLES* SetUpSurface(GLWrapperGLES& gl, RenderSurfaceGLES& surface, int graphicsFormat)
{
    surface.format = graphicsFormat;
    if (surface.userCount == nullptr)
    {
        surface.userCount = EngineNew<int32_t>(kMemGfxDevice);
        *surface.userCount = 1;
    }
    // The inner max keeps the upper bound at 1 or more: with maxSamples 4, a request for 8 gives 4
    // and 0 gives 1; with maxSamples 0, every request gives 1.
    surface.samples = std::min(std::max(surface.samples, 1), std::max(GetGraphicsCapsGLES().maxSamples, 1));
    TextureGLES* record = SurfaceTextureRecord(gl, surface);
    if (record != nullptr)
        record->graphicsFormat = graphicsFormat;
    return record;
}

void AllocateStorage(GfxDevice& device, GLWrapperGLES& gl, RenderSurfaceGLES& surface, TextureGLES* record)
{
    GfxTextureBinding none;
    device.SetTextures(kShaderFragment, 1, &none);
    if (record != nullptr)
    {
        record->internalFormat = gl.GetTranslation().GetFormat(surface.format).internalFormat;
        const int depth = surface.dim == kDimension3D ? std::max(surface.depth, 1) : 1;
        // Depth takes part in the mip count only for 3D surfaces; without the mip flag there is
        // exactly one level.
        const int mips = (surface.flags & kSurfaceWantsMips)
                             ? CalculateMipMapCount(surface.width, surface.height, surface.dim == kDimension3D ? depth : 1)
                             : 1;
        gl.TextureStorage(record->name, record->target, surface.format, mips, surface.width, surface.height, depth);
        record->width = surface.width;
        record->height = surface.height;
        // A cube records its six faces as depth, although the storage call above was given 1.
        record->depth = surface.dim == kDimensionCube ? 6 : depth;
        record->mipCount = mips;
        if (surface.dim == kDimension2D)
        {
            const GLSamplerDesc sampler = {1, 1, 1, 1, 1, 0.0f, mips > 1, 1};
            gl.BindTextureOnActiveUnit(record->name, record->target);
            gl.TextureSampler(record->target, sampler, -1);
        }
        return;
    }
    // Reached only without a texture record. A renderbuffer that already exists is kept, not
    // resized.
    if (surface.renderbuffer == 0)
        surface.renderbuffer = gl.CreateRenderbuffer(surface.samples, surface.format, surface.width, surface.height);
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    const bool depthOrStencil =
        IsDepthGraphicsFormat(GraphicsFormat(surface.format)) || IsStencilGraphicsFormat(GraphicsFormat(surface.format));
    // Without packed depth-stencil support, a depth or stencil surface gets a second renderbuffer
    // for stencil, with the same size and sample count as the first so that both can be attached
    // together.
    if (surface.stencilRenderbuffer == 0 && !caps.hasBrokenDepthCubemap && !caps.hasPackedDepthStencil &&
        depthOrStencil)
        surface.stencilRenderbuffer =
            gl.CreateRenderbuffer(surface.samples, kStencil8Format, surface.width, surface.height);
}
} // namespace

// A zero in the sRGB column falls back to the linear format: format 0 gives 4 with sRGB and 8
// without, while format 1 gives 143 either way.
int RenderTextureGraphicsFormatGLES(int renderTextureFormat, bool sRGB)
{
    if (renderTextureFormat < 0 || renderTextureFormat >= 28)
        return -1;
    const int* row = kRenderTextureFormats[renderTextureFormat];
    return sRGB && row[1] != 0 ? row[1] : row[0];
}

int DepthGraphicsFormatGLES(int depthFormat)
{
    static const int formats[3] = {0, 87, 89};
    return depthFormat >= 0 && depthFormat < 3 ? formats[depthFormat] : -1;
}

void CreateColorSurfaceStorage(GfxDevice& device, GLWrapperGLES& gl, RenderSurfaceGLES& surface, int graphicsFormat)
{
    TextureGLES* record = SetUpSurface(gl, surface, graphicsFormat);
    if (HasStorage(&surface))
        AllocateStorage(device, gl, surface, record);
}

void CreateDepthSurfaceStorage(GfxDevice& device, GLWrapperGLES& gl, RenderSurfaceGLES& surface, int graphicsFormat)
{
    TextureGLES* record = SetUpSurface(gl, surface, graphicsFormat);
    if (HasStorage(&surface))
        AllocateStorage(device, gl, surface, record);
    // Depth comparison is a texture parameter, so it needs a named texture, and multisampled
    // textures do not take it. The sample count tested is the one already clamped by SetUpSurface.
    if (record != nullptr && record->name != 0 && (surface.flags & kSurfaceShadowMap) && surface.samples < 2)
    {
        gl.BindTextureOnActiveUnit(record->name, record->target);
        gl.gl.glTexParameteri(record->target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl.gl.glTexParameteri(record->target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
}

bool AliasRenderSurfaceTexture(RenderSurfaceGLES& surface, TextureID texture)
{
    TextureIdMap& map = GetBackendTextureMap();
    const TextureGLES* source = texture != 0 ? static_cast<const TextureGLES*>(map.Get(texture)) : nullptr;
    if (texture != 0 && source == nullptr)
    {
        ErrorString(FormatString("Cannot alias render surface texture: texture ID %d has no texture", int(texture)).c_str());
        return false;
    }
    // The surface must already hold the userCount pointer it shares; this only adds one to it. It
    // also happens when no new record is needed, so each successful call on a counted surface
    // needs its own release.
    if (surface.userCount != nullptr)
        __atomic_add_fetch(surface.userCount, 1, __ATOMIC_ACQ_REL);
    if (source == nullptr || surface.textureID == texture)
        return true;
    // The record replaced was a copy too (or the surface's own before it was
    // aliased): its memory goes, its GL texture stays with whoever still uses it.
    TextureGLES* previous = static_cast<TextureGLES*>(map.Get(surface.textureID));
    // The copy is a snapshot: it shares the GL name, but later changes to the source record do not
    // reach it.
    map.Set(surface.textureID, new TextureGLES(*source));
    delete previous;
    return true;
}

// With two users, the first release brings the count to 1 and drops only that surface's record;
// the second brings it to 0 and deletes the GL objects. The count pointer is cleared on both
// paths, so a repeated release of the same surface returns at once.
void ReleaseSurfaceStorage(GfxDevice& device, GLWrapperGLES& gl, RenderSurfaceGLES& surface)
{
    if (surface.userCount == nullptr)
        return;
    if (__atomic_sub_fetch(surface.userCount, 1, __ATOMIC_ACQ_REL) == 0)
    {
        EngineDelete(surface.userCount, kMemGfxDevice);
        surface.userCount = nullptr;
        if (surface.textureID != 0)
            device.DeleteTexture(surface.textureID);
        gl.DeleteRenderbuffer(surface.renderbuffer);
        gl.DeleteRenderbuffer(surface.stencilRenderbuffer);
        return;
    }
    surface.userCount = nullptr;
    if (surface.textureID == 0)
        return;
    TextureIdMap& map = GetBackendTextureMap();
    TextureGLES* copy = static_cast<TextureGLES*>(map.Get(surface.textureID));
    // Removed from the map before the delete, so the map never holds a dangling record; the GL
    // texture stays for the remaining users.
    map.Remove(surface.textureID);
    delete copy;
}
