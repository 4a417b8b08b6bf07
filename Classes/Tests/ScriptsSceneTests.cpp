// The demo's scripted scene ("-scene scripts") run by the player executable: its "Spawner" clones
// the disc twice when it starts and later switches the left clone off and destroys it; its "Clock"
// counts the runs in a preference and logs its lines; its "Orbit" swings the disc round where it
// started; its "TouchLogger" logs the touches of an input script; its "Trigger" fires a stored
// listener and its "Grower" tweens a disc's scale; its "Jingle" rings the chime and a tick, its
// "Snapshot" stores the 90th frame, its "Flasher" brightens at its trigger; the frames, the lines and the state come
// out the same whatever the job worker count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/Tests/BundleFolderTest.h"
#include "Classes/Tests/SceneMix.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESBackend.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"

namespace
{
std::string ReportsOtherThanLookups(const std::string& text);

class ScriptsSceneTest : public BundleFolderTest
{
protected:
    static void SetUpTestSuite() { MakeBundle("orvix-scripts-bundle", ""); }

    // The preferences go to a folder of the bundle's, never to the user's own.
    static std::string Player(const std::string& arguments, const std::string& preferences = "prefs")
    {
        return "XDG_DATA_HOME='" + s_Bundle + "/" + preferences + "' " + ENGINE_PLAYER_PATH + " " + s_Bundle +
               " -scene scripts " + arguments;
    }

    // The 64 x 64 frame after the number of frames, read back into `rgba`; the run reports nothing
    // but the lookups.
    static void Shoot(const std::string& frames, const std::string& name, const std::string& preferences,
                      std::vector<uint8_t>& rgba)
    {
        const std::string picture = s_Bundle + "/" + name + ".png";
        ASSERT_EQ(Run(Player("-headless -screen 64x64 -frames " + frames + " -screenshot " + picture, preferences)), 0)
            << s_Output;
        EXPECT_EQ(ReportsOtherThanLookups(s_Output), "") << frames << " frames";
        int width = 0, height = 0;
        ASSERT_TRUE(golden::ReadPNG(picture, rgba, width, height)) << s_Output;
        ASSERT_EQ(width, 64);
        ASSERT_EQ(height, 64);
    }
};

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool IsLookupReport(const std::string& line)
{
    return line.rfind("Unable to find type [", 0) == 0 || line.rfind("Unable to find method ", 0) == 0;
}

// The lines that report something, but the scripting manager's start-up reports of the engine
// classes and methods the images do not define yet and the device's extension list.
std::string ReportsOtherThanLookups(const std::string& text)
{
    std::string reports;
    for (const std::string& line : LinesOf(text))
        if (!IsLookupReport(line) && line.find("GL_") == std::string::npos &&
            (line.find("rror") != std::string::npos || line.find("annot") != std::string::npos ||
             line.find("xception") != std::string::npos || line.find("missing") != std::string::npos))
            reports += line + "\n";
    return reports;
}

// The lines the scene's "Clock" logs, in order.
std::vector<std::string> ClockLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (const std::string& line : LinesOf(text))
        if (line.rfind("Clock: ", 0) == 0)
            lines.push_back(line);
    return lines;
}

// The scripting manager's reports of the engine classes and methods the images do not define.
int CountLookupReports(const std::string& text)
{
    int count = 0;
    for (const std::string& line : LinesOf(text))
        count += IsLookupReport(line) ? 1 : 0;
    return count;
}

std::string HashOf(const std::string& text)
{
    const size_t at = text.find("state hash: ");
    return at == std::string::npos ? std::string() : text.substr(at + 12, 16);
}

