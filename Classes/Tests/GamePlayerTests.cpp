// The game's bundle as its users run it: the content builder writes it, the player runs it headless.
// It ends cleanly without an error line, both tables load through the resources, the first level's
// pieces hang and fall as drawn on OpenGL ES, a drag cuts the hanging square, the later levels' cuts
// end in a merge and a cancel, and the state hash is one value with 0 and 3 job workers.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Classes/TestSupport/GameBundleFolder.h"
#include "Classes/TestSupport/PlayerProcess.h"
#include "Classes/Tests/FrameProbes.h"
#include "Classes/Tests/SceneMix.h"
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
    // A bundle that cannot be written fails every case (in SetUp): a failure here alone would let
    // GoogleTest skip the cases, and CTest count the skip as no failure.
    static void SetUpTestSuite()
    {
        s_Bundle = WriteGameBundleFolder("orvix-game-bundle");
        s_BundleWritten = !s_Bundle.empty();
    }
    void SetUp() override { ASSERT_TRUE(s_BundleWritten) << "the content tool could not write " << s_Bundle; }
    // The state hash of runs with the switches on 0 and 3 workers, each ending cleanly and checked
    // further by the caller; "" unless every run gave the same one.
    template <class Check>
    static std::string OneHashOnEveryWorkerCount(std::vector<std::string> switches, const Check& check)
    {
        for (const char* common : {"-headless", "-state-hash", "-random-seed", "1", "-job-worker-count"})
            switches.push_back(common);
        std::string first;
        for (const char* workers : {"0", "3"})
        {
            std::vector<std::string> all = switches;
            all.push_back(workers);
            const PlayerProcess run = RunPlayerProcess(s_Bundle, all);
            EXPECT_EQ(run.status, 0) << run.text;
            EXPECT_EQ(FailureLines(run.text), "") << run.text;
            check(run);
            const std::string hash = GameStateHash(run);
            EXPECT_FALSE(hash.empty()) << run.text;
            if (first.empty())
                first = hash;
            EXPECT_EQ(hash, first) << workers << " workers";
            if (hash != first)
                return "";
        }
        return first;
    }
    static void TearDownTestSuite() { EXPECT_EQ(system(("rm -rf '" + s_Bundle + "'").c_str()), 0); }

    // A headless run with the switches (and the environment, when given) that ends cleanly and
    // writes its last 128 x 96 frame to the picture, read back into rgba.
    static void DrawFrame(const std::vector<std::string>& switches, const std::string& picture,
                          std::vector<uint8_t>& rgba, const char* environment = nullptr)
    {
        const PlayerProcess run = RunPlayerProcess(s_Bundle, switches, 0, environment);
        ASSERT_EQ(run.status, 0) << run.text;
        EXPECT_EQ(FailureLines(run.text), "") << run.text;
        int width = 0, height = 0;
        ASSERT_TRUE(golden::ReadPNG(picture, rgba, width, height)) << run.text;
        ASSERT_EQ(width, 128);
        ASSERT_EQ(height, 96);
    }

    static inline std::string s_Bundle;
    static inline bool s_BundleWritten = false;
};

// Headless runs end cleanly, load both tables and hash one state with 0 and 3 workers: after 60
// frames, and after 240 with the triangle at rest (the rope's springs and the landing step in the 2D
// solver's jobs). The managed API's generator is seeded, so the sound players' clip draws repeat.
TEST_F(GamePlayerTest, HeadlessRunsLoadBothTablesWithoutErrorAndHashOneStateOnEveryWorkerCount)
{
    // No published reference for either hash: this player's, pinned to guard against change (they
    // move with the content tool's level and the bundle's scripting list and resources; last: the
    // level's pieces with their outlines, the rope, hook and floor; the bootstrap and the scene flow,
    // and the root, overlay and popups the bootstrap makes; then each piece's cutter with its drag
    // sound's source, the mouse input on the root, the camera's "MainCamera" tag and the
    // behaviours pieces gather as they play listed as scripts; then the root's localisation and
    // record catalogue with the text tables, fonts and records they read; every level's title
    // canvas, the main camera's fitter, framing and chapter sky, and the music's script listed; then
    // each piece's event hub, the level's start counter with its sound object, and the dots' own
    // material; then the title's sorting layer "UI" in the tag manager; then L05's traveller, its
    // path and its scripts listed; then the main menu's and exit screen's scripts listed, with their
    // scenes and texts; then every level's scene host, which lays the main menu over the level, the
    // popups' event system and the screens' raycasters, and the pieces' stored win listeners with
    // their action assets; then L02's hint with its prefab; then the loading, staying and chapter
    // scenes in the build list, the root's group texts, the level selection's scripts listed, and
    // each behaviour's script named among its file's types; then every level's error reporter; then
    // every level's pause button and screen; then the scene hosts and win listeners beside the pause and
    // error content in one bundle).
    const struct
    {
        const char* frames;
        const char* hash;
    } runs[] = {{"60", "9bce47efb08b97a1"}, {"240", "9e76a2f23c4cac22"}};
    for (const auto& expected : runs)
    {
        // L01 on its own: the build list starts with the loading scene, which has no tables to load.
        const std::string hash =
            OneHashOnEveryWorkerCount({"-force-gfx-null", "-scene", "L01", "-frames", expected.frames},
                                      [](const PlayerProcess& run)
                                      {
                                          // 21 distinct set names over the 22 kinds, and
                                          // three profiles, as the content tool writes them.
                                          EXPECT_NE(run.text.find("Tables loaded: 21 fraction "
                                                                  "sets, 3 edge profiles"),
                                                    std::string::npos)
                                              << run.text;
                                      });
        EXPECT_EQ(hash, expected.hash) << expected.frames << " frames";
    }
}

// The levels whose square is there to be cut start it cleanly: its cutter finds its shape, the
// mouse input on "Root" answers it, and its sounds and preview's prefabs resolve from the shared
// assets (a missing one logs an error or an exception).
TEST_F(GamePlayerTest, LevelsWithASquareToCutStartWithoutAnErrorLine)
{
    for (const char* level : {"L01", "L02", "L03", "L04", "L05"})
    {
        const PlayerProcess run =
            RunPlayerProcess(s_Bundle, {"-headless", "-force-gfx-null", "-scene", level, "-frames", "30"});
        EXPECT_EQ(run.status, 0) << level << run.text;
        EXPECT_EQ(FailureLines(run.text), "") << level << run.text;
    }
}

