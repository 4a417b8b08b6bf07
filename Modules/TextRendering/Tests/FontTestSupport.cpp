// The font tests' fixture: registry, classes, font engine, texel-keeping device, clock and hooks.
#include "Modules/TextRendering/Tests/FontTestSupport.h"
#include "Modules/TextRendering/TestSupport/FontEngineSetup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Modules/TextRendering/FontFaces.h"
#include "Modules/TextRendering/SystemFontSource.h"
#include "Platforms/iPhone/Fonts/SystemFontLookup.h"
#include "Platforms/iPhone/System/PlatformServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

namespace TextRendering
{

// Stands up and tears down the globals a font test runs against, and records what the font code
// does to them. Begin points the device and clock globals at the environment's own members and
// installs two hooks that count into the statics below; End takes it all down again. Texture
// uploads made through the device land in its image map, which TexelsOf reads back by the texture
// ID of a font's texture. The helpers at the end read font files from disk and pass system font
// questions to the platform lookup.
int FontTestEnvironment::s_Rebuilds = 0;
int FontTestEnvironment::s_Refreshes = 0;
Font* FontTestEnvironment::s_RefreshFont = nullptr;
std::vector<uint16_t> FontTestEnvironment::s_RefreshText;

void TexelKeepingDevice::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, size_t size, int width,
                                         int height, int format, int mipCount, uint32_t uploadFlags, int usageMode)
{
    GfxDeviceNull::UploadTexture2D(texture, dimension, data, size, width, height, format, mipCount, uploadFlags,
                                   usageMode);
    Image& image = images[texture];
    // A full upload replaces the entry, so texels from an earlier size do not survive it. The
    // bytes start at zero: null data leaves a blank image, and data shorter than width times
    // height leaves the rest blank.
    image.width = width;
    image.height = height;
    image.bytes.assign(size_t(width) * height, 0);
    if (data != nullptr)
        memcpy(image.bytes.data(), data, std::min(size, image.bytes.size()));
}

void TexelKeepingDevice::UploadTextureSubData2D(TextureID texture, const uint8_t* data, size_t size, int mip, int x,
                                                int y, int width, int height, int format)
{
    GfxDeviceNull::UploadTextureSubData2D(texture, data, size, mip, x, y, width, height, format);
    ++subUploads;
    // An unknown texture gets an empty 0 x 0 entry here, so a sub-upload before any full upload
    // fails the bounds checks below. A failed ASSERT returns from the function, which keeps the
    // copy from writing outside the image.
    Image& image = images[texture];
    ASSERT_GE(x, 0);
    ASSERT_GE(y, 0);
    ASSERT_LE(x + width, image.width);
    ASSERT_LE(y + height, image.height);
    ASSERT_GE(size, size_t(width) * height);
    // The source rows are tightly packed while the target rows are image.width apart. For a 4
    // texel wide glyph at x 10, y 2 in a 256 wide image, row 1 goes from data offset 4 to byte 3 *
    // 256 + 10 = 778.
    for (int row = 0; row < height; ++row)
        memcpy(image.bytes.data() + size_t(y + row) * image.width + x, data + size_t(row) * width, size_t(width));
}

namespace
{
void CountRebuild(Font&)
{
    ++FontTestEnvironment::s_Rebuilds;
}

void CountRefresh()
{
    // Counted before the text is cached again, so a refresh raised from inside CacheCharacters
    // would add its own count.
    ++FontTestEnvironment::s_Refreshes;
    if (FontTestEnvironment::s_RefreshFont != nullptr)
        FontTestEnvironment::s_RefreshFont->GetImpl().CacheCharacters(
            FontTestEnvironment::s_RefreshText.data(), int32_t(FontTestEnvironment::s_RefreshText.size()), 0, 0,
            nullptr, 0, 1.0f);
}
} // namespace

void FontTestEnvironment::Begin()
{
    ResetTextureDeviceCaps();
    ResetTextureGlobals();
    m_Scope = new ObjectRegistryTestScope();
    StartFontClassesAndEngine();
    ResetGfxHandleCounters();
    // Both device globals get the same object, so uploads reach m_Device.images whichever of the
    // two they go through.
    SetBackendGfxDevice(&m_Device);
    SetGfxDevice(&m_Device);
    SetFrameClock(&m_Clock);
    // The statics outlive a test, so they are cleared before the hooks go in; a leftover
    // s_RefreshFont would point to a font of the previous test.
    s_Rebuilds = 0;
    s_Refreshes = 0;
    s_RefreshFont = nullptr;
    s_RefreshText.clear();
    SetFontTextureRebuiltFunction(&CountRebuild);
    SetTextMeshRefreshFunction(&CountRefresh);
}