// The interaction objects at 6.4 pixels a unit (from the bottom left): the cut piece at (-3, 3), its
// square of half side 0.8 tinted (0.85, 0.3, 0.35) with the corner above and right of its centre cut
// off; the tap disc at (3, 3.2) in (0.3, 0.65, 0.95); the rope between the disc, which the orbit
// has swung near (0.07, 2.0) by the 90th frame, and the tap disc: at x = 1.80 it passes y = 2.71,
// pixel (43, 49), clear of the overlay's "frame" text. Without the tap disc, background shows there
// and along the rope.
void ExpectInteractionObjects(const std::vector<uint8_t>& rgba, int width, bool tapDisc)
{
    auto pixel = [&](int x, int y) { return &rgba[size_t((y * width + x) * 4)]; };
    const struct
    {
        const char* what;
        int x, y;
        int rgb[3];
    } probes[] = {
        {"the cut piece", 10, 48, {217, 77, 89}},
        {"the cut-off corner", 17, 55, {38, 51, 64}},
        {"the tap disc", 51, 52, {77, 166, 242}},
    };
    const int backgroundRGB[3] = {38, 51, 64};
    for (const auto& probe : probes)
    {
        const bool gone = !tapDisc && std::string(probe.what) == "the tap disc";
        const int* expected = gone ? backgroundRGB : probe.rgb;
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(pixel(probe.x, probe.y)[channel], expected[channel], 2)
                << probe.what << ", channel " << channel;
    }
    const uint8_t* rope = pixel(43, 49);
    const bool background = std::abs(rope[0] - 38) <= 2 && std::abs(rope[1] - 51) <= 2 && std::abs(rope[2] - 64) <= 2;
    EXPECT_EQ(background, !tapDisc) << "the rope's middle";
}

// The overlay canvas's panel: the quad "Panel" hands its canvas renderer at the first will-render,
// 16 x 10 pixels 2 in from the bottom left corner, in its vertices' lilac (178, 140, 230) over the
// white texture; the background shows just past its top right corner.
void ExpectPanel(const std::vector<uint8_t>& rgba, int width)
{
    const struct
    {
        const char* what;
        int x, y;
        int rgb[3];
    } probes[] = {
        {"the panel's middle", 10, 7, {178, 140, 230}},
        {"the panel's bottom left pixel", 2, 2, {178, 140, 230}},
        {"the panel's top right pixel", 17, 11, {178, 140, 230}},
        {"past the panel's corner", 18, 12, {38, 51, 64}},
    };
    for (const auto& probe : probes)
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(rgba[size_t((probe.y * width + probe.x) * 4 + channel)], probe.rgb[channel], 2)
                << probe.what << ", channel " << channel;
}

struct DiscProbe
{
    const char* what;
    int x, y; // from the bottom left, as the frame is read back
    bool disc;
};