// The screens laid over a level start on their own too, their bootstrap making the services: the
// main menu and the exit screen end cleanly without an error line (the menu's labels find their
// texts, the pausing overlay its input service).
TEST_F(GamePlayerTest, TheMenuAndExitScreensStartOnTheirOwnWithoutAnErrorLine)
{
    for (const char* screen : {"MainMenu", "Exit"})
    {
        const PlayerProcess run =
            RunPlayerProcess(s_Bundle, {"-headless", "-force-gfx-null", "-scene", screen, "-frames", "30"});
        EXPECT_EQ(run.status, 0) << screen << run.text;
        EXPECT_EQ(FailureLines(run.text), "") << screen << run.text;
        EXPECT_EQ(run.text.find("No input service is registered"), std::string::npos) << screen << run.text;
    }
}

// The screens alone at 128 x 96 (OpenGL ES), fitted to the screen like the titles, their buttons
// in the authored (0.98, 0.78, 0.3) over the panel's black (no level lies under them here). The
// main menu: the play button in the middle below the logo, the badge at the top right in its
// (0.85, 0.2, 0.2). The exit screen: continue, back and the link, one above another with gaps.
TEST_F(GamePlayerTest, TheScreensShowTheirButtonsOnOpenGLES)
{
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context here: the frames cannot be drawn";
    const struct
    {
        const char* screen;
        std::vector<FrameProbe> probes;
    } screens[] = {
        {"MainMenu",
         {{"the play button", 64, 40, {250, 199, 77}},
          {"the play button's left", 50, 40, {250, 199, 77}},
          {"the badge", 94, 94, {217, 51, 51}},
          {"the panel beside the button", 20, 40, {0, 0, 0}}}},
        {"Exit",
         {{"continue", 41, 70, {250, 199, 77}},
          {"between continue and back", 41, 59, {0, 0, 0}},
          {"back", 41, 48, {250, 199, 77}},
          {"between back and the link", 41, 37, {0, 0, 0}},
          {"the link", 41, 26, {250, 199, 77}}}},
    };
    for (const auto& screen : screens)
    {
        const std::string picture = s_Bundle + "/" + screen.screen + ".png";
        const PlayerProcess run = RunPlayerProcess(s_Bundle, {"-headless", "-screen", "128x96", "-scene", screen.screen,
                                                              "-frames", "30", "-screenshot", picture});
        ASSERT_EQ(run.status, 0) << run.text;
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        ASSERT_TRUE(golden::ReadPNG(picture, rgba, width, height)) << run.text;
        ASSERT_EQ(width, 128);
        ASSERT_EQ(height, 96);
        ExpectFrameProbes(rgba, width, screen.probes, screen.screen);
    }
}

// A drag across L01's hanging square cuts it: the run ends cleanly, the copies keep every behaviour
// the square had gathered (one left without its script logs "is missing!"), and the state hash is
// one value with 0 and 3 workers. The run ends at frame 140 (4.67 s), before the cut wins the level
// (a second after the release) and the scene flow moves on to the level after the saved one.
TEST_F(GamePlayerTest, ADragAcrossTheHangingSquareCutsItCleanlyAndHashesOneStateOnEveryWorkerCount)
{
    const std::string script = std::string(ENGINE_GLES_GOLDEN_DIR) + "/../Fixtures/game-cut.txt";
    const std::string first = OneHashOnEveryWorkerCount(
        {"-screen", "128x96", "-scene", "L01", "-frames", "140", "-input-script", script},
        [](const PlayerProcess& run) { EXPECT_EQ(run.text.find("is missing!"), std::string::npos) << run.text; });
    // No published reference: this player's hash after the cut, pinned to guard against change.
    EXPECT_EQ(first, "ee5d7af7d915b654") << "after the cut";
}

// The cut of "L01"'s hanging square on screen and in the mix (OpenGL ES). Frame 110 (3.67 s), the
// pointer held past the square's right edge before the release: the preview line runs white across
// the whole square (inside it, short of the far edge, it was black) (`game-cut-drag`). Frame 140, after
// the release at 3.8 s and before the level is won at 4.8 s: the upper half hangs on the rope and the
// lower half has dropped onto the floor beneath it, each showing "1/2" (`game-cut`). The mix:
// the level's restart sound as Play (tapped at 0.2 s, game-cut.txt) starts it again, silence, the
// drag's sound from the press at 3.0 s, the cut's at the release, then silence again (`game-cut-mix`,
// within 1e-4).
TEST_F(GamePlayerTest, TheCutShowsItsLineThenPartsTheSquareOnScreenAndInTheMix)
{
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context here: the frames cannot be drawn";
    const std::string script = std::string(ENGINE_GLES_GOLDEN_DIR) + "/../Fixtures/game-cut.txt";
    const std::string mixPath = s_Bundle + "/game-cut-mix.wav";
    for (const auto& [golden, frames] : {std::pair{"game-cut-drag", "110"}, std::pair{"game-cut", "140"}})
    {
        const std::string picture = s_Bundle + "/" + golden + ".png";
        std::vector<std::string> switches = {"-headless", "-screen", "128x96", "-scene",      "L01",  "-input-script",
                                             script,      "-frames", frames,   "-screenshot", picture};
        if (std::string(golden) == "game-cut")
            switches.insert(switches.end(), {"-audio-out", mixPath});
        std::vector<uint8_t> rgba;
        DrawFrame(switches, picture, rgba);
        if (HasFatalFailure())
            return;
        // Drawn by this player and looked at: no outside reference exists for the whole picture.
        EXPECT_EQ(golden::Compare(golden, rgba, 128, 96), "") << golden;
    }
    const SceneMix mix = ReadSceneMix(mixPath, "game-cut-mix");
    ASSERT_EQ(mix.problems, "");
    EXPECT_EQ(mix.Loudness(0.0, 0.3), 0.0) << "nothing sounds before Play";
    EXPECT_GT(mix.Loudness(0.35, 0.75), 0.0) << "the restart sound of the level's second start, after Play";
    EXPECT_EQ(mix.Loudness(0.85, 2.95), 0.0) << "nothing sounds before the press";
    EXPECT_GT(mix.Loudness(3.0, 3.4), 0.0) << "the drag";
    EXPECT_EQ(mix.Loudness(3.45, 3.75), 0.0) << "held still, no drag sound";
    EXPECT_GT(mix.Loudness(3.8, 4.2), 0.0) << "the cut";
    EXPECT_EQ(mix.Loudness(4.45, 4.65), 0.0) << "and silence after it";
}

