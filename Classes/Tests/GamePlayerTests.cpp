// The game's bundle as its users run it: the content builder writes it, the player runs it headless
// for 60 frames. It ends cleanly without an error line, both tables load through the resources, and
// the state hash is one value with 0 and 3 job workers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Classes/TestSupport/PlayerProcess.h"

namespace
{
std::string GameStateHash(const PlayerProcess& run)
{
    const size_t at = run.text.find("state hash: ");
    return at == std::string::npos ? std::string() : run.text.substr(at + 12, 16);
}

// The lines that report a failure: the log's error and exception lines.
std::string FailureLines(const std::string& text)
{
    std::string failures;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        if (line.find("rror") != std::string::npos || line.find("xception") != std::string::npos)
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

TEST_F(GamePlayerTest, SixtyHeadlessFramesLoadBothTablesWithoutError)
{
    std::string first;
    for (const char* workers : {"0", "3"})
    {
        const PlayerProcess run = RunPlayerProcess(
            s_Bundle, {"-headless", "-force-gfx-null", "-frames", "60", "-state-hash", "-job-worker-count", workers});
        EXPECT_EQ(run.status, 0) << run.text;
        EXPECT_EQ(FailureLines(run.text), "") << run.text;
        // 21 distinct set names over the 22 kinds, and three profiles, as the content tool writes them.
        EXPECT_NE(run.text.find("Tables loaded: 21 fraction sets, 3 edge profiles"), std::string::npos) << run.text;
        const std::string hash = GameStateHash(run);
        EXPECT_FALSE(hash.empty()) << run.text;
        if (first.empty())
            first = hash;
        EXPECT_EQ(hash, first) << workers << " workers";
    }
    // No published reference: the game's first scene's hash after 60 frames, pinned to guard against
    // change (it moves with the content tool's scene and the bundle's scripting list and resources).
    EXPECT_EQ(first, "e69a902dfc8cfe58");
}
} // namespace