// The camera shows 5 units above and below the centre on 64 pixels: 6.4 pixels a unit, the origin at
// (32, 32). The disc (radius 0.6) starts at (0, 1), its clones stand at (-1.5, 0) and (1.5, 0). The
// disc is drawn in (0.95, 0.75, 0.2), the background cleared to (0.15, 0.2, 0.25). The splash takes
// the first 60 frames: the 90th is the scene's 30th, before the spawner switches the left clone off
// at its 60th update; by the 150th that clone is gone. The orbit swings the disc 90 degrees a second
// round (0, 1) on a circle that opens to one unit within a second: at the 90th frame, 29 updates of
// 1/30 s but for one of 0.02 s, 85.8 degrees, the disc near (0.07, 2.0), pixel (32.5, 44.8); at the
// 150th, 60 updates later, 265.8 degrees, near (-0.07, 0.0), pixel (31.5, 32.0). The probes keep
// clear of the "DebugOverlay" text across the top ("frame N" in yellow, size 20: the number lies
// past the right edge of a 64-pixel screen).
TEST_F(ScriptsSceneTest, SpawnerClonesTheDiscAndDropsTheLeftCloneOnOpenGLES)
{
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context here: the frames cannot be drawn";
    const struct
    {
        const char* frames;
        std::vector<DiscProbe> probes;
    } shots[] = {
        {"90",
         {{"the orbiting disc", 31, 45, true},
          {"where the disc started", 32, 38, false},
          {"the left clone", 22, 32, true},
          {"the right clone", 42, 32, true},
          {"between the clones, below the disc", 32, 30, false}}},
        {"150",
         {{"the orbiting disc", 31, 32, true},
          {"where the disc was at the 90th frame", 31, 45, false},
          {"where the left clone was", 22, 32, false},
          {"the right clone", 42, 32, true},
          {"the trigger's first spawned disc", 22, 12, true},
          {"the trigger's second spawned disc", 32, 12, true},
          {"the trigger's third spawned disc", 42, 12, true},
          {"between the spawned discs", 27, 12, false}}},
    };
    for (const auto& shot : shots)
    {
        std::vector<uint8_t> rgba;
        ASSERT_NO_FATAL_FAILURE(Shoot(shot.frames, std::string("scripts-") + shot.frames, "prefs", rgba));
        const int width = 64, height = 64;
        for (const DiscProbe& probe : shot.probes)
        {
            const uint8_t* pixel = &rgba[size_t((probe.y * width + probe.x) * 4)];
            const int expected[3] = {probe.disc ? 242 : 38, probe.disc ? 191 : 51, probe.disc ? 51 : 64};
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(pixel[channel], expected[channel], 2)
                    << probe.what << " at frame " << shot.frames << ", channel " << channel;
        }
        if (std::string(shot.frames) == "90")
            ExpectInteractionObjects(rgba, width, true);
        ExpectPanel(rgba, width);
        // The grower's disc at (0, 3.7), radius 0.6, scaled from 1 to 2 over its first second (29
        // updates by the 90th frame: 0.953 s, radius 1.17): 0.9 units right of its centre, pixel
        // (38, 56), lies outside the unscaled disc and inside the grown one, drawn in (0.85, 0.35, 0.6).
        const uint8_t* grown = &rgba[size_t((56 * width + 38) * 4)];
        const int grownRGB[3] = {217, 89, 153};
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(grown[channel], grownRGB[channel], 2)
                << "the grown disc at frame " << shot.frames << ", channel " << channel;
        // The picture was drawn by this player and looked at: no outside reference exists for it.
        if (std::string(shot.frames) == "90")
        {
            EXPECT_EQ(golden::Compare("scripts", rgba, width, height), "");
        }
    }
}

// The flasher at (-4, 0.5), pixel (6.4, 35.2): a one-unit white sprite whose animator plays "Blink".
// "Dim" holds the renderer's colour at (0.35, 0.28, 0.105) and the scale at 0.6; "Bright" at (1, 0.8,
// 0.3) and 0.9; over the white texture they draw (89, 71, 27) and (255, 204, 77). Left alone, "Dim"
// hands over at three quarters of each second: from about 0.75 s into the scene, then again from
// about 2.25 s. The flasher's trigger "Flash" at its 60th update (the 121st frame, about 2.0 s)
// starts the quarter-second hand-over at once. The 120th frame (59 updates) is dim; by the 131st (70
// updates, 2.3 s) the flash has made it bright, where the clip's own hand-over would have been a
// quarter of the way. At (6, 37), 1.8 pixels above the centre, the background shows round the dim
// sprite (1.9 pixels half side) but not round the bright one (2.9).
TEST_F(ScriptsSceneTest, TheFlasherIsDimBeforeItsTriggerAndBrightAfterOnOpenGLES)
{
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context here: the frames cannot be drawn";
    const int dim[3] = {89, 71, 27}, bright[3] = {255, 204, 77}, background[3] = {38, 51, 64};
    const struct
    {
        const char* frames;
        const int* centre;
        const int* edge;
    } shots[] = {{"120", dim, background}, {"131", bright, bright}};
    for (const auto& shot : shots)
    {
        std::vector<uint8_t> rgba;
        ASSERT_NO_FATAL_FAILURE(
            Shoot(shot.frames, std::string("scripts-flasher-") + shot.frames, "prefs-flasher", rgba));
        const int width = 64;
        const uint8_t* centre = &rgba[size_t((35 * width + 6) * 4)];
        const uint8_t* edge = &rgba[size_t((37 * width + 6) * 4)];
        for (int channel = 0; channel < 3; ++channel)
        {
            EXPECT_NEAR(centre[channel], shot.centre[channel], 2)
                << "the flasher's centre at frame " << shot.frames << ", channel " << channel;
            EXPECT_NEAR(edge[channel], shot.edge[channel], 2)
                << "above the flasher's centre at frame " << shot.frames << ", channel " << channel;
        }
    }
}

