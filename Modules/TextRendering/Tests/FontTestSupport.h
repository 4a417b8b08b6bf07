#pragma once
// Fixture of the font tests: a fresh object registry with the texture and font classes,
// the font engine started, a device that keeps every texture's texels so that glyph
// uploads can be read back, a settable frame clock and the font hooks recorded.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/SystemFontSource.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Objects/Behaviours/TestSupport/SettableFrameClock.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"

namespace TextRendering
{

// A null device whose 2D textures keep their bytes (one-byte formats only, which is what fonts use).
class TexelKeepingDevice : public GfxDeviceNull
{
public:
    struct Image
    {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> bytes;
    };
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, size_t size, int width, int height,
                         int format, int mipCount, uint32_t uploadFlags, int usageMode) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, size_t size, int mip, int x, int y, int width,
                                int height, int format) override;
    std::map<TextureID, Image> images;
    int subUploads = 0;
};

// The font tests' environment, for fixtures of any base: Begin in SetUp, End in TearDown.
class FontTestEnvironment
{
public:
    void Begin();
    void End();

    // A font with the test's texture, not yet awake.
    Font* NewFont(const char* name = "Test");
    // A dynamic font over a font file's bytes (empty path: no bytes), awake.
    Font* NewDynamicFont(const char* path, int32_t size, const char* name = "Test");
    Texture2D* NewTexture();
    // The texels of the font's texture as the device holds them.
    const TexelKeepingDevice::Image* TexelsOf(Font& font);

    // Calls of the managed rebuild notice and of the text mesh refresh since Begin.
    static int s_Rebuilds;
    static int s_Refreshes;
    // Set: the refresh caches this text again, as a text mesh would.
    static Font* s_RefreshFont;
    static std::vector<uint16_t> s_RefreshText;

protected:
    ObjectRegistryTestScope* m_Scope = nullptr;
    TexelKeepingDevice m_Device;
    SettableFrameClock m_Clock;
};

class FontTest : public ::testing::Test, public FontTestEnvironment
{
protected:
    void SetUp() override { Begin(); }
    void TearDown() override { End(); }
};

// The platform's fontconfig lookup and fallback families, as the shell installs them; counts the questions.
class PlatformLookupSource : public SystemFontSource
{
public:
    SystemFontInfo GetSystemFontInfo(const core::string& familyName, bool bold, bool italic) override;
    void GetPlatformFallbackFontNames(dynamic_array<core::string>& names) override;
    int queries = 0;
};
// True when the lookup can find the DejaVu fonts here.
bool HavePlatformDejaVu();

// The bytes of a file; empty when it cannot be read.
std::vector<char> ReadFileBytes(const char* path);
// The DejaVu fonts the build machine carries (fonts-dejavu-core); empty when missing.
const char* DejaVuPath(const char* file);
} // namespace TextRendering