// The merging levels, the main menu's Play tapped at 0.2 s (which starts the level again without
// it), cut by a scripted drag across their hanging square at 3 to 3.8 s and seen at
// frame 240 (8 s), the pulse of the merge over. L04: the hanging 1/2 is cut in two, the free quarter
// falls onto the 2/4 lying on the floor and they merge into "3/4" (the 4 still green from the merge's
// pulse); the other quarter hangs on. L05: the whole square's falling half meets the 1/2 lying on the
// floor, both vanish, and one merge effect (a pale yellow dot) shows where they met; the way clear,
// the traveller (a blue dot) is on its walk along the floor.
// Both levels are in the second chapter: its sky, (0.5, 0.36, 0.7) at the top, fades to 65% of the
// way to white at the bottom, linearly in the screen's height.
struct MergeLevelRun
{
    const char* level;
    const char* script;
    const char* golden;
    std::vector<FrameProbe> probes;
};

const std::vector<MergeLevelRun>& MergeLevelRuns()
{
    static const std::vector<MergeLevelRun> s_Runs = {
        {"L04",
         "game-merge.txt",
         "game-merge",
         {{"the merged piece's foot", 52, 12, {226, 122, 46}},
          {"its 4, green from the merge", 64, 18, {0, 179, 0}},
          {"its 3", 64, 28, {255, 255, 255}},
          {"where the quarter fell, now the second chapter's sky", 64, 50, {167, 142, 202}},
          {"the rope above the title", 64, 86, {92, 64, 40}}}},
        {"L05",
         "game-cancel.txt",
         "game-cancel",
         {{"the merge effect", 87, 36, {255, 242, 140}},
          {"where the half lay, now the sky", 66, 20, {193, 175, 218}},
          {"the half left hanging, above the title", 84, 81, {238, 146, 70}}}},
    };
    return s_Runs;
}

std::string FixturePath(const char* name)
{
    return std::string(ENGINE_GLES_GOLDEN_DIR) + "/../Fixtures/" + name;
}

// Both cuts run cleanly and hash one state with 0 and 3 workers (the merge's wait, the cancel's
// destruction and the effect made in the scripts, the falls in the 2D solver's jobs).
TEST_F(GamePlayerTest, TheMergingLevelsCutMergeAndCancelCleanlyAndHashOneStateOnEveryWorkerCount)
{
    // No published reference: this player's hashes after the cut and the merge, pinned to guard
    // against change.
    const struct
    {
        const char* level;
        const char* script;
        const char* hash;
    } runs[] = {{"L04", "game-merge.txt", "a49438e365c072b3"}, {"L05", "game-cancel.txt", "c0b2ffcdc2e75f6b"}};
    for (const auto& expected : runs)
    {
        const std::string hash = OneHashOnEveryWorkerCount(
            {"-screen", "128x96", "-scene", expected.level, "-frames", "240", "-input-script",
             FixturePath(expected.script)},
            [](const PlayerProcess& run) { EXPECT_EQ(run.text.find("is missing!"), std::string::npos) << run.text; });
        EXPECT_EQ(hash, expected.hash) << expected.level;
    }
}

TEST_F(GamePlayerTest, TheMergingLevelsShowTheMergeAndTheCancelAsTheirGoldensShowOnOpenGLES)
{
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context here: the frames cannot be drawn";
    for (const MergeLevelRun& shot : MergeLevelRuns())
    {
        const std::string picture = s_Bundle + "/" + shot.golden + ".png";
        std::vector<uint8_t> rgba;
        DrawFrame({"-headless", "-screen", "128x96", "-scene", shot.level, "-input-script", FixturePath(shot.script),
                   "-frames", "240", "-screenshot", picture},
                  picture, rgba);
        if (HasFatalFailure())
            return;
        ExpectFrameProbes(rgba, 128, shot.probes, shot.golden);
        // Drawn by this player and looked at: no outside reference exists for the whole picture.
        EXPECT_EQ(golden::Compare(shot.golden, rgba, 128, 96), "") << shot.golden;
    }
}

// "L01" at 128 x 96: the camera shows 9.6 pixels a unit over the first chapter's sky, (0.36, 0.6,
// 0.86) at the top fading to 65% of the way to white at the bottom, linearly in the screen's height;
// the title "Halves" across the top. The pieces'
// texture is orange, (226, 122, 46) at its foot to (238, 146, 70) at its top; their digits are
// white; the rope's line and the pieces' outlines are the rope texture's brown (92, 64, 40). The main
// menu's Play is tapped first (game-play.txt), so the level shows without it. Frame 90: the whole square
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
         // The sky 18% of the way up from the bottom (row 17) and 58% (row 55).
         {{"the triangle in the air", 84, 55, {226, 122, 46}}, {"below the triangle", 94, 17, {179, 207, 238}}}},
        {"game-rope",
         "240",
         {{"the triangle on the floor", 80, 17, {226, 122, 46}}, {"where it fell", 94, 55, {137, 181, 229}}}},
    };
    for (const auto& shot : shots)
    {
        const std::string picture = s_Bundle + "/" + shot.golden + ".png";
        std::vector<uint8_t> rgba;
        DrawFrame({"-headless", "-screen", "128x96", "-scene", "L01", "-frames", shot.frames, "-screenshot", picture,
                   "-input-script", FixturePath("game-play.txt")},
                  picture, rgba);
        if (HasFatalFailure())
            return;
        std::vector<FrameProbe> probes(std::begin(hanging), std::end(hanging));
        probes.insert(probes.end(), shot.probes.begin(), shot.probes.end());
        ExpectFrameProbes(rgba, 128, probes, shot.golden);
        // Drawn by this player and looked at: no outside reference exists for the whole picture.
        EXPECT_EQ(golden::Compare(shot.golden, rgba, 128, 96), "") << shot.golden;
    }
}

// The device language as the player reads it (LANGUAGE first), for one run; restored after.
class LanguageForRun
{
public:
    explicit LanguageForRun(const char* language)
    {
        const char* before = getenv("LANGUAGE");
        m_Had = before != nullptr;
        if (m_Had)
            m_Before = before;
        setenv("LANGUAGE", language, 1);
    }
    ~LanguageForRun()
    {
        if (m_Had)
            setenv("LANGUAGE", m_Before.c_str(), 1);
        else
            unsetenv("LANGUAGE");
    }

private:
    bool m_Had = false;
    std::string m_Before;
};