// A tap on the tap disc (at (3, 3.2): pixel (51, 11) from the top left) removes it, and the rope
// tied to it goes with it; the cut piece stays.
TEST_F(ScriptsSceneTest, ATapRemovesTheTapDiscAndItsRopeOnOpenGLES)
{
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context here: the frames cannot be drawn";
    const std::string script = s_Bundle + "/tap.script";
    // Input time runs two refreshes a frame: 3.0 seconds is the scene's 30th frame, after the splash.
    std::ofstream(script) << "3.0 touch-down 1 51 11\n3.1 touch-up 1 51 11\n";
    const std::string picture = s_Bundle + "/scripts-tapped.png";
    ASSERT_EQ(Run(Player("-headless -screen 64x64 -frames 110 -input-script " + script + " -screenshot " + picture,
                         "prefs-tap")),
              0)
        << s_Output;
    EXPECT_EQ(ReportsOtherThanLookups(s_Output), "");
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(golden::ReadPNG(picture, rgba, width, height)) << s_Output;
    ExpectInteractionObjects(rgba, width, false);
}

// The overlay canvas's "Label" lays out "Pieces: N" (the disc and its clones) along the bottom right
// whenever the count differs from the one shown. The left clone goes at the 121st frame (the
// spawner's 60th update): the 120th still shows it, and the label's pixels change with the frame it
// goes. The count's glyphs are the engine's own text layout: no outside reference.
TEST_F(ScriptsSceneTest, TheLabelShowsTheNewDiscCountTheFrameADiscGoesOnOpenGLES)
{
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context here: the frames cannot be drawn";
    std::vector<uint8_t> frames[2];
    const char* counts[2] = {"120", "121"};
    for (int i = 0; i < 2; ++i)
    {
        const std::string picture = s_Bundle + "/scripts-label-" + counts[i] + ".png";
        ASSERT_EQ(Run(Player(std::string("-headless -screen 64x64 -frames ") + counts[i] + " -screenshot " + picture,
                             "prefs-label")),
                  0)
            << s_Output;
        int width = 0, height = 0;
        ASSERT_TRUE(golden::ReadPNG(picture, frames[i], width, height)) << s_Output;
        ASSERT_EQ(width, 64);
    }
    auto pixel = [&](int frame, int x, int y) { return &frames[frame][size_t((y * 64 + x) * 4)]; };
    EXPECT_EQ(pixel(0, 22, 32)[0], 242) << "the left clone at the 120th frame";
    EXPECT_EQ(pixel(1, 22, 32)[0], 38) << "the left clone gone at the 121st";
    // The label's box: x 28 to 62, y 1 to 11 from the bottom left.
    int changed = 0;
    for (int y = 1; y <= 11; ++y)
        for (int x = 28; x <= 62; ++x)
            changed += std::equal(pixel(0, x, y), pixel(0, x, y) + 3, pixel(1, x, y)) ? 0 : 1;
    EXPECT_GT(changed, 0) << "the label still shows the old count";
}

