// What a player run loads: the libraries only some runs use (media decoding, report uploads) stay
// unloaded through a run that plays no media and sends no report.
#include <gtest/gtest.h>

#include <link.h>

#include <string>
#include <vector>

#include "Classes/PlayerOptions.h"
#include "Classes/PlayerShell.h"
#include "Classes/TestSupport/DemoBundleFolder.h"
#include "Runtime/Core/Config/CommandLine.h"

namespace
{
// A short player run on the null graphics device is followed by a look at the shared objects
// mapped into this same process. The names come from the dynamic linker's own list, so libraries
// opened during the run and still loaded count as well as those linked at start. The main program
// may appear with an empty name.
std::vector<std::string> LoadedObjects()
{
    std::vector<std::string> objects;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data)
        {
            static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name != nullptr ? info->dlpi_name : "");
            // Zero tells the linker to go on to the next object.
            return 0;
        },
        &objects);
    return objects;
}

TEST(PlayerLibraries, ARunWithoutMediaOrUploadsLoadsNeitherFFmpegNorLibcurl)
{
    const std::string bundle = WriteDemoBundleFolder("orvix-libraries-bundle");
    ASSERT_FALSE(bundle.empty());
    static const char* const arguments[] = {"orvix-player", "-force-gfx-null"};
    CommandLine::Initialize(2, arguments);
    PlayerOptions options;
    options.bundleFolder = bundle;
    options.frames = 3;
    testing::internal::CaptureStdout();
    const PlayerRunResult result = RunPlayer(options);
    testing::internal::GetCapturedStdout();
    CommandLine::Initialize(0, nullptr);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.framesRun, 3);

    const std::vector<std::string> objects = LoadedObjects();
    // Guards the search below, which would pass on an empty list.
    EXPECT_GT(objects.size(), 1u);
    // Matches part of the path, so folders and version suffixes such as libcurl.so.4 do not
    // matter.
    for (const char* library : {"libavformat.so", "libavcodec.so", "libswscale.so", "libcurl.so"})
        for (const std::string& object : objects)
            EXPECT_EQ(object.find(library), std::string::npos) << object;
    EXPECT_TRUE(RemoveDemoBundleFolder(bundle));
}
} // namespace
