// The player's seam names the bundle's data folder as the one streamed texture files must lie in,
// so what the engine's working folder happens to be does not widen (or narrow) what may be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Classes/PlayerRuntimeSeams.h"
#include "Runtime/Core/Config/BundlePath.h"
#include "Runtime/Graphics/Texture/StreamedTextureRange.h"
#include "Runtime/Player/FileSystem/FileSystem.h"

namespace
{
class StreamedTextureFolderSeamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Bundle = std::filesystem::temp_directory_path() / ("streamed-folder-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Bundle / "Data");
        for (const char* file : {"Data/sharedassets0.resource", "beside-the-data.resource"})
            std::ofstream(m_Bundle / file, std::ios::binary) << std::string(64, 'x');
        SetBundlePath(m_Bundle.c_str());
        CreateFileSystem();
        // The working folder is the bundle, one level above its data.
        m_PreviousDirectory = FileSystem::SetCurrentDirectory(m_Bundle.c_str());
        InstallPlayerRuntimeSeams();
    }
    void TearDown() override
    {
        UninstallPlayerRuntimeSeams();
        FileSystem::SetCurrentDirectory(m_PreviousDirectory.c_str());
        DestroyFileSystem();
        SetBundlePath(nullptr);
        std::filesystem::remove_all(m_Bundle);
    }

    bool Readable(const char* file, const char*& reason) const
    {
        core::string absolute;
        reason = nullptr;
        return ResolveStreamedTextureRead(core::string((m_Bundle / file).c_str()), 0, 16, 16, absolute, reason);
    }

    std::filesystem::path m_Bundle;
    core::string m_PreviousDirectory;
};

TEST_F(StreamedTextureFolderSeamTest, OnlyFilesInTheBundleDataFolderAreRead)
{
    struct Case
    {
        const char* file;
        bool readable;
    };
    const Case cases[] = {
        {"Data/sharedassets0.resource", true},
        // Inside the working folder but not the data folder: refused before any read.
        {"beside-the-data.resource", false},
        {"Data/../beside-the-data.resource", false},
    };
    for (const Case& c : cases)
    {
        const char* reason = nullptr;
        EXPECT_EQ(Readable(c.file, reason), c.readable) << c.file << ": " << (reason != nullptr ? reason : "");
        if (!c.readable)
        {
            EXPECT_STREQ(reason, "the resource file lies outside the data folder") << c.file;
        }
    }
}
} // namespace