// The trigger's event, stored with the scene, holds one listener: the spawner's SpawnMore with the
// stored integer 3. At the trigger's 30th update (the clock's count, which logs its own 30th update
// first) it makes three more discs, once.
TEST_F(ScriptsSceneTest, TheTriggersStoredListenerHasTheSpawnerMakeThreeMoreDiscsOnce)
{
    ASSERT_EQ(Run(Player("-force-gfx-null -frames 150", "prefs-trigger")), 0) << s_Output;
    EXPECT_EQ(ReportsOtherThanLookups(s_Output), "");
    const std::vector<std::string> lines = LinesOf(s_Output);
    int spawned = 0;
    bool clockAt30 = false, spawnedAfterClock = false;
    for (const std::string& line : lines)
    {
        clockAt30 = clockAt30 || line.rfind("Clock: update 30,", 0) == 0;
        if (line == "Spawner: 3 more discs")
        {
            ++spawned;
            spawnedAfterClock = clockAt30;
        }
    }
    EXPECT_EQ(spawned, 1) << s_Output;
    EXPECT_TRUE(spawnedAfterClock) << s_Output;
}

// The spawner's clones, their switching off and the delayed destruction, the orbit's swing of the
// disc, the cut piece, the rope and the clock's draws from the generator seeded with 7 leave the
// same live objects, clocks and lines at the 300th frame on 0, 1 and 4 job workers.
TEST_F(ScriptsSceneTest, StateHashAndClockLinesAreTheSameOnEveryWorkerCount)
{
    std::string first;
    std::vector<std::string> firstLines;
    for (const char* workers : {"0", "1", "4"})
    {
        ASSERT_EQ(Run(Player(std::string("-force-gfx-null -frames 300 -state-hash -random-seed 7 -job-worker-count ") +
                                 workers,
                             std::string("prefs-") + workers)),
                  0)
            << s_Output;
        EXPECT_EQ(ReportsOtherThanLookups(s_Output), "") << workers << " workers";
        if (first.empty())
        {
            first = HashOf(s_Output);
            firstLines = ClockLines(s_Output);
        }
        EXPECT_FALSE(first.empty()) << s_Output;
        EXPECT_EQ(HashOf(s_Output), first) << workers << " workers\n" << s_Output;
        EXPECT_EQ(ClockLines(s_Output), firstLines) << workers << " workers";
    }
    // No outside reference gives this value: it is this player's hash of the scene at the 300th
    // frame, the hung piece settled (the clones, the orbiting disc, the cut piece, the rope, the hung piece, the
    // trigger's three discs, the grown disc, the panel's canvas and its quad, the label, the debug overlay, the
    // jingle's sources and listener, the snapshot, the scene-start reporter, the flasher and its animator, the
    // clock's draws, the global managers with the connect ones), pinned so that any change of the scene's state
    // shows. Rewrite it only when the scene changes on purpose (last: the global script list's shadow
    // script; before them its controls
    // showcase script and the package's field, dropdown, list item and mask scripts, those classes in the
    // package's image from the start, the screen keeping its depth and stencil; before them its scroll view,
    // scrollbar, layout group and content fitter scripts; before them its image, text,
    // button, toggle and slider scripts and the built-in resources' gradient sky shader; before them the
    // flasher's controller storing a full human body mask on its layer, the panel's "UI/Default" material
    // with the shader's stencil and colour-write properties, the global script list's canvas scaler; before
    // them the global script list's three UI graphics scripts, the flasher, the global script list's two
    // more plugin scripts, the label, the debug overlay, the jingle, the snapshot, the scene-start reporter,
    // the UI package's image and scripts, the tweens scene in the build list and the plugins' and web
    // images).
    EXPECT_EQ(first, "abd290c99b97dd78");
}

