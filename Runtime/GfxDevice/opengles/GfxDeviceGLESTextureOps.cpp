// Texture operations of the GLES device beyond uploads: copies between
// textures, native textures made elsewhere, mips and debug names.
#include <algorithm>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/Texture/GraphicsFormat.h"
#include "Runtime/GfxDevice/opengles/GLTranslationGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"

namespace
{
// Resolves texture IDs to TextureGLES records and runs copies, mip generation and labelling on the
// GL names they hold. The three copy methods share one path: look up both records, let CheckCopy
// reject unusable pairs, then call CopyTextureImage with their own ranges. RegisterNativeTexture
// puts a GL texture made elsewhere under an ID, so the same lookups find it, and
// UnregisterNativeTexture removes only the record.
const int kObjectKindTexture = 7;

// ID 0 means no texture and gives null without a lookup. Callers must also expect null for an ID
// that has no record.
TextureGLES* FindTextureRecord(TextureID texture)
{
    return texture != 0 ? static_cast<TextureGLES*>(GetBackendTextureMap().Get(texture)) : nullptr;
}

// Both records with GL textures of one format group, or an error and false.
bool CheckCopy(GLWrapperGLES& gl, const TextureGLES* source, const TextureGLES* destination)
{
    // A record can exist before its GL texture does, so a name of 0 counts as missing too.
    if (source == nullptr || source->name == 0)
    {
        ErrorString("Graphics.CopyTexture could not find source GL texture object. Maybe it is a RenderTexture that "
                    "is not created yet?");
        return false;
    }
    if (destination == nullptr || destination->name == 0)
    {
        ErrorString("Graphics.CopyTexture could not find destination GL texture object. Maybe it is a RenderTexture "
                    "that is not created yet?");
        return false;
    }
    const uint32_t sourceBlock = GetGraphicsFormatBlockSize(GraphicsFormat(source->graphicsFormat));
    const uint32_t destinationBlock = GetGraphicsFormatBlockSize(GraphicsFormat(destination->graphicsFormat));
    // Formats needn't be equal, only their block sizes: two different formats with 4-byte blocks
    // pass, while a 4-byte and an 8-byte one are refused.
    if (sourceBlock != destinationBlock)
    {
        const GLTranslationGLES& formats = gl.GetTranslation();
        ErrorString(FormatString("Graphics.CopyTexture can only copy between same texture format groups (OpenGL "
                                 "internal formats: src=%i, blockSize=%i ; dst=%i, blockSize=%i)",
                                 int(formats.GetFormat(source->graphicsFormat).internalFormat), int(sourceBlock),
                                 int(formats.GetFormat(destination->graphicsFormat).internalFormat),
                                 int(destinationBlock))
                        .c_str());
        return false;
    }
    return true;
}
} // namespace

void GfxDeviceGLES::CopyTexture(TextureID source, TextureID destination)
{
    const TextureGLES* from = FindTextureRecord(source);
    const TextureGLES* to = FindTextureRecord(destination);
    if (!CheckCopy(m_GL, from, to))
        return;
    // A 3D destination takes the source's slices as depth, other targets take them as layers. A
    // source of depth 6 is copied as 1 layer of depth 6 into a volume, and as 6 layers of depth 1
    // otherwise.
    const bool intoVolume = to->target == GL_TEXTURE_3D;
    const int layers = intoVolume ? 1 : from->depth;
    const int depth = intoVolume ? from->depth : 1;
    // Mip count and size come from the source, and CheckCopy compares block sizes only, so the
    // caller has to pass a destination with room for all levels.
    m_GL.CopyTextureImage(from->name, from->target, 0, 0, 0, 0, 0, to->name, to->target, 0, 0, 0, 0, 0, layers,
                          from->mipCount, from->width, from->height, depth);
}