// "L05" on its own, the main menu's Play tapped first: the title canvas shows the chapter's name ("Quarters", in German
// "Viertel") in DejaVu Sans across the top, over the second chapter's violet sky, which pales towards the bottom, and
// over the hanging square, on the sorting layer "UI" after the level's; the traveller waits on the floor at the left.
// The device language comes from the player's environment. On a 244 x 112 screen (about 2.18:1) the
// viewport keeps 1.8:1, 202 pixels in the middle, with black bars at the sides.
TEST_F(GamePlayerTest, TheTitleShowsInTheDeviceLanguageOverTheChaptersSkyPillarboxedOnWideScreens)
{
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context here: the frames cannot be drawn";
    const struct
    {
        const char* golden;
        const char* language;
        const char* screen;
        // The tap on the main menu's Play, where that screen shows it.
        const char* play;
        int width, height;
        std::vector<FrameProbe> probes;
    } shots[] = {
        {"game-title", "en", "128x96", "game-play.txt", 128, 96, {}},
        {"game-title-de", "de", "128x96", "game-play.txt", 128, 96, {}},
        // The bars: the viewport starts 21 pixels in from either side.
        {"game-wide",
         "en",
         "244x112",
         "game-play-wide.txt",
         244,
         112,
         {{"the left bar", 10, 56, {0, 0, 0}}, {"the right bar", 233, 56, {0, 0, 0}}}},
    };
    for (const auto& shot : shots)
    {
        const std::string picture = s_Bundle + "/" + shot.golden + ".png";
        const LanguageForRun language(shot.language);
        const PlayerProcess run =
            RunPlayerProcess(s_Bundle, {"-headless", "-screen", shot.screen, "-scene", "L05", "-frames", "30",
                                        "-screenshot", picture, "-input-script", FixturePath(shot.play)});
        ASSERT_EQ(run.status, 0) << run.text;
        EXPECT_EQ(FailureLines(run.text), "") << run.text;
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        ASSERT_TRUE(golden::ReadPNG(picture, rgba, width, height)) << run.text;
        ASSERT_EQ(width, shot.width);
        ASSERT_EQ(height, shot.height);
        ExpectFrameProbes(rgba, width, shot.probes, shot.golden);
        // The title draws over the level: where "Quarters" crosses the hanging square's top, a stroke
        // of its first letter is dark, not the square's orange (red 238).
        if (std::string(shot.golden) == "game-title")
        {
            EXPECT_LT(rgba[size_t((79 * width + 56) * 4)], 128) << "the title's stroke over the square";
        }
        // Drawn by this player and looked at: no outside reference exists for the whole picture.
        EXPECT_EQ(golden::Compare(shot.golden, rgba, width, height), "") << shot.golden;
    }
}
} // namespace

// The game's saves as a player keeps them: the progress is one preference of the application's
// preferences file in the XDG data folder, written atomically by the platform.
class GameSavesPlayerTest : public GamePlayerTest
{
protected:
    void SetUp() override
    {
        GamePlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        char pattern[] = "/tmp/orvix-game-data-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Data = pattern;
        m_Environment = "XDG_DATA_HOME=" + m_Data;
    }
    void TearDown() override { std::filesystem::remove_all(m_Data); }

    struct CaptureProbe
    {
        const char* capture;
        FrameProbe probe;
    };
    // A headless run at 160 x 120 of the input script (from the game's start, or the scene when one
    // is named) that ends cleanly, each capture's probe then checked; without an OpenGL ES 3 context
    // only the clean end is.
    void RunAndProbeCaptures(const char* fixture, const char* scene, const std::vector<CaptureProbe>& shots)
    {
        const bool drawn = CanCreateGLESContext(3);
        std::vector<std::string> switches = {"-headless", "-screen",       "160x120",           "-random-seed",
                                             "1",         "-input-script", FixturePath(fixture)};
        if (scene != nullptr)
            switches.insert(switches.end(), {"-scene", scene});
        if (!drawn)
            switches.push_back("-force-gfx-null");
        const PlayerProcess run = RunPlayerProcess(s_Bundle, switches, 0, m_Environment.c_str());
        ASSERT_EQ(run.status, 0) << run.text;
        EXPECT_EQ(FailureLines(run.text), "") << run.text;
        if (!drawn)
            GTEST_SKIP() << "no OpenGL ES 3 context here: the frames cannot be drawn";
        for (const CaptureProbe& shot : shots)
        {
            const std::string picture = m_Data + "/orvix-player/" + shot.capture + ".png";
            std::vector<uint8_t> rgba;
            int width = 0, height = 0;
            ASSERT_TRUE(golden::ReadPNG(picture, rgba, width, height)) << shot.capture << run.text;
            ASSERT_EQ(width, 160);
            ExpectFrameProbes(rgba, width, {shot.probe}, shot.capture);
        }
    }
    std::string PreferencesPath() const { return m_Data + "/com.orvix.game/Preferences/com.orvix.game.json"; }
    PlayerProcess Run(std::vector<std::string> switches)
    {
        for (const char* common : {"-headless", "-force-gfx-null"})
            switches.push_back(common);
        return RunPlayerProcess(s_Bundle, switches, 0, m_Environment.c_str());
    }
    // A preference's text, "" when the file or the key is missing or the file is no JSON object.
    std::string Preference(const char* key) const
    {
        std::ifstream in(PreferencesPath());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        if (document.HasParseError() || !document.IsObject() || !document.HasMember(key) || !document[key].IsString())
            return std::string();
        return document[key].GetString();
    }
    void WritePreferences(const std::string& text) const
    {
        std::filesystem::create_directories(std::filesystem::path(PreferencesPath()).parent_path());
        std::ofstream(PreferencesPath()) << text;
    }
    // The saved progress's version and current level, or -1 and "" when it is no progress record.
    static std::pair<int, std::string> ProgressOf(const std::string& saved)
    {
        rapidjson::Document record;
        record.Parse(saved.c_str(), saved.size());
        if (record.HasParseError() || !record.IsObject() || !record.HasMember("version") ||
            !record["version"].IsInt() || !record.HasMember("currentLevel") || !record["currentLevel"].IsString())
            return {-1, ""};
        return {record["version"].GetInt(), record["currentLevel"].GetString()};
    }