void FontTestEnvironment::End()
{
    // The hooks and the font source go first, so nothing torn down below can call back into the
    // test. The scope is deleted while the engine, clock and device are still set.
    SetFontTextureRebuiltFunction(nullptr);
    SetTextMeshRefreshFunction(nullptr);
    SetSystemFontSource(nullptr);
    delete m_Scope;
    m_Scope = nullptr;
    CleanupFontEngine();
    SetFrameClock(nullptr);
    SetGfxDevice(nullptr);
    SetBackendGfxDevice(nullptr);
    Texture::CleanupClass();
    ResetTextureDeviceCaps();
    ResetTextureGlobals();
}

Texture2D* FontTestEnvironment::NewTexture()
{
    return static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassTypeRecord(), Texture2D::GetClassTypeRecord(), 0,
                                                   kMemBaseObject, kCreateObjectDefault));
}

Font* FontTestEnvironment::NewFont(const char* name)
{
    Font* font = static_cast<Font*>(
        Object::Produce(Font::GetClassTypeRecord(), Font::GetClassTypeRecord(), 0, kMemFont, kCreateObjectDefault));
    font->SetDefaultValues();
    font->SetName(name);
    font->SetTexture(PPtr<Texture>(NewTexture()));
    return font;
}

Font* FontTestEnvironment::NewDynamicFont(const char* path, int32_t size, const char* name)
{
    Font* font = NewFont(name);
    FontImpl& impl = font->GetImpl();
    // The case, size, data and names must all be in place before AwakeAfterLoad, which is called
    // last. An unreadable path adds no bytes and raises no error here.
    impl.m_ConvertCase = kDynamicFontConvertCase;
    font->SetFontSize(size);
    if (path != nullptr && path[0] != 0)
    {
        const std::vector<char> bytes = ReadFileBytes(path);
        for (char c : bytes)
            impl.m_FontData.push_back(c);
    }
    impl.m_FontNames.push_back(core::string(name));
    font->AwakeAfterLoad(0);
    return font;
}

// Null when the ID does not resolve, when the object is no Texture2D, or when nothing was uploaded
// for it yet. The pointer leads into the device's map, so a later upload changes what it shows.
const TexelKeepingDevice::Image* FontTestEnvironment::TexelsOf(Font& font)
{
    Object* object = PPtrResolveInstanceID(font.GetTextureInstanceID());
    if (object == nullptr || !object->Is<Texture2D>())
        return nullptr;
    auto found = m_Device.images.find(static_cast<Texture2D*>(object)->GetTextureID());
    return found != m_Device.images.end() ? &found->second : nullptr;
}

std::vector<char> ReadFileBytes(const char* path)
{
    std::vector<char> bytes;
    FILE* file = fopen(path, "rb");
    if (file == nullptr)
        return bytes;
    char buffer[65536];
    size_t read;
    while ((read = fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + read);
    fclose(file);
    return bytes;
}

const char* DejaVuPath(const char* file)
{
    // The result points into this one string, so the next call overwrites it: use or copy it
    // first.
    static std::string path;
    path = std::string("/usr/share/fonts/truetype/dejavu/") + file;
    FILE* probe = fopen(path.c_str(), "rb");
    if (probe == nullptr)
        return "";
    fclose(probe);
    return path.c_str();
}

SystemFontInfo PlatformLookupSource::GetSystemFontInfo(const core::string& familyName, bool bold, bool italic)
{
    ++queries;
    // The leading :: picks the global struct, not the one of this namespace, hence the copy field
    // by field. Bold is passed as a flag, italic as a trait bit.
    const ::SystemFontInfo found = LookupSystemFont(familyName, bold, italic ? kFontTraitItalic : 0u);
    SystemFontInfo info;
    info.familyName = found.familyName;
    info.filePath = found.filePath;
    info.bold = found.bold;
    info.italic = found.italic;
    return info;
}

void PlatformLookupSource::GetPlatformFallbackFontNames(dynamic_array<core::string>& names)
{
    // The list ends with a null pointer; names are appended to whatever the caller's array holds.
    for (const char* const* name = ::GetFallbackFontNames(); *name != nullptr; ++name)
        names.push_back(core::string(*name));
}

bool HavePlatformDejaVu()
{
    return IsSystemFontLookupAvailable() && !LookupSystemFont("DejaVu Sans", false, 0).filePath.empty() &&
           DejaVuPath("DejaVuSerif.ttf")[0] != 0;
}
} // namespace TextRendering