// The clock at its start counts the runs in a preference ("Clock: run N"), then logs a draw at its
// 30th update and, once its one-second wait ended, that it waited; a second run in the same
// preferences reads 2 and, from the same seed, logs the same draws. The draws are checked against
// each other and their range only: no outside reference gives the generator's values here.
TEST_F(ScriptsSceneTest, ClockCountsRunsInAPreferenceAndLogsTheSameLinesFromTheSameSeed)
{
    std::vector<std::string> runs[2];
    for (std::vector<std::string>& lines : runs)
    {
        ASSERT_EQ(Run(Player("-force-gfx-null -frames 150 -random-seed 7", "prefs-runs")), 0) << s_Output;
        EXPECT_EQ(ReportsOtherThanLookups(s_Output), "");
        lines = ClockLines(s_Output);
        // The scene's start goes out as a custom event too, queued by the connect client.
        EXPECT_NE(s_Output.find("SceneEvent: scene_start Ok\n"), std::string::npos) << s_Output;
    }
    ASSERT_EQ(runs[0].size(), 4u) << s_Output;
    EXPECT_EQ(runs[0][0], "Clock: run 1");
    EXPECT_EQ(runs[1][0], "Clock: run 2");
    const std::vector<std::string> later[2] = {{runs[0].begin() + 1, runs[0].end()},
                                               {runs[1].begin() + 1, runs[1].end()}};
    EXPECT_EQ(later[1], later[0]);
    const struct
    {
        size_t line;
        const char* start;
    } expected[] = {{1, "Clock: update 30, draw "}, {2, "Clock: waited one second"}, {3, "Clock: update 60, draw "}};
    for (const auto& want : expected)
    {
        const std::string& line = runs[0][want.line];
        ASSERT_EQ(line.rfind(want.start, 0), 0u) << line;
        const std::string rest = line.substr(std::string(want.start).size());
        if (rest.empty())
            continue;
        const int draw = std::stoi(rest);
        EXPECT_TRUE(draw >= 1 && draw < 1000) << line;
    }
}

// The hanger hangs a copy of the disc on a spring at its tenth update; it swings down onto the
// ground strip, whose box collider it touches: its contact logger names the ground once.
TEST_F(ScriptsSceneTest, TheHungPieceSwingsOntoTheGroundAndLogsItsContacts)
{
    ASSERT_EQ(Run(Player("-force-gfx-null -frames 240", "prefs-hanger")), 0) << s_Output;
    EXPECT_EQ(ReportsOtherThanLookups(s_Output), "");
    std::vector<std::string> logged;
    for (const std::string& line : LinesOf(s_Output))
        if (line.rfind("ContactLogger: ", 0) == 0)
            logged.push_back(line);
    ASSERT_EQ(logged.size(), 1u) << s_Output;
    EXPECT_NE(logged[0].find(" contacts with Ground"), std::string::npos) << logged[0];
    EXPECT_EQ(logged[0].find("ContactLogger: 0 "), std::string::npos) << "a touch has a contact point";
}

// The start-up reports each engine class and method that no image defines yet, once per build of
// the core class list (twice) or once for the audio and connect modules. The count is this build's
// own (no reference gives it): it falls as the managed API gains classes (64 to 52 with the render
// pipeline manager's two methods, PlayableAsset with its two and PlayableBehaviour; then the audio
// module's playables and entry points, the connect module's session and remote-settings
// notifications and the listed records of the core and tile modules: none is left).
TEST_F(ScriptsSceneTest, StartUpReportsTheEngineClassesNotDefinedYet)
{
    ASSERT_EQ(Run(Player("-force-gfx-null -frames 1")), 0) << s_Output;
    EXPECT_EQ(CountLookupReports(s_Output), 0) << s_Output;
    for (const char* defined : {"OrvixEngine.iOS.LocalNotification", "OrvixEngine.iOS.RemoteNotification",
                                "OrvixEngine.Playables.PlayableAsset", "OrvixEngine.Playables.PlayableBehaviour",
                                "OrvixEngine.Audio.AudioClipPlayable", "OrvixEngine.Analytics.AnalyticsSessionInfo"})
        EXPECT_EQ(s_Output.find(std::string("]") + defined + "\n"), std::string::npos) << defined;
}

