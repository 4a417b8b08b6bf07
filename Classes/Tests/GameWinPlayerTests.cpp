// Levels started and won as their players do: the bundle the content tool writes, run headless on a
// data folder of its own; the first level's start plays the main menu's intro, a scripted cut ends in
// the level's completion in the save.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/TestSupport/GameBundleFolder.h"
#include "Classes/TestSupport/PlayerProcess.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESBackend.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"

namespace
{
class GameWinPlayerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = WriteGameBundleFolder("orvix-win-bundle");
        s_Written = !s_Bundle.empty();
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(s_Bundle); }
    // A bundle that cannot be written fails every case: a failure in the suite's set-up alone would
    // let the cases be skipped, which CTest counts as no failure.
    void SetUp() override
    {
        ASSERT_TRUE(s_Written) << "the content tool could not write " << s_Bundle;
        char pattern[] = "/tmp/orvix-win-data-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Data = pattern;
        m_Environment = "XDG_DATA_HOME=" + m_Data;
    }
    void TearDown() override { std::filesystem::remove_all(m_Data); }

    // A headless run of the level from a fresh data folder, the script's taps and drags at 128 x 96;
    // with a picture, the last frame is drawn (OpenGL ES) and written there.
    PlayerProcess Play(const char* level, const char* frames, const char* script = nullptr,
                       const std::string& picture = "")
    {
        std::filesystem::remove_all(m_Data + "/com.orvix.game");
        std::vector<std::string> switches = {"-headless", "-screen", "128x96",       "-scene", level,
                                             "-frames",   frames,    "-random-seed", "1"};
        if (picture.empty())
            switches.push_back("-force-gfx-null");
        else
            switches.insert(switches.end(), {"-screenshot", picture});
        if (script != nullptr)
            switches.insert(switches.end(),
                            {"-input-script", std::string(ENGINE_GLES_GOLDEN_DIR) + "/../Fixtures/" + script});
        return RunPlayerProcess(s_Bundle, switches, 0, m_Environment.c_str());
    }

    // The saved progress: its current level and whether the level is among its completed ones.
    struct Saved
    {
        std::string currentLevel;
        bool completed = false;
    };
    Saved SavedProgress(const char* level) const
    {
        std::ifstream in(m_Data + "/com.orvix.game/Preferences/com.orvix.game.json");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        rapidjson::Document preferences, progress, completed;
        preferences.Parse(text.c_str(), text.size());
        Saved saved;
        if (preferences.HasParseError() || !preferences.IsObject() || !preferences.HasMember("progress") ||
            !preferences["progress"].IsString())
            return saved;
        progress.Parse(preferences["progress"].GetString());
        if (progress.HasParseError() || !progress.IsObject())
            return saved;
        if (progress.HasMember("currentLevel") && progress["currentLevel"].IsString())
            saved.currentLevel = progress["currentLevel"].GetString();
        if (progress.HasMember("completedLevels") && progress["completedLevels"].IsString())
        {
            completed.Parse(progress["completedLevels"].GetString());
            saved.completed = !completed.HasParseError() && completed.IsObject() && completed.HasMember(level) &&
                              completed[level].IsBool() && completed[level].GetBool();
        }
        return saved;
    }

    static inline std::string s_Bundle;
    static inline bool s_Written = false;
    std::string m_Data;
    std::string m_Environment;
};

// L01's start plays the main menu's intro a tenth of a second in, once the menu is there: the hint
// begins its glide towards the logo (the menu's and the hint's references to each other both load)
// and the logo's tween starts (its repeat given as the engine's value; a plain number failed the
// tween's read with a cast failure). Three seconds take in the glide's first pass and the tween.
TEST_F(GameWinPlayerTest, TheFirstLevelsStartPlaysTheMenusIntroWithoutAFailure)
{
    const PlayerProcess run = Play("L01", "90");
    ASSERT_EQ(run.status, 0) << run.text;
    EXPECT_EQ(run.text.find("xception"), std::string::npos) << run.text;
    EXPECT_EQ(run.text.find("rror"), std::string::npos) << run.text;
}

// Every level start fades out the start overlay, a sheet of the paper colour (0.93, 0.9, 0.82)
// over the view, in a second. L04 with its menu tapped away at 0.2 s starts again at 0.3 s: at frame
// 12 (0.4 s) the rope above the title is washed towards the paper, by frame 60 (2 s) it shows in its
// own dark brown (0.36, 0.25, 0.16).
TEST_F(GameWinPlayerTest, ALevelsStartFadesOutTheStartOverlay)
{
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context here: the frames cannot be drawn";
    const int paper[] = {237, 230, 209}, rope[] = {92, 64, 40};
    int distanceToPaper[2] = {}, distanceToRope[2] = {};
    const char* frames[] = {"12", "60"};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(frames[i]);
        const std::string picture = m_Data + "/start-" + frames[i] + ".png";
        const PlayerProcess run = Play("L04", frames[i], "game-merge.txt", picture);
        ASSERT_EQ(run.status, 0) << run.text;
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        ASSERT_TRUE(golden::ReadPNG(picture, rgba, width, height)) << run.text;
        ASSERT_EQ(width, 128);
        // The rope at (64, 86), rows counted from the bottom as the picture is read back.
        const uint8_t* pixel = &rgba[size_t((86 * width + 64) * 4)];
        for (int c = 0; c < 3; ++c)
        {
            distanceToPaper[i] += std::abs(pixel[c] - paper[c]);
            distanceToRope[i] += std::abs(pixel[c] - rope[c]);
        }
    }
    EXPECT_LT(distanceToPaper[0], distanceToPaper[1]) << "nearer the paper while the overlay fades";
    EXPECT_LE(distanceToRope[1], 6) << "the rope in its own colour once it has faded";
}

// L04 is won by its merge: the cut's free quarter falls onto the lying 2/4, whose rescale to 3/4
// (the merge installs the sum, which rescales the shape) completes the level. The lying piece's
// first rescale, to 2/4 as it starts, is not the winning one and must leave its listeners in place.
// The merge slows the game for a second and the completion waits three and a half seconds of game
// time after it: at frame 240 (8 s, the merge golden's frame) the level still shows, by frame 300
// (10 s) it is completed and the flow has gone on to L05.
TEST_F(GameWinPlayerTest, TheMergeOfL04CompletesItAfterTheMergedPieceWasSeen)
{
    const struct
    {
        const char* frames;
        bool completed;
        const char* currentLevel;
    } cases[] = {{"240", false, "L04"}, {"300", true, "L05"}};
    for (const auto& expected : cases)
    {
        SCOPED_TRACE(expected.frames);
        const PlayerProcess run = Play("L04", expected.frames, "game-merge.txt");
        ASSERT_EQ(run.status, 0) << run.text;
        EXPECT_EQ(run.text.find("xception"), std::string::npos) << run.text;
        const Saved saved = SavedProgress("L04");
        EXPECT_EQ(saved.completed, expected.completed);
        EXPECT_EQ(saved.currentLevel, expected.currentLevel);
    }
}
} // namespace