    std::string m_Data;
    std::string m_Environment;
};

TEST_F(GameSavesPlayerTest, TheFirstRunSavesAFreshProgressAndTheSecondImportsNothing)
{
    const PlayerProcess first = Run({"-frames", "10"});
    ASSERT_EQ(first.status, 0) << first.text;
    EXPECT_EQ(FailureLines(first.text), "") << first.text;
    EXPECT_NE(first.text.find("Legacy import: no folder"), std::string::npos) << "a fresh install looks" << first.text;
    const std::string saved = Preference("progress");
    EXPECT_EQ(ProgressOf(saved), std::make_pair(100, std::string("L01"))) << saved;

    const PlayerProcess second = Run({"-frames", "10"});
    ASSERT_EQ(second.status, 0) << second.text;
    EXPECT_EQ(second.text.find("Legacy import"), std::string::npos) << second.text;
    EXPECT_EQ(Preference("progress"), saved);
}

TEST_F(GameSavesPlayerTest, ATornProgressIsKeptAsideAndAFreshOneSaved)
{
    const std::string torn = R"({"version":100,"currentLevel":"L0)";
    rapidjson::StringBuffer escaped;
    rapidjson::Writer<rapidjson::StringBuffer> writer(escaped);
    writer.String(torn.c_str());
    WritePreferences(std::string("{\"progress\":") + escaped.GetString() + "}");
    const PlayerProcess run = Run({"-frames", "10"});
    ASSERT_EQ(run.status, 0) << run.text;
    EXPECT_EQ(Preference("progress.unreadable"), torn) << run.text;
    EXPECT_EQ(ProgressOf(Preference("progress")), std::make_pair(100, std::string("L01"))) << run.text;
}

// Each run starts from a progress of another version, so it keeps that aside and saves a fresh one;
// it is killed at once, or a few milliseconds after, the moment it has looked for the old release's
// save (just before it saves). The preferences file is always whole: the earlier or the later text.
TEST_F(GameSavesPlayerTest, RunsKilledAroundASaveLeaveAWholeFileWithTheOldOrTheNewProgress)
{
    const std::string old = R"({"version":99,"currentLevel":"L05"})";
    for (int run = 0; run < 20; ++run)
    {
        SCOPED_TRACE(run);
        std::filesystem::remove_all(m_Data + "/com.orvix.game");
        WritePreferences(R"({"progress":"{\"version\":99,\"currentLevel\":\"L05\"}"})");
        const PlayerProcess killed =
            RunPlayerProcessUntil(s_Bundle, {"-headless", "-force-gfx-null", "-frames", "100000"}, SIGKILL,
                                  m_Environment.c_str(), "Legacy import: no folder", useconds_t(run % 5) * 2000);
        EXPECT_NE(killed.text.find("Legacy import: no folder"), std::string::npos) << killed.text;
        const std::string saved = Preference("progress");
        const bool whole = saved == old || ProgressOf(saved) == std::make_pair(100, std::string("L01"));
        EXPECT_TRUE(whole) << "the file holds: " << saved;
    }
}

// The save of a player who has reached L05: L01 to L04 completed, L05 current, no record unlocked.
std::string ProgressAtL05()
{
    return R"({"progress":"{\"version\":100,\"currentLevel\":\"L05\",\"counter\":0,\"unlockedLevels\":)"
           R"(\"{\\\"L01\\\":true,\\\"L02\\\":true,\\\"L03\\\":true,\\\"L04\\\":true,\\\"L05\\\":true}\",)"
           R"(\"completedLevels\":\"{\\\"L01\\\":true,\\\"L02\\\":true,\\\"L03\\\":true,\\\"L04\\\":true}\",)"
           R"(\"selectedRecord\":null,\"unlockedRecords\":\"{}\",\"importedLegacy\":false,\"flagB\":false}"})";
}

// A key's value in one of the progress record's tables (each a JSON object in a text), or "".
std::string ProgressTableEntry(const std::string& saved, const char* table, const char* key)
{
    rapidjson::Document record;
    record.Parse(saved.c_str(), saved.size());
    if (record.HasParseError() || !record.IsObject() || !record.HasMember(table) || !record[table].IsString())
        return "";
    rapidjson::Document entries;
    entries.Parse(record[table].GetString());
    if (entries.HasParseError() || !entries.IsObject() || !entries.HasMember(key) || !entries[key].IsBool())
        return "";
    return entries[key].GetBool() ? "true" : "false";
}

// L05 from a save that has reached it: the traveller waits at the left while the lying half blocks
// the area its third waypoint watches; the scripted drag (game-walk.txt) cuts the hanging square,
// its falling half cancels the lying one, and the way is clear. The traveller walks waypoint by
// waypoint to the last and finishes: the level is completed and its reward "r1" unlocked in the
// save. The flow goes on to the chapter map, with the row at the chapter just left. The state hash
// is one value with 0 and 3 workers.
// Drawn at frame 300 (10 s), on the chapter map: the second chapter's picture in the centre and the
// first's at the left edge, both in the chapters' colour (0.55, 0.75, 0.95).
TEST_F(GameSavesPlayerTest, TheCutClearsTheTravellersWayAndItsFinishCompletesTheLevelAndUnlocksItsReward)
{
    const std::string script = FixturePath("game-walk.txt");
    const std::vector<std::string> walk = {"-screen", "128x96", "-scene",        "L05",
                                           "-frames", "300",    "-input-script", script};
    std::string first;
    for (const char* workers : {"0", "3"})
    {
        SCOPED_TRACE(workers);
        std::filesystem::remove_all(m_Data + "/com.orvix.game");
        WritePreferences(ProgressAtL05());
        std::vector<std::string> switches = walk;
        switches.insert(switches.end(), {"-state-hash", "-random-seed", "1", "-job-worker-count", workers});
        const PlayerProcess run = Run(switches);
        ASSERT_EQ(run.status, 0) << run.text;
        EXPECT_EQ(FailureLines(run.text), "") << run.text;
        EXPECT_EQ(run.text.find("The chapter map is not in this build"), std::string::npos) << run.text;
        const std::string saved = Preference("progress");
        EXPECT_EQ(ProgressTableEntry(saved, "completedLevels", "L05"), "true") << saved;
        EXPECT_EQ(ProgressTableEntry(saved, "unlockedRecords", "r1"), "true") << saved;
        const std::string hash = GameStateHash(run);
        if (first.empty())
            first = hash;
        EXPECT_EQ(hash, first);
    }
    // No published reference: this player's hash after the walk, pinned to guard against change.
    EXPECT_EQ(first, "2cc6d3e1419f12c6");

    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context here: the frame cannot be drawn";
    std::filesystem::remove_all(m_Data + "/com.orvix.game");
    WritePreferences(ProgressAtL05());
    const std::string picture = s_Bundle + "/game-walk.png";
    std::vector<std::string> switches = {"-headless", "-screenshot", picture};
    switches.insert(switches.end(), walk.begin(), walk.end());
    const PlayerProcess run = RunPlayerProcess(s_Bundle, switches, 0, m_Environment.c_str());
    ASSERT_EQ(run.status, 0) << run.text;
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(golden::ReadPNG(picture, rgba, width, height)) << run.text;
    ASSERT_EQ(width, 128);
    ASSERT_EQ(height, 96);
    ExpectFrameProbes(rgba, width,
                      {{"the chapter just left, c2, in the centre", 64, 48, {140, 191, 242}},
                       {"c1 at the left edge", 5, 48, {140, 191, 242}}},
                      "game-walk");
    // Drawn by this player and looked at: no outside reference exists for the whole picture.
    EXPECT_EQ(golden::Compare("game-walk", rgba, width, height), "") << "game-walk";
}

