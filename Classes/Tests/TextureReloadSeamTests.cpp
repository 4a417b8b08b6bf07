// The player's seam lets textures that gave their pixels away after upload read them again from
// the file they were loaded from: a new quality level's texture limit reaches them too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/PlayerRuntimeSeams.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/TestSupport/TextureTestSupport.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"

namespace
{
class WidthRecordingDevice : public GfxDeviceNull
{
public:
    void UploadTexture2D(TextureID, int, const uint8_t*, size_t, int width, int, int, int, uint32_t, int) override
    {
        uploadedWidths.push_back(width);
    }
    std::vector<int> uploadedWidths;
};

class TextureReloadSeamTest : public TextureObjectTest<WidthRecordingDevice>
{
protected:
    void SetUp() override
    {
        TextureObjectTest<WidthRecordingDevice>::SetUp();
        char pattern[] = "/tmp/texture-reload-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        CreateFileSystem();
        InitPersistentManager();
    }
    void TearDown() override
    {
        SetGlobalTextureMipLimit(0, false);
        CleanupPersistentManager();
        DestroyFileSystem();
        std::system(("rm -rf '" + m_Folder + "'").c_str());
        TextureObjectTest<WidthRecordingDevice>::TearDown();
    }

    // A 64x64 texture with mipmaps that keeps no pixels once uploaded, stored alone in a file.
    core::string WriteTextureFile(const char* name)
    {
        Texture2D* texture = Produce<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(64, 64, kTexFormatRGBA32, kTextureCreateMipChain, 1, -1, 0));
        texture->SetReadable(false);
        SerializedFileWriter writer;
        writer.AddObject(*texture, 1);
        const core::string path((m_Folder + "/" + name).c_str());
        EXPECT_TRUE(writer.WriteToFile(path));
        DestroyObjectImmediate(texture, false);
        return path;
    }

    std::string m_Folder;
};

TEST_F(TextureReloadSeamTest, ATextureWithoutItsPixelsReloadsFromItsFileForANewTextureLimit)
{
    struct Case
    {
        const char* file;
        bool seamsInstalled;
        // Device widths after load and after the limit changes.
        std::vector<int> widths;
    };
    const Case cases[] = {
        {"with-seams.assets", true, {64, 32}},
        // Nothing can bring the pixels back: the texture keeps its full-size copy on the device.
        {"without-seams.assets", false, {64}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const core::string path = WriteTextureFile(c.file);
        if (c.seamsInstalled)
            InstallPlayerRuntimeSeams();
        device.uploadedWidths.clear();
        const int32_t id = GetPersistentManager().GetInstanceIDFromPathAndFileID(path, 1);
        Texture2D* loaded = dynamic_object_cast<Texture2D>(PPtrResolveInstanceID(id));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetTextureData(), nullptr);
        EXPECT_EQ(loaded->IsReloadable(), c.seamsInstalled);

        SetGlobalTextureMipLimit(1, true);
        EXPECT_EQ(device.uploadedWidths, c.widths);
        SetGlobalTextureMipLimit(0, false);
        if (c.seamsInstalled)
            UninstallPlayerRuntimeSeams();
        DestroyObjectImmediate(loaded, false);
    }
}
} // namespace