// An input script's finger goes down, moves and lifts at (640, 360) on the default 1280 x 720
// headless screen, after the splash; the touch logger logs one line per phase with the position in
// pixels from the bottom left (x = 1280 * 640 / 1280, y = 720 * (1 - 360 / 720)).
TEST_F(ScriptsSceneTest, TouchLoggerLogsEachPhaseOfAScriptedTouchWithItsPixelPosition)
{
    const std::string script = s_Bundle + "/touch.script";
    std::ofstream(script) << "3.0 touch-down 1 640 360\n3.1 touch-move 1 640 360\n3.2 touch-up 1 640 360\n";
    ASSERT_EQ(Run(Player("-force-gfx-null -frames 120 -input-script " + script, "prefs-touch")), 0) << s_Output;
    EXPECT_EQ(ReportsOtherThanLookups(s_Output), "");
    std::vector<std::string> logged;
    for (const std::string& line : LinesOf(s_Output))
        if (line.rfind("TouchLogger: ", 0) == 0)
            logged.push_back(line);
    const std::vector<std::string> expected = {"TouchLogger: began at (640.0, 360.0)",
                                               "TouchLogger: moved at (640.0, 360.0)",
                                               "TouchLogger: ended at (640.0, 360.0)"};
    EXPECT_EQ(logged, expected) << s_Output;
}
} // namespace

namespace
{
// The pictures the run stored in the preferences folder's application folder.
std::vector<std::string> StoredPictures(const std::string& folder)
{
    std::vector<std::string> found;
    if (!std::filesystem::exists(folder))
        return found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".png")
            found.push_back(entry.path().string());
    return found;
}

// The jingle's chime and its one-shot tick over the scene's first 5 s (the splash's 2 s, then the
// scene: the jingle rings at its 30th update, near 3 s), and the snapshot of the 90th frame. No outside
// reference gives the mix: the golden is this player's own, looked at when written (silence, then the
// chime's decay with the tick's short burst at its start). The picture is the scene's 90th-frame golden.
TEST_F(ScriptsSceneTest, TheJingleRingsOnceAndTheSnapshotStoresTheNinetiethFrame)
{
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context here: the frame cannot be drawn";
    const std::string mixPath = s_Bundle + "/scripts-mix.wav";
    const std::string preferences = s_Bundle + "/prefs-jingle";
    std::filesystem::remove_all(preferences);
    ASSERT_EQ(Run(Player("-headless -screen 64x64 -frames 150 -audio-out " + mixPath, "prefs-jingle")), 0) << s_Output;
    EXPECT_EQ(ReportsOtherThanLookups(s_Output), "");
    const SceneMix mix = ReadSceneMix(mixPath, "scripts-mix");
    ASSERT_EQ(mix.problems, "") << s_Output;
    // Nothing sounds before the jingle; it rings once, for less than a second.
    EXPECT_EQ(mix.Loudness(0.0, 2.5), 0.0);
    EXPECT_GT(mix.Loudness(2.5, 4.0), 0.0);
    EXPECT_EQ(mix.Loudness(4.2, 5.0), 0.0);

    const std::vector<std::string> pictures = StoredPictures(preferences);
    ASSERT_EQ(pictures.size(), 1u) << s_Output;
    EXPECT_EQ(std::filesystem::path(pictures[0]).filename(), "scripts.png");
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(golden::ReadPNG(pictures[0], rgba, width, height));
    ASSERT_EQ(width, 64);
    ASSERT_EQ(height, 64);
    EXPECT_EQ(golden::Compare("scripts", rgba, width, height), "");
}

// Without a device that draws there is no frame to store: nothing is written and the failure is logged.
TEST_F(ScriptsSceneTest, OnTheNullDeviceTheSnapshotStoresNothingAndSaysSo)
{
    const std::string preferences = s_Bundle + "/prefs-null-snapshot";
    std::filesystem::remove_all(preferences);
    ASSERT_EQ(Run(Player("-force-gfx-null -frames 100", "prefs-null-snapshot")), 0) << s_Output;
    EXPECT_TRUE(StoredPictures(preferences).empty());
    EXPECT_NE(s_Output.find("Failed to capture screen shot"), std::string::npos) << s_Output;
}
} // namespace