// L04 won into L05 from a fresh save (game-merge.txt): 3.5 s after the merge the flow loads L05,
// whose first start since it was entered plays its intro. Frame 290 (9.67 s), the loading overlay
// gone: the caption "Off to the goal!" across the middle over the level (`game-intro`). 1.1 s after
// the caption came (a tenth of the intro's 11 s), the white flash covers the whole screen: frame
// 302 is white to the last pixel.
TEST_F(GameSavesPlayerTest, WinningL04IntoL05PlaysItsIntroCaptionThenTheWhiteFlash)
{
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context here: the frames cannot be drawn";
    const std::string flash = m_Data + "/game-intro-flash.png";
    const std::string frames = m_Data + "/frames";
    std::filesystem::create_directories(frames);
    const PlayerProcess run = RunPlayerProcess(s_Bundle,
                                               {"-headless", "-screen", "128x96", "-scene", "L04", "-input-script",
                                                FixturePath("game-merge.txt"), "-frames", "302", "-screenshot", flash,
                                                "-frames-dir", frames, "-frames-every", "145"},
                                               0, m_Environment.c_str());
    ASSERT_EQ(run.status, 0) << run.text;
    EXPECT_EQ(FailureLines(run.text), "") << run.text;
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(golden::ReadPNG(frames + "/frame-000290.png", rgba, width, height)) << run.text;
    ASSERT_EQ(width, 128);
    ASSERT_EQ(height, 96);
    // Drawn by this player and looked at: no outside reference exists for the whole picture.
    EXPECT_EQ(golden::Compare("game-intro", rgba, width, height), "") << "game-intro";
    ASSERT_TRUE(golden::ReadPNG(flash, rgba, width, height)) << run.text;
    size_t unlit = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        unlit += rgba[i] != 255 || rgba[i + 1] != 255 || rgba[i + 2] != 255;
    EXPECT_EQ(unlit, 0u) << "pixels short of white at the flash";
}

// The pause screen over L03 (game-pause.txt) closes on Resume: its closing clip ends in the
// controller's Close, which takes the screen down without an error line (the tag it looks up is
// one of the bundle's), and play goes on; a later tap on the pause button, with no screen left to
// show, logs nothing either.
TEST_F(GameSavesPlayerTest, ResumeClosesThePauseScreenAndPlayGoesOn)
{
    // The buttons' colour (0.98, 0.78, 0.3); after the closing the same spot shows the sky (no
    // published reference for its shade there; pinned to guard against change).
    RunAndProbeCaptures("game-pause.txt", "L03",
                        {{"pause-shown", {"the resume button", 60, 86, {250, 199, 77}}},
                         {"pause-resumed", {"the sky where the resume button was", 60, 86, {121, 172, 226}}}});
}

// The chapter screen's menu (game-chapter-menu.txt): its button shows the pause menu over the
// screen, a link shows the grown-up gate first, and once that is cancelled Resume takes the menu
// down, without an error line.
TEST_F(GameSavesPlayerTest, TheChapterScreensMenuButtonShowsThePauseMenuAndResumeTakesItDown)
{
    // The buttons' colour (0.98, 0.78, 0.3), left of the Resume caption; the gate's authored
    // (0.95, 0.93, 0.88); once resumed the screen's sky shows there (no published reference for its
    // shade; pinned to guard against change).
    RunAndProbeCaptures("game-chapter-menu.txt", nullptr,
                        {{"chapter-menu-shown", {"the resume button", 45, 100, {250, 199, 77}}},
                         {"chapter-menu-gate", {"the gate's panel", 10, 110, {242, 237, 224}}},
                         {"chapter-menu-resumed", {"the sky where the resume button was", 45, 100, {109, 164, 223}}}});
}

// L05's record menu (game-records.txt): its button shows the menu, whose panel has grown to its
// full size by the capture, and the back key closes it, the level showing again, without an error
// line. No published reference for the shades; pinned to guard against change.
TEST_F(GameSavesPlayerTest, TheRecordsButtonOpensTheRecordMenuAndTheBackKeyClosesIt)
{
    RunAndProbeCaptures("game-records.txt", "L05",
                        {{"records-shown", {"the panel left of the row", 30, 60, {77, 67, 106}}},
                         {"records-closed", {"the sky where the panel was", 30, 60, {169, 144, 203}}}});
}

// The chapter map's music: from the game's start (game-map-music.txt) the map hands the music
// object its clip, which plays at once, through its 4 s, and ends: nothing plays it again while
// the map stays open. The mix has no golden: the map's load, and with it the music's first sample,
// lands on a different mixer block from run to run.
TEST_F(GameSavesPlayerTest, TheChapterMapPlaysItsMusicOnceFromTheStart)
{
    const std::string mixPath = m_Data + "/game-map-mix.wav";
    const PlayerProcess run = Run({"-screen", "160x120", "-random-seed", "1", "-input-script",
                                   FixturePath("game-map-music.txt"), "-audio-out", mixPath});
    ASSERT_EQ(run.status, 0) << run.text;
    EXPECT_EQ(FailureLines(run.text), "") << run.text;
    SceneMix mix;
    int channels = 0;
    ASSERT_TRUE(soundkit_test::ReadWav(mixPath, mix.samples, channels, mix.rate)) << run.text;
    ASSERT_EQ(channels, 2);
    // A tone every half second: each stretch of it sounds.
    for (double from = 0.5; from < 3.5; from += 0.5)
        EXPECT_GT(mix.Loudness(from, from + 0.5), 0.0) << "from " << from << " s";
    EXPECT_EQ(mix.Loudness(4.3, 4.9), 0.0) << "the clip has ended and plays once";
}