void GfxDeviceGLES::CopyTextureElement(TextureID source, int sourceElement, int sourceMip, TextureID destination,
                                       int destinationElement, int destinationMip, int, int)
{
    const TextureGLES* from = FindTextureRecord(source);
    const TextureGLES* to = FindTextureRecord(destination);
    if (!CheckCopy(m_GL, from, to))
        return;
    // Shifting a 32-bit int by a negative amount or by 32 and more is undefined, hence the clamp.
    // It serves the size alone; the copy gets sourceMip as passed in.
    const int shift = std::clamp(sourceMip, 0, 31);
    // Copies one layer of one level at that level's full size. For a 256x4 source at mip 3, the
    // width is 256 >> 3 = 32, and the height 4 >> 3 = 0 is raised to 1.
    m_GL.CopyTextureImage(from->name, from->target, sourceElement, sourceMip, 0, 0, 0, to->name, to->target,
                          destinationElement, destinationMip, 0, 0, 0, 1, 1, std::max(from->width >> shift, 1),
                          std::max(from->height >> shift, 1), 1);
}

void GfxDeviceGLES::CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int sourceX, int sourceY,
                                      int width, int height, TextureID destination, int destinationElement,
                                      int destinationMip, int destinationX, int destinationY, int, int)
{
    const TextureGLES* from = FindTextureRecord(source);
    const TextureGLES* to = FindTextureRecord(destination);
    if (!CheckCopy(m_GL, from, to))
        return;
    // The caller's rectangle is passed on without clamping, for a single layer and level.
    // Coordinates count in texels of the chosen mips, not of the top level.
    m_GL.CopyTextureImage(from->name, from->target, sourceElement, sourceMip, sourceX, sourceY, 0, to->name,
                          to->target, destinationElement, destinationMip, destinationX, destinationY, 0, 1, 1, width,
                          height, 1);
}

void GfxDeviceGLES::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, int dimension)
{
    if (texture == 0)
        return;
    TextureIdMap& map = GetBackendTextureMap();
    TextureGLES* record = FindTextureRecord(texture);
    // An ID that already has a record keeps it, and only the name and target are replaced. A new
    // record gets just these two as well; its size, format and mip count stay as the constructor
    // left them.
    if (record == nullptr)
    {
        record = new TextureGLES();
        map.Set(texture, record);
    }
    // The native value is the GL name itself in a pointer-sized integer, not an address.
    // GetNativeTexturePointer does the reverse.
    record->name = GLuint(nativeTexture);
    // The name has to be set first, since the target lookup takes it along with the dimension.
    record->target = m_GL.GetTextureTarget(dimension, record->name);
}

void GfxDeviceGLES::UnregisterNativeTexture(TextureID texture)
{
    // The GL texture belongs to whoever made it.
    TextureGLES* record = FindTextureRecord(texture);
    if (record == nullptr)
        return;
    // The ID leaves the map before the record is freed, so no later lookup can return a dangling
    // pointer.
    GetBackendTextureMap().Remove(texture);
    delete record;
}

void* GfxDeviceGLES::GetNativeTexturePointer(TextureID texture)
{
    const TextureGLES* record = FindTextureRecord(texture);
    // An unknown ID and a record whose name is still 0 both come back as null, so callers can't
    // tell them apart.
    return record != nullptr ? reinterpret_cast<void*>(uintptr_t(record->name)) : nullptr;
}

void GfxDeviceGLES::GenerateMips(RenderSurfaceHandle surface)
{
    // A null surface, a surface without a texture ID and a texture not yet created in GL all end
    // here without an error.
    const TextureGLES* record = surface != nullptr ? FindTextureRecord(surface->textureID) : nullptr;
    if (record != nullptr && record->name != 0)
        m_GL.GenerateMipmap(record->name, record->target);
}

void GfxDeviceGLES::SetTextureName(TextureID texture, const char* name)
{
    const TextureGLES* record = FindTextureRecord(texture);
    // Names only help debugging, so without label support the call is dropped silently.
    if (record != nullptr && GetGraphicsCapsGLES().hasDebugLabel)
        m_GL.SetObjectLabel(kObjectKindTexture, record->name, name);
}
