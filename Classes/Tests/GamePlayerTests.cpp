// The game's bundle as its users run it: the content builder writes it, the player runs it headless.
// It ends cleanly without an error line, both tables load through the resources, the first level's
// pieces hang and fall as drawn on OpenGL ES, and the state hash is one value with 0 and 3 job
// workers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/TestSupport/PlayerProcess.h"
#include "Classes/Tests/FrameProbes.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESBackend.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"

namespace
{
std::string GameStateHash(const PlayerProcess& run)
{
    const size_t at = run.text.find("state hash: ");
    return at == std::string::npos ? std::string() : run.text.substr(at + 12, 16);
}

// The lines that report a failure: the log's error and exception lines, but the device's extension
// list (its names hold "error" words).
std::string FailureLines(const std::string& text)
{
    std::string failures;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        if (line.find("GL_") == std::string::npos &&
            (line.find("rror") != std::string::npos || line.find("xception") != std::string::npos))
            failures += line + "\n";
        start = end + 1;
    }
    return failures;
}

class GamePlayerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/orvix-game-bundle-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        s_Bundle = pattern;
        ASSERT_EQ(
            system((std::string(ENGINE_GAME_CONTENT_BUILDER_PATH) + " " + s_Bundle + " > /dev/null 2>&1").c_str()), 0);
    }
    static void TearDownTestSuite() { EXPECT_EQ(system(("rm -rf '" + s_Bundle + "'").c_str()), 0); }

    static inline std::string s_Bundle;
};

// Headless runs end cleanly, load both tables and hash one state with 0 and 3 workers: after 60
// frames, and after 240 with the triangle at rest (the rope's springs and the landing step in the 2D
// solver's jobs).
TEST_F(GamePlayerTest, HeadlessRunsLoadBothTablesWithoutErrorAndHashOneStateOnEveryWorkerCount)
{
    // No published reference for either hash: this player's, pinned to guard against change (they
    // move with the content tool's level and the bundle's scripting list and resources; last: the
    // level's pieces, rope, hook and floor).
    const struct
    {
        const char* frames;
        const char* hash;
    } runs[] = {{"60", "2e76a5b5108b44a1"}, {"240", "5ce10acf302ce595"}};
    for (const auto& expected : runs)
    {
        std::string first;
        for (const char* workers : {"0", "3"})
        {
            const PlayerProcess run =
                RunPlayerProcess(s_Bundle, {"-headless", "-force-gfx-null", "-frames", expected.frames, "-state-hash",
                                            "-job-worker-count", workers});
            EXPECT_EQ(run.status, 0) << run.text;
            EXPECT_EQ(FailureLines(run.text), "") << run.text;
            // 21 distinct set names over the 22 kinds, and three profiles, as the content tool writes them.
            EXPECT_NE(run.text.find("Tables loaded: 21 fraction sets, 3 edge profiles"), std::string::npos) << run.text;
            const std::string hash = GameStateHash(run);
            EXPECT_FALSE(hash.empty()) << run.text;
            if (first.empty())
                first = hash;
            EXPECT_EQ(hash, first) << workers << " workers, " << expected.frames << " frames";
        }
        EXPECT_EQ(first, expected.hash) << expected.frames << " frames";
    }
}

// "L01" at 128 x 96: the camera shows 9.6 pixels a unit, cleared to (0.93, 0.9, 0.82). The pieces'
// texture is orange, (226, 122, 46) at its foot to (238, 146, 70) at its top; their digits are
// white; the rope's line is the rope texture's brown (92, 64, 40). Frame 90: the whole square
// hangs under the hook showing "1", and the half triangle, slowed by its drag, is still on its way
// down showing "1/2". Frame 240: the triangle lies on the floor, the square still hangs.
TEST_F(GamePlayerTest, PiecesHangAndFallAsTheirGoldensShowOnOpenGLES)
{
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context here: the frames cannot be drawn";
    const FrameProbe hanging[] = {{"the square's 1", 35, 31, {255, 255, 255}},
                                  {"the square beside its label", 20, 35, {226, 122, 46}},
                                  {"the rope above the square", 35, 75, {92, 64, 40}}};
    const struct
    {
        const char* golden;
        const char* frames;
        std::vector<FrameProbe> probes;
    } shots[] = {
        {"game-pieces",
         "90",
         {{"the triangle in the air", 80, 35, {226, 122, 46}}, {"below the triangle", 94, 17, {237, 230, 209}}}},
        {"game-rope",
         "240",
         {{"the triangle on the floor", 80, 17, {226, 122, 46}}, {"where it fell", 94, 55, {237, 230, 209}}}},
    };
    for (const auto& shot : shots)
    {
        const std::string picture = s_Bundle + "/" + shot.golden + ".png";
        const PlayerProcess run = RunPlayerProcess(
            s_Bundle, {"-headless", "-screen", "128x96", "-frames", shot.frames, "-screenshot", picture});
        ASSERT_EQ(run.status, 0) << run.text;
        EXPECT_EQ(FailureLines(run.text), "") << run.text;
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        ASSERT_TRUE(golden::ReadPNG(picture, rgba, width, height)) << run.text;
        ASSERT_EQ(width, 128);
        ASSERT_EQ(height, 96);
        std::vector<FrameProbe> probes(std::begin(hanging), std::end(hanging));
        probes.insert(probes.end(), shot.probes.begin(), shot.probes.end());
        ExpectFrameProbes(rgba, width, probes, shot.golden);
        // Drawn by this player and looked at: no outside reference exists for the whole picture.
        EXPECT_EQ(golden::Compare(shot.golden, rgba, width, height), "") << shot.golden;
    }
}
} // namespace