TEST_F(GameSavesPlayerTest, ALaterLevelStartedOnItsOwnMakesThePersistentObjectsThroughItsBootstrap)
{
    const PlayerProcess run = Run({"-scene", "L04", "-frames", "10"});
    ASSERT_EQ(run.status, 0) << run.text;
    EXPECT_EQ(FailureLines(run.text), "") << run.text;
    EXPECT_EQ(run.text.find("Tables loaded"), std::string::npos) << "L01 was not loaded" << run.text;
    EXPECT_EQ(ProgressOf(Preference("progress")), std::make_pair(100, std::string("L01")))
        << "the root, made by the bootstrap, saved a fresh progress" << run.text;
}

// The game as a new player meets it (game-win.txt, a fresh data folder): L01 starts under the main
// menu (game-menu, frame 20: the play button in the authored (0.98, 0.78, 0.3) over the dimmed
// level); a tap on Play at 1.0 s starts the level again without the menu, which stays away; the drag
// across the hanging square at 4.0 to 4.8 s cuts it, which wins the level: a second later L02 shows
// its square, and its hint over it, a band across its middle with a white mark at the centre, open
// for four seconds (game-l02, frame 240). The save holds L01 completed and L02 current, and a later run
// keeps it. The state hash is one value with 0 and 3 workers.
TEST_F(GameSavesPlayerTest, PlayDismissesTheMenuAndTheCutOfTheSquareWinsL01IntoL02)
{
    // L01 on its own: the build list starts with the loading scene.
    const std::vector<std::string> win = {"-screen", "128x96", "-scene",        "L01",
                                          "-frames", "240",    "-input-script", FixturePath("game-win.txt")};
    std::string first;
    for (const char* workers : {"0", "3"})
    {
        SCOPED_TRACE(workers);
        std::filesystem::remove_all(m_Data + "/com.orvix.game");
        std::vector<std::string> switches = win;
        switches.insert(switches.end(), {"-state-hash", "-random-seed", "1", "-job-worker-count", workers});
        const PlayerProcess run = Run(switches);
        ASSERT_EQ(run.status, 0) << run.text;
        EXPECT_EQ(FailureLines(run.text), "") << run.text;
        const std::string saved = Preference("progress");
        EXPECT_EQ(ProgressOf(saved), std::make_pair(100, std::string("L02"))) << saved;
        EXPECT_EQ(ProgressTableEntry(saved, "completedLevels", "L01"), "true") << saved;
        EXPECT_EQ(ProgressTableEntry(saved, "completedLevels", "L02"), "") << "L02 is not won yet: " << saved;
        const std::string hash = GameStateHash(run);
        if (first.empty())
            first = hash;
        EXPECT_EQ(hash, first);
    }
    // No published reference: this player's hash after the win, pinned to guard against change.
    EXPECT_EQ(first, "1c0c24e95f70dfc7");

    const std::string won = Preference("progress");
    const PlayerProcess again = Run({"-frames", "30"});
    ASSERT_EQ(again.status, 0) << again.text;
    EXPECT_EQ(FailureLines(again.text), "") << again.text;
    EXPECT_EQ(ProgressOf(Preference("progress")), ProgressOf(won)) << "a later run keeps the save";
    EXPECT_EQ(ProgressTableEntry(Preference("progress"), "completedLevels", "L01"), "true");

    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context here: the frames cannot be drawn";
    const struct
    {
        const char* golden;
        const char* frames;
        std::vector<FrameProbe> probes;
    } shots[] = {
        {"game-menu", "20", {{"the play button", 64, 36, {250, 199, 77}}}},
        // The pieces' texture, from its foot's (226, 122, 46) to its top's (238, 146, 70).
        {"game-l02",
         "240",
         {{"the foot of L02's square", 45, 40, {226, 122, 46}},
          {"the top of L02's square", 45, 60, {238, 146, 70}},
          {"the hint's mark, in its authored white", 64, 48, {255, 255, 255}}}},
    };
    for (const auto& shot : shots)
    {
        std::filesystem::remove_all(m_Data + "/com.orvix.game");
        const std::string picture = s_Bundle + "/" + shot.golden + ".png";
        std::vector<uint8_t> rgba;
        DrawFrame({"-headless", "-screenshot", picture, "-screen", "128x96", "-scene", "L01", "-frames", shot.frames,
                   "-input-script", FixturePath("game-win.txt")},
                  picture, rgba, m_Environment.c_str());
        if (HasFatalFailure())
            return;
        ExpectFrameProbes(rgba, 128, shot.probes, shot.golden);
        // Drawn by this player and looked at: no outside reference exists for the whole picture.
        EXPECT_EQ(golden::Compare(shot.golden, rgba, 128, 96), "") << shot.golden;
    }
}

