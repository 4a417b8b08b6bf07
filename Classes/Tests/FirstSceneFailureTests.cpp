// The player on copies of the demo bundle whose first scene cannot be loaded: each run ends with
// status 1 and a line naming the file and why, instead of the splash background for ever.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "Classes/TestSupport/PlayerProcess.h"
#include "Classes/Tests/BundleFolderTest.h"
#include "Runtime/Player/FileSystem/Archive/Writer/ArchiveWriter.h"

namespace
{
struct UnloadableScene
{
    const char* name;
    // Run in the copy's data folder.
    const char* command;
    const char* why;
};

std::ostream& operator<<(std::ostream& out, const UnloadableScene& c)
{
    return out << c.name;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The player data archive of the copy: every file of its data folder but the first scene.
bool WriteArchiveWithoutFirstScene(const std::string& data)
{
    std::vector<ArchiveWriterFile> files;
    for (const char* name : {"boot.config", "globalgamemanagers", "globalgamemanagers.assets", "sharedassets0.assets",
                             "resources.assets", "orvix default resources", "Resources/orvix_builtin_extra"})
        files.push_back({name, ReadFile(data + "/" + name)});
    const std::vector<uint8_t> archive = WriteArchive(files, {});
    std::ofstream out(data + "/data.orvix3d", std::ios::binary);
    out.write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
    return bool(out);
}

class FirstSceneFailureTest : public BundleFolderSuite<::testing::TestWithParam<UnloadableScene>>
{
protected:
    static void SetUpTestSuite() { MakeBundle("orvix-first-scene", ""); }
};

TEST_P(FirstSceneFailureTest, EndsWithStatusOneAndNamesTheFile)
{
    const UnloadableScene& scene = GetParam();
    const std::string copy = s_Bundle + "-" + scene.name;
    const std::string data = copy + "/Data";
    ASSERT_EQ(system(("rm -rf '" + copy + "' && cp -r '" + s_Bundle + "' '" + copy + "'").c_str()), 0);
    if (std::string(scene.name) == "AbsentFromTheArchive")
    {
        ASSERT_TRUE(WriteArchiveWithoutFirstScene(data));
    }
    ASSERT_EQ(system(("cd '" + data + "' && " + scene.command).c_str()), 0);
    const PlayerProcess run = RunPlayerProcess(copy, {"-headless", "-force-gfx-null", "-frames", "200"});
    EXPECT_TRUE(RemoveDemoBundleFolder(copy));
    EXPECT_EQ(run.status, 1) << run.text;
    const std::string line = "The first scene '" + data + "/level0' cannot be loaded: " + scene.why;
    EXPECT_NE(run.text.find(line), std::string::npos) << run.text;
    EXPECT_EQ(run.text.find("Sanitizer"), std::string::npos) << run.text;
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FirstSceneFailureTest,
    ::testing::Values(UnloadableScene{"Missing", "rm level0", "it does not exist."},
                      UnloadableScene{"AFolder", "rm level0 && mkdir level0", "it is a folder."},
                      UnloadableScene{"SymbolicLinkLoop", "rm level0 && ln -s level0 level0",
                                      "its path is a loop of symbolic links."},
                      UnloadableScene{"AbsentFromTheArchive", "rm level0",
                                      "it is neither in the player data archive nor in the data folder."},
                      // Cut inside its object table: what is left is no serialized file.
                      UnloadableScene{"Truncated", "head -c 3000 level0 > cut && mv cut level0", ""}),
    [](const ::testing::TestParamInfo<UnloadableScene>& info) { return info.param.name; });
} // namespace