// The game from its start, as scripts/play plays it headless (Tools/GameContent/Scripts/playthrough.txt,
// 160 x 120, a fresh data folder): the loading scene brings in the chapter map, the first chapter's
// picture centred with "Halves" under it and the second's at the right edge (game-play-map); a tap on
// it opens the chapter screen with the chapter's title, the group's "First cuts" and "Share and
// compare", L01 current (its marker under it), L02 locked and L03 locked and marked
// (game-play-screen); a tap on L02 is refused, one on L01 starts it through the scene flow under the
// main menu (game-play-menu). Play starts the level again without the menu, and the drag cuts its
// hanging square into two halves (game-play-cut), which wins L01; L02 follows, and once its hint has
// gone a drag cuts a quarter off its square, which wins it: L03 starts, its square whole
// (game-play-won). The pause button shows the pause screen over L03 (game-play-pause); the back key
// there leaves for the chapter map (game-play-back) and on the map quits with status 0, long
// before the script's own quit at 40 s (the clocks are in the hash). The save holds L01 and L02
// completed and L03 current. One state hash with 0 and 3 workers; the frames on OpenGL ES.
class GamePlaythroughTest : public GameSavesPlayerTest
{
protected:
    static std::string GameScript(const char* name)
    {
        return std::string(ENGINE_GLES_GOLDEN_DIR) + "/../../../Tools/GameContent/Scripts/" + name;
    }
    PlayerProcess RunScript(const char* script, const char* workers, bool drawn)
    {
        std::vector<std::string> switches = {
            "-headless",     "-screen",          "160x120",     "-random-seed",      "1",
            "-input-script", GameScript(script), "-state-hash", "-job-worker-count", workers};
        if (!drawn)
            switches.push_back("-force-gfx-null");
        return RunPlayerProcess(s_Bundle, switches, 0, m_Environment.c_str());
    }
    PlayerProcess Play(const char* workers, bool drawn)
    {
        std::filesystem::remove_all(m_Data);
        std::filesystem::create_directories(m_Data);
        return RunScript("playthrough.txt", workers, drawn);
    }
    // The saved progress's completed levels and current level, as "L01 L02 > L03".
    std::string CompletedAndCurrent() const
    {
        const std::string saved = Preference("progress");
        std::string levels;
        for (const char* level : {"L01", "L02", "L03", "L04", "L05"})
            if (ProgressTableEntry(saved, "completedLevels", level) == "true")
                levels += std::string(level) + " ";
        return levels + "> " + ProgressOf(saved).second;
    }
    // The capture's frame, 160 x 120, against its golden and the probes.
    void ExpectCapture(const char* golden, const std::vector<FrameProbe>& probes, const std::string& log)
    {
        const std::string picture = m_Data + "/orvix-player/" + golden + ".png";
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        ASSERT_TRUE(golden::ReadPNG(picture, rgba, width, height)) << golden << log;
        ASSERT_EQ(width, 160);
        ASSERT_EQ(height, 120);
        ExpectFrameProbes(rgba, width, probes, golden);
        // Drawn by this player and looked at: no outside reference exists for the whole picture.
        EXPECT_EQ(golden::Compare(golden, rgba, width, height), "") << golden;
    }
};

TEST_F(GamePlaythroughTest, FromTheStartTheFirstTwoLevelsAreWonAndTheThirdPausedAndLeft)
{
    std::string first;
    for (const char* workers : {"0", "3"})
    {
        SCOPED_TRACE(workers);
        const PlayerProcess run = Play(workers, false);
        ASSERT_EQ(run.status, 0) << run.text;
        EXPECT_EQ(FailureLines(run.text), "") << run.text;
        EXPECT_NE(run.text.find("The level L02 is locked"), std::string::npos) << run.text;
        EXPECT_NE(run.text.find("Tables loaded"), std::string::npos) << "L01 was not started" << run.text;
        EXPECT_EQ(CompletedAndCurrent(), "L01 L02 > L03") << Preference("progress");
        EXPECT_EQ(ProgressOf(Preference("progress")).first, 100);
        const std::string hash = GameStateHash(run);
        if (first.empty())
            first = hash;
        EXPECT_EQ(hash, first);
    }
    // No published reference: this player's hash at the playthrough's end, pinned to guard against
    // change.
    EXPECT_EQ(first, "493501288a0f1fb7");

    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context here: the frames cannot be drawn";
    const PlayerProcess run = Play("0", true);
    ASSERT_EQ(run.status, 0) << run.text;
    const struct
    {
        const char* golden;
        std::vector<FrameProbe> probes;
    } shots[] = {
        // The chapters' colour (0.55, 0.75, 0.95) on the centred picture and the next one's edge.
        {"game-play-map",
         {{"the first chapter's picture", 80, 80, {140, 191, 242}},
          {"the second's at the right edge", 156, 80, {140, 191, 242}}}},
        // The buttons' colour (0.98, 0.78, 0.3) and the markers' red (0.85, 0.2, 0.2).
        {"game-play-screen",
         {{"L01's button", 22, 72, {250, 199, 77}},
          {"L02's button", 48, 72, {250, 199, 77}},
          {"the current level's marker under L01", 29, 58, {217, 51, 51}}}},
        {"game-play-menu", {{"the play button", 80, 48, {250, 199, 77}}}},
        {"game-play-cut", {}},
        // The pieces' texture, from its foot's (226, 122, 46) to its top's (238, 146, 70).
        {"game-play-won", {{"the foot of L03's square", 62, 38, {226, 122, 46}}, {"its top", 90, 78, {238, 146, 70}}}},
        {"game-play-pause", {{"the resume button", 60, 86, {250, 199, 77}}}},
        {"game-play-back", {{"the first chapter's picture again", 80, 80, {140, 191, 242}}}},
    };
    for (const auto& shot : shots)
        ExpectCapture(shot.golden, shot.probes, run.text);
}

// Progress is kept: the game started again on the folder the playthrough left (restart.txt) shows
// the first chapter's screen with L01 and L02 open and L03 current, its marker under it and none
// under L01 (game-play-restart); a tap on L02 then starts it, where the first run was refused, and
// makes it the current level.
TEST_F(GamePlaythroughTest, AStartOnThePlaythroughsFolderKeepsItsProgressAndOpensTheWonLevels)
{
    const bool drawn = CanCreateGLESContext(3);
    const PlayerProcess played = Play("0", drawn);
    ASSERT_EQ(played.status, 0) << played.text;
    ASSERT_EQ(CompletedAndCurrent(), "L01 L02 > L03") << Preference("progress");

    const PlayerProcess again = RunScript("restart.txt", "0", drawn);
    ASSERT_EQ(again.status, 0) << again.text;
    EXPECT_EQ(FailureLines(again.text), "") << again.text;
    EXPECT_EQ(again.text.find("Legacy import"), std::string::npos) << "no fresh progress" << again.text;
    EXPECT_EQ(again.text.find("is locked"), std::string::npos) << again.text;
    EXPECT_EQ(CompletedAndCurrent(), "L01 L02 > L02") << Preference("progress");
    if (!drawn)
        GTEST_SKIP() << "no OpenGL ES 3 context here: the frame cannot be drawn";
    ExpectCapture("game-play-restart",
                  {{"the current level's marker under L03", 80, 58, {217, 51, 51}},
                   {"no marker under L01", 29, 58, {146, 187, 231}},
                   {"L03's button", 80, 72, {250, 199, 77}}},
                  again.text);
}
