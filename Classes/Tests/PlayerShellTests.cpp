// The player executable on the demo bundle: command-line handling, exit statuses, and a state hash
// that is the same across runs and job worker counts. Each run is its own process, as for users.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Classes/PlayerOptions.h"
#include "Classes/PlayerShell.h"
#include "Classes/Tests/BundleFolderTest.h"
#include "Modules/Web/TestSupport/LoopbackHttpServer.h"
#include "Platforms/iPhone/Device/DeviceIdentification.h"
#include "Platforms/iPhone/PlayerPrefs/PlayerPrefs.h"
#include "Platforms/iPhone/System/PlatformServices.h"
#include "Runtime/Core/Files/TestSupport/EndedProcess.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESBackend.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"
#include "StandIns/Foundation/MainBundle.h"
#include "StandIns/SoundKit/TestSupport/SoundKitTestSupport.h"

namespace
{
struct RunOutput
{
    int status = -1;
    std::string text;
};

RunOutput RunCommand(const std::string& command)
{
    RunOutput output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[4096];
    size_t read;
    while ((read = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.text.append(buffer, read);
    const int status = pclose(pipe);
    output.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

size_t Count(const std::string& text, const char* what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

bool WriteTextFile(const std::string& path, const char* text)
{
    FILE* file = fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    const bool written = fputs(text, file) >= 0;
    return fclose(file) == 0 && written;
}

std::string HashOf(const RunOutput& output)
{
    const size_t at = output.text.find("state hash: ");
    return at == std::string::npos ? std::string() : output.text.substr(at + 12, 16);
}

// A pixel of a 64x64 screen (rows read back from the bottom) and the colour expected there.
struct PixelProbe
{
    const char* what;
    int x, y;
    int r, g, b;
};

// Each probe's pixel, in a square picture `scale` times 64x64, within 2 of its colour and opaque.
void ExpectPixelProbes(const std::vector<uint8_t>& rgba, std::initializer_list<PixelProbe> probes, int scale = 1)
{
    const int width = 64 * scale;
    ASSERT_EQ(rgba.size(), size_t(width) * size_t(width) * 4);
    for (const PixelProbe& probe : probes)
    {
        const uint8_t* pixel = &rgba[4 * (probe.y * scale * width + probe.x * scale)];
        EXPECT_NEAR(pixel[0], probe.r, 2) << probe.what;
        EXPECT_NEAR(pixel[1], probe.g, 2) << probe.what;
        EXPECT_NEAR(pixel[2], probe.b, 2) << probe.what;
        EXPECT_EQ(pixel[3], 255) << probe.what;
    }
}

// Beside the goldens of the first scene: pixels well inside or outside its pieces as the scene defines
// them on a 64x64 screen, in a picture `scale` times that size.
void ExpectFirstScenePieces(const std::vector<uint8_t>& rgba, int scale)
{
    ExpectPixelProbes(rgba,
                      {
                          {"background, bottom left", 0, 0, 49, 77, 121},
                          {"background, top, right of the rope", 20, 63, 49, 77, 121},
                          {"background between the pieces, above the canvas's panel", 32, 37, 49, 77, 121},
                          {"pentagon centre", 16, 32, 255, 0, 0},
                          {"pentagon below its top corner", 16, 39, 255, 0, 0},
                          {"background left of the rope's line above the pentagon", 13, 42, 49, 77, 121},
                          {"square, lower band", 48, 26, 0, 0, 255},
                          {"square, left tower", 41, 38, 0, 0, 255},
                          {"square, right tower", 55, 36, 0, 0, 255},
                          {"the square's notch", 48, 39, 49, 77, 121},
                          {"background right of the square", 61, 32, 49, 77, 121},
                      },
                      scale);
}

// Frame counts before the first scene is in (at 62) and after its sparks' burst (at 91, when the disc
// lands), while the sparks live.
const char* const kFramesBeforeSparks = "60";
const char* const kFramesAfterSparks = "100";

class PlayerExecutableTest : public BundleFolderTest
{
protected:
    static void SetUpTestSuite() { MakeBundle("orvix-demo-bundle", ""); }

    static RunOutput Player(const std::string& arguments)
    {
        return RunCommand(std::string(ENGINE_PLAYER_PATH) + " " + s_Bundle + " " + arguments);
    }

    // The last of that many frames headless on a 64x64 screen, as RGBA rows bottom-up.
    // extra: more of the player's options for the run.
    // The scripted run's state hash at the frame (150 by default, on a 64x64 screen) is one value on
    // 0, 1 and 4 job workers.
    static void ExpectOneStateHashOnEveryWorkerCount(const std::string& script, const char* screen = "64x64",
                                                     const char* frames = "150")
    {
        std::string first;
        for (const char* workers : {"0", "1", "4"})
        {
            const RunOutput output =
                Player(std::string("-headless -screen ") + screen + " -force-gfx-null -state-hash -frames " + frames +
                       " -input-script " + script + " -job-worker-count " + workers);
            EXPECT_EQ(output.status, 0) << output.text;
            if (first.empty())
                first = HashOf(output);
            EXPECT_FALSE(first.empty()) << output.text;
            EXPECT_EQ(HashOf(output), first) << workers << " workers\n" << output.text;
        }
    }
    static ::testing::AssertionResult ScreenshotOf64x64(const char* name, const char* frames,
                                                        std::vector<uint8_t>& rgba, RunOutput& output,
                                                        const std::string& extra = "")
    {
        const std::string path = s_Bundle + "/" + name + ".png";
        std::remove(path.c_str());
        output = Player(std::string("-headless -screen 64x64 -frames ") + frames + " -screenshot " + path + extra);
        int width = 0, height = 0;
        if (output.status != 0 || !golden::ReadPNG(path, rgba, width, height))
            return ::testing::AssertionFailure() << "exit status " << output.status << ", no readable " << path;
        if (width != 64 || height != 64)
            return ::testing::AssertionFailure() << width << " x " << height;
        return ::testing::AssertionSuccess();
    }
    // The last of that many frames of the scripted run on a 160 x 90 screen: each probe's pixel (from
    // the lower left) within 2 of its colour, and the picture the golden's; kept for the caller if asked.
    static void ExpectWideShot(const char* name, const char* frames, const std::string& script,
                               const std::vector<PixelProbe>& probes, std::vector<uint8_t>* kept = nullptr)
    {
        SCOPED_TRACE(name);
        const std::string path = s_Bundle + "/" + name + ".png";
        std::remove(path.c_str());
        const RunOutput output = Player(std::string("-headless -screen 160x90 -frames ") + frames + " -screenshot " +
                                        path + " -input-script " + script);
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        ASSERT_EQ(output.status, 0) << output.text;
        ASSERT_TRUE(golden::ReadPNG(path, rgba, width, height)) << path;
        ASSERT_EQ(width, 160);
        ASSERT_EQ(height, 90);
        for (const PixelProbe& probe : probes)
        {
            const uint8_t* pixel = &rgba[4 * (size_t(probe.y) * 160 + size_t(probe.x))];
            EXPECT_NEAR(pixel[0], probe.r, 2) << frames << ": " << probe.what;
            EXPECT_NEAR(pixel[1], probe.g, 2) << frames << ": " << probe.what;
            EXPECT_NEAR(pixel[2], probe.b, 2) << frames << ": " << probe.what;
        }
        EXPECT_EQ(golden::Compare(name, rgba, 160, 90), "") << output.text;
        if (kept != nullptr)
            *kept = std::move(rgba);
    }
};

// The hash covers every live object's written form after 120 frames: the scene's loaded objects and
// the 2D simulation's written-back poses. No outside reference gives its value, which moves with
// every change of the demo's data, so what is checked is what must hold: one value whatever the
// number of job workers and whatever the device (the null device, OpenGL ES where EGL makes a
// context, the Metal stand-in), run after run.
TEST_F(PlayerExecutableTest, StateHashIsTheSameAcrossRunsJobWorkerCountsAndDevices)
{
    std::vector<const char*> devices = {"-force-gfx-null", "-force-metal"};
    if (CanCreateGLESContext(3))
        devices.push_back("-headless");
    // Every worker count on the null device, two on the others.
    const std::vector<const char*> allCounts = {"0", "1", "3", "4", "0"}, twoCounts = {"0", "3"};
    std::string first;
    for (const char* device : devices)
        for (const char* workers : device == devices[0] ? allCounts : twoCounts)
        {
            const RunOutput output =
                Player(std::string("-frames 120 -state-hash ") + device + " -job-worker-count " + workers);
            EXPECT_EQ(output.status, 0) << output.text;
            if (first.empty())
                first = HashOf(output);
            EXPECT_FALSE(first.empty()) << output.text;
            EXPECT_EQ(HashOf(output), first) << device << ", " << workers << " workers\n" << output.text;
            // The 3D physics kit starts and stops without a word.
            EXPECT_EQ(output.text.find("hysics"), std::string::npos) << output.text;
        }
}

// The first scene's sparks burst once, on the disc's landing frame, and their particles enter the
// hash: one value on 0, 1, 3 and 7 job workers and run after run. A bundle whose sparks alone have
// another seed hashes alike until the scene is in and apart after the burst (the seed is also part of
// the system's stored form and seeds its emission generator at play, so the two differ from the load on).
TEST_F(PlayerExecutableTest, TheSparksEnterTheStateHashAtTheirBurst)
{
    const std::string reseeded = s_Bundle + "/reseeded";
    const RunOutput written = RunCommand(std::string(ENGINE_DEMO_DATA_BUILDER_PATH) + " -sparks-seed 7 " + reseeded);
    ASSERT_EQ(written.status, 0) << written.text;
    for (const char* frames : {kFramesBeforeSparks, kFramesAfterSparks})
    {
        std::string first;
        for (const char* workers : {"0", "1", "3", "7", "0"})
        {
            const RunOutput output =
                Player(std::string("-force-gfx-null -state-hash -frames ") + frames + " -job-worker-count " + workers);
            EXPECT_EQ(output.status, 0) << output.text;
            if (first.empty())
                first = HashOf(output);
            EXPECT_FALSE(first.empty()) << output.text;
            EXPECT_EQ(HashOf(output), first) << frames << " frames, " << workers << " workers";
        }
        const RunOutput other = RunCommand(std::string(ENGINE_PLAYER_PATH) + " " + reseeded +
                                           " -force-gfx-null -state-hash -job-worker-count 3 -frames " + frames);
        EXPECT_EQ(other.status, 0) << other.text;
        if (frames == kFramesBeforeSparks)
            EXPECT_EQ(HashOf(other), first) << frames << " frames";
        else
            EXPECT_NE(HashOf(other), first) << frames << " frames";
    }
}

// The first scene's orthographic camera culls and renders every frame once the scene is in (within
// the first 90 frames); its render loop clears by the camera's flags and draws the scene's mesh
// renderers, nothing is reported and the run ends cleanly, on the null device and on OpenGL ES.
TEST_F(PlayerExecutableTest, FirstSceneCameraRendersNinetyFramesWithoutError)
{
    std::vector<std::string> devices = {"-force-gfx-null "};
    if (CanCreateGLESContext(3))
        devices.push_back("");
    for (const std::string& device : devices)
    {
        const RunOutput output = Player(device + "-headless -screen 64x64 -frames 90");
        EXPECT_EQ(output.status, 0) << output.text;
        // The device's extension list names extensions such as "GL_KHR_no_error": it is left out.
        std::string reports;
        size_t start = 0;
        while (start < output.text.size())
        {
            const size_t end = std::min(output.text.find('\n', start), output.text.size());
            const std::string line = output.text.substr(start, end - start);
            if (line.find("GL_") == std::string::npos)
                reports += line + "\n";
            start = end + 1;
        }
        for (const char* report : {"rror", "arning", "Attempting to render", "Recursive culling", "Sanitizer"})
            EXPECT_EQ(reports.find(report), std::string::npos) << device << report << "\n" << output.text;
    }
}

// Once the first scene is in, its frames are quiet on every device: a run of 150 frames prints
// exactly the lines of a run of 90, so nothing is logged frame by frame (on the null device its
// camera targets and clears once reported each frame that render textures and immediate-mode
// quads could not be had). At the default screen size, where the camera's frames pass through a
// screen-sized render texture.
TEST_F(PlayerExecutableTest, FirstSceneFramesLogNothingFrameByFrame)
{
    std::vector<std::string> devices = {"-force-gfx-null "};
    if (CanCreateGLESContext(3))
        devices.push_back("");
    auto lineCount = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    for (const std::string& device : devices)
    {
        const RunOutput shorter = Player(device + "-headless -frames 90");
        const RunOutput longer = Player(device + "-headless -frames 150");
        EXPECT_EQ(shorter.status, 0) << shorter.text;
        EXPECT_EQ(longer.status, 0) << longer.text;
        EXPECT_EQ(lineCount(longer.text), lineCount(shorter.text)) << device << "\n" << longer.text;
    }
}

// Runs shorter than the splash end while the first scene is still read in the background; each frame
// count must still give one hash, whatever the loading thread managed by then.
TEST_F(PlayerExecutableTest, ShortRunsGiveOneStateHashPerFrameCount)
{
    for (const char* frames : {"1", "30", "60"})
    {
        std::string first;
        for (int run = 0; run < 3; ++run)
        {
            const RunOutput output = Player(std::string("-state-hash -force-gfx-null -frames ") + frames +
                                            " -job-worker-count " + std::to_string(run % 3));
            EXPECT_EQ(output.status, 0) << output.text;
            if (run == 0)
                first = HashOf(output);
            EXPECT_FALSE(first.empty()) << output.text;
            EXPECT_EQ(HashOf(output), first) << frames << " frames, run " << run;
        }
    }
}

TEST_F(PlayerExecutableTest, ThreeHundredFramesStartAndStopCleanly)
{
    const RunOutput output = Player("-frames 300");
    EXPECT_EQ(output.status, 0) << output.text;
    EXPECT_EQ(output.text.find("Sanitizer"), std::string::npos) << output.text;
    // Where the engine's own allocators run, nothing holds a job allocation past its four frames (the
    // first scene's load, between frames 60 and 80, used to).
    EXPECT_EQ(output.text.find("JobTempAlloc"), std::string::npos) << output.text;
    EXPECT_NE(output.text.find("Initialize engine version: 3016.4.1f5\n"), std::string::npos) << output.text;
    EXPECT_NE(output.text.find("headless"), std::string::npos) << output.text;
}

// Under LeakSanitizer (the sanitizer build), nothing the composition root keeps for a run leaks. Memory
// freed after the core shut down is dropped by the allocators, so what the run's objects hold must be
// freed before that. Other builds have no leak report and pass as they are.
TEST_F(PlayerExecutableTest, ARunLeaksNothingTheShellKeeps)
{
    const RunOutput output = RunCommand("ASAN_OPTIONS=detect_leaks=1 " + std::string(ENGINE_PLAYER_PATH) + " " +
                                        s_Bundle + " -frames 2 -force-gfx-null");
    EXPECT_EQ(output.text.find(" in RunApplication "), std::string::npos) << output.text;
}

// A DISPLAY that no server answers gives no window: the player says so and runs headless.
TEST_F(PlayerExecutableTest, DisplayWithoutAServerRunsHeadless)
{
    const RunOutput output =
        RunCommand("env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:987 " + std::string(ENGINE_PLAYER_PATH) + " " +
                   s_Bundle + " -frames 2 -force-gfx-null");
    EXPECT_EQ(output.status, 0) << output.text;
    EXPECT_NE(output.text.find("No window: "), std::string::npos) << output.text;
    EXPECT_NE(output.text.find("Graphics: headless, on the null device"), std::string::npos) << output.text;
    EXPECT_EQ(output.text.find("in a window"), std::string::npos) << output.text;
}

// Every hook the player requires is installed by its modules; "-verbose" lists the optional ones no
// module installs (a few that nothing in this system provides yet), and only with the switch.
TEST_F(PlayerExecutableTest, VerboseListsTheAbsentOptionalHooks)
{
    const RunOutput quiet = Player("-frames 2 -force-gfx-null");
    EXPECT_EQ(quiet.status, 0) << quiet.text;
    EXPECT_EQ(quiet.text.find("Optional hooks not installed"), std::string::npos) << quiet.text;
    EXPECT_EQ(quiet.text.find("Start-up stopped"), std::string::npos) << quiet.text;

    const RunOutput verbose = Player("-frames 2 -force-gfx-null -verbose");
    EXPECT_EQ(verbose.status, 0) << verbose.text;
    EXPECT_NE(verbose.text.find("Optional hooks not installed (their steps are skipped):\n"), std::string::npos)
        << verbose.text;
    const auto line = [&](const char* table)
    {
        const size_t at = verbose.text.find(std::string("  ") + table + ": ");
        return at == std::string::npos ? std::string() : verbose.text.substr(at, verbose.text.find('\n', at) - at);
    };
    EXPECT_EQ(line("PlayerFrameServices").rfind("  PlayerFrameServices: recoverDevice, finishFrame, ", 0), 0u)
        << verbose.text;
    // Installed hooks are never listed.
    EXPECT_EQ(line("SplashServices").find("getEngineLogo"), std::string::npos) << verbose.text;
    EXPECT_EQ(line("SplashServices").find("getSprite"), std::string::npos) << verbose.text;
    EXPECT_EQ(line("PlayerFrameServices").find("beginFrame"), std::string::npos) << verbose.text;
    EXPECT_EQ(line("PlayerStartupServices").find("savePlayerPrefs"), std::string::npos) << verbose.text;
    EXPECT_EQ(line("PlayerStartupServices").find("createScriptingTables"), std::string::npos) << verbose.text;
    EXPECT_EQ(line("PlayerStartupServices").find("shutdownBehaviour"), std::string::npos) << verbose.text;
    // The list comes before the engine starts.
    EXPECT_LT(verbose.text.find("Optional hooks not installed"), verbose.text.find("Initialize engine version"))
        << verbose.text;
}

// The demo bundle carries managed code: it requires every hook scripting needs (the shell installs
// them all, so none is named) and starts the runtime over its "Managed" folder; one whose metadata
// is missing ends the start.
TEST_F(PlayerExecutableTest, ABundleWithAManagedFolderStartsTheRuntimeOverIt)
{
    const std::string metadata = s_Bundle + "/Data/Managed/global-metadata.dat";
    ASSERT_TRUE(std::filesystem::exists(metadata));
    const RunOutput started = Player("-frames 2 -force-gfx-null -verbose");
    EXPECT_EQ(started.status, 0) << started.text;
    // The scripting manager's start reports each engine class the images do not define yet. The
    // count is this build's own (no reference gives it): it falls as the managed API gains classes
    // (AnimationCurve, Gradient, Keyframe and the four playable value types took it from 65 to 55;
    // PlayableAsset and PlayableBehaviour, each reported twice, from 49 to 45; the audio module's three
    // playable types, the connect module's session classes and the listed records of the core and tile
    // modules to none: every class the engine's lists name is defined).
    size_t unfound = 0;
    for (size_t at = started.text.find("Unable to find type ["); at != std::string::npos;
         at = started.text.find("Unable to find type [", at + 1))
        ++unfound;
    EXPECT_EQ(unfound, 0u) << started.text;
    std::filesystem::rename(metadata, metadata + ".aside");
    const RunOutput run = Player("-frames 2 -force-gfx-null -verbose");
    std::filesystem::rename(metadata + ".aside", metadata);
    EXPECT_EQ(run.status, 1) << run.text;
    EXPECT_EQ(run.text.find("Start-up stopped"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("   KESTROM intialization failed\n"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("global-metadata.dat"), std::string::npos) << run.text;
}

// A run killed while writing its screenshot left the temporary beside it; the next run with that
// screenshot removes it, and nothing of another file or of a writer that still runs.
TEST_F(PlayerExecutableTest, StartRemovesTheStaleTemporaryOfItsScreenshot)
{
    const std::string folder = s_Bundle + "/shots";
    ASSERT_TRUE(std::filesystem::create_directories(folder));
    const pid_t ended = EndedProcessId();
    const std::string stale = folder + "/shot.png.tmp-" + std::to_string(ended) + "-0-676f1a2b";
    const std::string kept[] = {folder + "/shot.png.tmp-" + std::to_string(getpid()) + "-0-676f1a2b",
                                folder + "/other.png.tmp-" + std::to_string(ended) + "-0-676f1a2b"};
    ASSERT_TRUE(WriteTextFile(stale, "half a PNG"));
    for (const std::string& path : kept)
        ASSERT_TRUE(WriteTextFile(path, "x"));
    const RunOutput output = Player("-frames 1 -force-gfx-null -screenshot " + folder + "/shot.png");
    EXPECT_EQ(output.status, 2) << output.text;
    EXPECT_FALSE(std::filesystem::exists(stale)) << output.text;
    for (const std::string& path : kept)
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
}

TEST_F(PlayerExecutableTest, ExitStatuses)
{
    struct Case
    {
        std::string arguments;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"-frames 2 -force-gfx-null -screenshot /tmp/orvix-never-written.png", 2, "was not written"},
        {"-frames 2 -force-gfx-null -frames-every 1 -frames-dir /tmp/orvix-never-written", 2,
         "nothing was written to /tmp/orvix-never-written"},
        {"-frames 2 -frames-every 1 -frames-dir /dev/null/frames", 64,
         "-frames-dir: /dev/null/frames could not be made"},
        {"-frames", 64, "-frames needs a frame count"},
        {"-frames 1 -job-worker-count 129", 64, "-job-worker-count needs a count"},
        {"-frames 1 -input-script /tmp", 64, "cannot read the input script /tmp"},
        {"-frames 1 -bogus-option", 64, "unknown switch: -bogus-option\nusage: orvix-player BUNDLE [switches]\n"},
        {"--help", 0, "\n  -frames N "},
    };
    for (const Case& c : cases)
    {
        const RunOutput output = Player(c.arguments);
        EXPECT_EQ(output.status, c.status) << c.arguments << "\n" << output.text;
        EXPECT_NE(output.text.find(c.says), std::string::npos) << c.arguments << "\n" << output.text;
    }
    const RunOutput missing = RunCommand(std::string(ENGINE_PLAYER_PATH) + " /tmp/orvix-no-such-bundle -frames 1");
    EXPECT_EQ(missing.status, 1) << missing.text;
    EXPECT_NE(missing.text.find("No GlobalGameManagers file was found at /tmp/orvix-no-such-bundle/Data, quitting "
                                "player!\n   engine intialization failed\n"),
              std::string::npos)
        << missing.text;
}

// Every refused switch, switch value and input-script line ends the player with status 64 before
// the engine starts, naming the switch (with the value it got) or the script's line.
TEST_F(PlayerExecutableTest, RefusedSwitchesAndScriptLinesEndWithStatus64)
{
    struct Case
    {
        std::string arguments;
        // Written to a script file given with -input-script when not empty.
        std::string script;
        std::string says;
    };
    const std::string name = s_Bundle + "/refused.script";
    const Case cases[] = {
        {"-frames +3", "", "-frames needs a frame count (0 or more), not '+3'"},
        {"-frames ' 3'", "", "-frames needs a frame count (0 or more), not ' 3'"},
        {"-force-gfx-jobs bogus", "", "-force-gfx-jobs needs native, legacy or off, not 'bogus'"},
        {"-stackTraceLogType bogus", "", "-stackTraceLogType needs None, ScriptOnly or Full, not 'bogus'"},
        {"-debugallocator 7", "", "-debugallocator needs 0 or 1 (or no value), not '7'"},
        {"-frames 2 -frames 3", "", "-frames is given twice"},
        {"-force-gfx-null -Force-Gfx-Null", "", "-force-gfx-null is given twice"},
        {"-scene -frames 2", "", "-scene needs a scene name"},
        // Checked at start, though this run would end before the first frame is due.
        {"-frames 1 -frames-dir /etc/passwd", "", "-frames-dir: /etc/passwd could not be made (Not a directory)"},
        {"-input-script /dev/zero", "", "/dev/zero: the input script is larger than 16 MiB"},
        {"", "0 touch-down 0x10 1 1\n", name + ":1: '0x10' is not a number"},
        {"", "0 quit\n0x1 quit\n", name + ":2: the line must start with a time in seconds (0 or more)"},
        {"", "0 touch-move 1 1e39 1\n", name + ":1: '1e39' is out of range"},
        {"", "0 accel 0 1e300 0\n", name + ":1: '1e300' is out of range"},
        {"", "0 text \"caf\xe9\"\n", name + ":1: the line is not valid UTF-8"},
        {"", std::string("0 quit\n1 unknown-") + '\0' + "event\n", name + ":2: the line holds a NUL byte"},
        {"", "# " + std::string(64 * 1024, 'x') + "\n", name + ":1: the line is longer than 64 KiB"},
    };
    for (const Case& c : cases)
    {
        std::string arguments = c.arguments;
        if (!c.script.empty())
        {
            FILE* file = fopen(name.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            ASSERT_EQ(fwrite(c.script.data(), 1, c.script.size(), file), c.script.size());
            ASSERT_EQ(fclose(file), 0);
            arguments += " -input-script " + name;
        }
        const RunOutput output = Player(arguments);
        EXPECT_EQ(output.status, 64) << arguments << "\n" << output.text;
        EXPECT_NE(output.text.find(c.says + "\n"), std::string::npos) << arguments << "\n" << output.text;
        EXPECT_EQ(output.text.find("Initialize engine"), std::string::npos) << arguments << "\n" << output.text;
    }
}

TEST_F(PlayerExecutableTest, ScriptedHeadlessRunGivesOneStateHashAcrossRunsAndWorkerCounts)
{
    const std::string script = s_Bundle + "/taps.script";
    // The quit comes after the splash (2 s) has let the first scene in, so the scene is part of it.
    ASSERT_TRUE(WriteTextFile(script, "# two taps, a drag, focus lost and back, then quit\n"
                                      "0.5 touch-down 1 100 200\n0.55 touch-up 1 100 200\n"
                                      "0.8 touch-down 2 300 300\n0.9 touch-move 2 350 320\n1.0 touch-up 2 400 340\n"
                                      "1.2 focus-out\n1.5 focus-in\n1.6 memory-warning\n3 quit\n"));
    std::string first;
    for (const char* workers : {"0", "4", "0"})
    {
        const RunOutput output = Player("-headless -screen 640x480 -state-hash -force-gfx-null -input-script " +
                                        script + " -job-worker-count " + workers);
        EXPECT_EQ(output.status, 0) << output.text;
        if (first.empty())
            first = HashOf(output);
        EXPECT_FALSE(first.empty()) << output.text;
        EXPECT_EQ(HashOf(output), first) << workers << "\n" << output.text;
        // The engine starts at the first activation only, and cleans up once at the quit.
        const std::string& text = output.text;
        EXPECT_EQ(Count(text, "-> applicationDidBecomeActive()"), 2u) << text;
        EXPECT_NE(text.find("-> applicationWillResignActive()"), std::string::npos) << text;
        EXPECT_NE(text.find("WARNING -> applicationDidReceiveMemoryWarning()"), std::string::npos) << text;
        EXPECT_EQ(Count(text, "Initialize engine version"), 1u) << text;
        EXPECT_EQ(Count(text, "state hash: "), 1u) << "one cleanup\n" << text;
    }
}

// The PNG's IHDR width and height (big-endian) after the signature; false when it is no PNG.
bool PlayerPNGSize(const std::string& path, int& width, int& height)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    unsigned char header[24] = {};
    const bool read = fread(header, 1, sizeof(header), file) == sizeof(header);
    fclose(file);
    if (!read || memcmp(header, "\x89PNG\r\n\x1a\n", 8) != 0)
        return false;
    width = (header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19];
    height = (header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23];
    return true;
}

// Whether every pixel of the PNG is opaque; false when it cannot be read.
bool PlayerPNGIsOpaque(const std::string& path)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return false;
    for (size_t alpha = 3; alpha < pixels.size(); alpha += 4)
        if (pixels[alpha] != 255)
            return false;
    return !pixels.empty();
}

// Where OpenGL ES runs (and on the Metal stand-in when forced), the player draws headless and
// "-screenshot" writes the last frame as a PNG of the screen's size. The demo lists OpenGL ES 3
// first, as a device build does.
TEST_F(PlayerExecutableTest, BackendFramesAreWrittenAsPNG)
{
    struct Case
    {
        const char* arguments;
        const char* device;
        int glesLevel; // the OpenGL ES context the case needs; 0 for none
    } cases[] = {{"", "Graphics: headless, on the OpenGL ES 3 device", 3},
                 {"-force-metal ", "Graphics: headless, on the Metal stand-in device", 0}};
    for (const Case& c : cases)
    {
        if (c.glesLevel != 0 && !CanCreateGLESContext(c.glesLevel))
            continue; // no such OpenGL ES context through EGL here
        const std::string path = s_Bundle + "/last-frame.png";
        std::remove(path.c_str());
        const RunOutput output =
            Player(std::string(c.arguments) + "-headless -screen 320x200 -frames 5 -screenshot " + path);
        EXPECT_EQ(output.status, 0) << output.text;
        EXPECT_NE(output.text.find(c.device), std::string::npos) << output.text;
        EXPECT_NE(output.text.find("-screenshot: the last frame (320 x 200) was written to " + path), std::string::npos)
            << output.text;
        int width = 0, height = 0;
        ASSERT_TRUE(PlayerPNGSize(path, width, height)) << c.device;
        EXPECT_EQ(width, 320);
        EXPECT_EQ(height, 200);
        // As the screen shows it: a window has no see-through pixels.
        EXPECT_TRUE(PlayerPNGIsOpaque(path)) << c.device;

        // "-frames-dir" writes every "-frames-every"th frame, numbered by frame.
        const std::string folder = s_Bundle + "/frames";
        std::filesystem::remove_all(folder);
        const RunOutput frames = Player(std::string(c.arguments) +
                                        "-headless -screen 320x200 -frames 5 -frames-every 2 -frames-dir " + folder);
        EXPECT_EQ(frames.status, 0) << frames.text;
        EXPECT_NE(frames.text.find(" frames were written to " + folder), std::string::npos) << frames.text;
        width = height = 0;
        EXPECT_TRUE(PlayerPNGSize(folder + "/frame-000004.png", width, height)) << c.device << frames.text;
        EXPECT_TRUE(PlayerPNGIsOpaque(folder + "/frame-000004.png")) << c.device;
        EXPECT_EQ(width, 320);
        EXPECT_EQ(height, 200);
        for (const char* odd : {"/frame-000001.png", "/frame-000003.png"})
            EXPECT_FALSE(std::filesystem::exists(folder + odd)) << odd;
    }
}

// Half a second into the splash (frame 30 of the simulated clock), the demo's first logo phase
// shows its gradient background over the whole 64x64 screen, drawn through the GUI texture
// material; the picture is compared with the golden at 2/255 per channel.
TEST_F(PlayerExecutableTest, SplashBackgroundFillsTheScreenOnOpenGLES)
{
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context through EGL here";
    std::vector<uint8_t> rgba;
    RunOutput output;
    ASSERT_TRUE(ScreenshotOf64x64("splash", "30", rgba, output)) << output.text;
    const int width = 64, height = 64;
    // Beside the golden, the corners as the demo's gradient defines its corner texels (red grows to
    // the right, green upwards, blue the other way); the background's slow zoom (to 0.995 of the UV
    // rectangle by then) moves the edge samples by about a third of a texel, a unit or two.
    struct Corner
    {
        int x, y; // from the bottom left, as read back
        int r, g, b;
    } corners[] = {{0, 0, 0, 0, 255}, {63, 0, 255, 0, 128}, {0, 63, 0, 255, 128}, {63, 63, 255, 255, 0}};
    for (const Corner& corner : corners)
    {
        const uint8_t* pixel = &rgba[4 * (corner.y * width + corner.x)];
        EXPECT_NEAR(pixel[0], corner.r, 3) << corner.x << ", " << corner.y;
        EXPECT_NEAR(pixel[1], corner.g, 3) << corner.x << ", " << corner.y;
        EXPECT_NEAR(pixel[2], corner.b, 3) << corner.x << ", " << corner.y;
        EXPECT_EQ(pixel[3], 255) << corner.x << ", " << corner.y;
    }
    EXPECT_EQ(golden::Compare("splash", rgba, width, height), "") << output.text;
}

// The white pixels (every channel above 160) of a 64x64 picture within columns x0 to x1 and rows y0
// to y1 (both inclusive, rows from the bottom): how many, and the box round them.
struct WhiteArea
{
    int count = 0, left = 64, right = -1, bottom = 64, top = -1;
};

WhiteArea WhitePixelsIn(const std::vector<uint8_t>& rgba, int x0, int x1, int y0, int y1)
{
    WhiteArea area;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            const uint8_t* p = &rgba[4 * (y * 64 + x)];
            if (p[0] <= 160 || p[1] <= 160 || p[2] <= 160)
                continue;
            ++area.count;
            area.left = std::min(area.left, x);
            area.right = std::max(area.right, x);
            area.bottom = std::min(area.bottom, y);
            area.top = std::max(area.top, y);
        }
    return area;
}

// The label's white text lies in its line's band below the ground, centred on its game object and
// left of the score line's panel (see the frame's test for where each comes from).
void ExpectFirstSceneLabel(const std::vector<uint8_t>& rgba)
{
    // Up to the ground's rows and left of the canvas's list in the bottom right corner: the canvas's
    // light panels and knobs are above the ground or right of column 51, the score line's text and
    // the rope's white top in the upper half.
    const WhiteArea label = WhitePixelsIn(rgba, 0, 51, 0, 20);
    EXPECT_GT(label.count, 40) << "the label is drawn";
    EXPECT_GE(label.bottom, 3) << "the label's line";
    EXPECT_LE(label.top, 17) << "the label's line";
    EXPECT_NEAR(label.left + label.right, 47, 4) << "centred on column 23.7: " << label.left << " to " << label.right;
    EXPECT_LT(label.right, 46) << "left of the panel";
}

// Once the splash has ended (by frame 90 of the simulated clock) the first scene shows every feature
// it has; one picture of the frame is compared with its golden at 2/255 per channel, and a table of
// pixels names what each feature must put where (at least a fifth of a pixel inside its colour), so
// that a failing probe says which feature moved. The scene as the demo data defines it:
// - The camera: orthographic, 10 x 10 units on the 64x64 screen, 6.4 pixels a unit, centred on
//   (0, 0); it clears by its clear flags to the default background (49, 77, 121).
// - The pieces, drawn with "Unlit/Color" materials: a red pentagon of radius 1.5 at (-2.5, 0),
//   centred on pixel (16, 32), and a blue square of side 3 with a 1 x 1 notch cut from the middle of
//   its top edge, which has fallen from (2.5, 0) onto the grey ground (top at y = -1.7) and rests at
//   (2.5, -0.2): pixels 38.4 to 57.6 across and 21.1 to 40.3 up (ExpectFirstScenePieces).
// - The rope: three grey links 0.6 apart below the fixed point (-2.5, 4), which the pentagon hangs
//   from, and its line renderer, a world-space line 0.2 units (about 1.3 pixels, columns 15 and 16)
//   wide from the fixed point through the middle link at (-2.5, 2.8) and the last one at (-2.5, 2.2)
//   on to the pentagon's top corner at rest, (-2.5, 1.25): rows 57.6 down to 40, 1.2 + 0.6 + 0.95 =
//   2.75 units long, in the "Sprites/Default" material over a white texture, its vertex colours
//   going from white at the top to yellow at the pentagon. Blue falls with the length d along the
//   line: 255 x (1 - d / 2.75) at a pixel centre of row r, where d = 4 - (r + 0.5 - 32) / 6.4 (row 57:
//   253.6, row 55: 224.6, row 51: 166.6, row 47: 108.7, row 42: 36.1); the links, drawn after it,
//   cover it where they are, and the pentagon, drawn after it too, hides its end while it is still
//   above its rest.
// - The halo of the yellow point light at (0, 2), range 2: drawn after the opaque pieces with the
//   built-in "Hidden/Internal-Halo" shader that the graphics settings name, of size 0.5 (the default
//   halo strength) x 2 = 1 unit, 6.4 pixels, round pixel (32, 44.8), in the light's yellow scaled by
//   the strength and faded by the built-in falloff, added over the background: at the centre red and
//   green rise well above the background while blue stays; a unit and a half away the background
//   shows.
// - The label: a text mesh "<b>Level</b> 1 ★" in the built-in font (dynamic, "Arial", size 16, its
//   glyphs from the system's DejaVu Sans faces), laid out at font size 80 (the size the demo's
//   1280 x 720 screen shows it at) and drawn at 0.14 of the font's 0.1 units a pixel, white through
//   the font's material: the line is 80 x 0.014 = 1.12 units (about 7 screen pixels here) high round
//   row 32 - 3.4 x 6.4 = 10.2, centred on its game object at (-1.3, -3.4), column
//   32 - 1.3 x 6.4 = 23.7, clear of the score line's panel in the bottom right corner.
// - The row of sprites between the pieces and the label: four sprite renderers of the
//   "Sprites/Default" material over the 16 x 16 texture "Sprites" (a 4-texel orange frame
//   (240, 150, 30) round a middle whose left half is teal (40, 170, 170), its right half purple
//   (150, 60, 190) below and yellow (230, 210, 40) above), drawn texel for texel at 20 texels a unit
//   (0.05 units, a third of a pixel, a texel), centred 2.4125 units below the middle (rows 14 to 18):
//   the whole texture as a simple sprite at x = -4.45 (columns 1 to 5); the same mirrored both ways
//   and tinted (1, 0.5, 0.5) at x = -3.5 (columns 7 to 11; the tint halves green and blue: 128/255 of
//   each texel's); the texture with its 4-texel borders as a nine-patch 2.4 x 0.8 at x = -1.65
//   (columns 14 to 28: the borders keep their 0.2 units, the middle's 8 texels stretch over 2 units);
//   and the texture's 8 x 8 middle tiled two by two (0.8 x 0.8) at x = 0.9 (columns 35 to 39). They
//   share their material and its texture, so, whatever sprite each draws, they are one run of the
//   render loop and one dynamic batch in each camera that draws the scene.
// - The render targets: a camera drawing nothing after the main camera clears the viewport
//   (0.75, 0.625, 0.25, 0.25), pixels 48 to 63 across and 40 to 55 up, to yellow (a viewport smaller
//   than the target is cleared with a quad); the target camera draws the scene first into a 64 x 64
//   render texture on a dark grey background, which a 1.5 x 1.5 "Unlit/Texture" quad at (-4.25, 4.1)
//   shows (pixels 0 to 9.6 from the left, 53.4 to 63 from the bottom: the whole scene at 3/20 of its
//   size, its pentagon a quarter of the way across).
// - The overlay canvas, scaled with the screen from 640 x 360 (7.5 canvas units a pixel here), over
//   the scene (TheCanvasShowsItsPanelLabelFillAndClippedChecker): the clipped checker and the button
//   on the left, the panel and label between the pentagon and the square, the toggle, slider and
//   icons over the yellow viewport, the fill right of the square and the list in the bottom right
//   corner over the score line's panel; the probes here keep clear of them.
// - The score line, the main camera's GUI layer, in whole screen pixels: "Score 0" in the built-in
//   font at size 10, right-aligned 2 pixels in from the right edge at the top, its capitals above the
//   yellow viewport; and a 16 x 16 panel (a 3-pixel light frame (230, 200, 60) round a dark middle)
//   2 pixels in from the bottom right corner, pixels 46 to 61 across and 2 to 17 up.
// - The spinner: the whole "Sprites" texture as a simple sprite at the top centre (0, 3.5), row 54,
//   between the light and the score line, which draws over it; its legacy animation turns it and
//   bobs it (see TheSpinnerTurnsAndBobsAtTheTopCentre).
// - The sparks: their burst, yellow over the foot of the disc as it lands, their first ribbons
//   widening the glow.
// - The motes: a few red glints on the pentagon's lower edges (see
//   TheMotesGlintAlongThePentagonsEdgesAsTheirRatePulses).
// The frame's draws: the main camera's, with the render-texture quad, and the target camera's of
// the scene before it (it has no GUI layer and leaves the quad out), and the overlay canvas's (its
// raw image, its panel, label, fill and controls, its list and icons and the showcase's field and
// dropdown, all on this screen under the canvas scaler, batched by material, texture and mask): 40
// draw calls and batches (the spinner, which moves, is drawn apart from the row of sprites
// in each camera, and so are the sparks, their trails and the motes, which have materials of their
// own). The same frame without job workers is the same picture with the same batches.
TEST_F(PlayerExecutableTest, FirstSceneAtFrameNinetyShowsEachFeatureWhereTheSceneDefinesIt)
{
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context through EGL here";
    std::vector<uint8_t> rgba;
    RunOutput output;
    ASSERT_TRUE(ScreenshotOf64x64("first-scene-90", "90", rgba, output, " -frame-stats -job-worker-count 3"))
        << output.text;
    ExpectFirstScenePieces(rgba, 1);
    ExpectPixelProbes(rgba, {
                                {"rope: background above the fixed point", 16, 58, 49, 77, 121},
                                {"rope: the line's top, white", 16, 57, 255, 255, 254},
                                {"rope: the line above the first link", 15, 55, 255, 255, 225},
                                {"rope: the first link over the line", 15, 53, 128, 128, 128},
                                {"rope: the line between the first and second links", 16, 51, 255, 255, 167},
                                {"rope: the line between the second and third links", 16, 47, 255, 255, 109},
                                {"rope: the line from the last link to the pentagon", 16, 42, 255, 255, 36},
                                {"rope: background left of the line", 14, 55, 49, 77, 121},
                                {"rope: background right of the line, above the showcase's field", 17, 57, 49, 77, 121},
                                {"rope: background right of the line above the pentagon", 18, 42, 49, 77, 121},
                                {"halo: background above it, right of the spinner", 37, 50, 49, 77, 121},
                                {"halo: background left of it", 22, 44, 49, 77, 121},
                                {"halo: background right of it", 42, 44, 49, 77, 121},
                                {"sprites, simple: the frame", 1, 16, 240, 150, 30},
                                {"sprites, simple: the middle's left half", 2, 15, 40, 170, 170},
                                {"sprites, simple: the middle's right half, below", 4, 15, 150, 60, 190},
                                {"sprites, simple: the middle's right half, above", 4, 17, 230, 210, 40},
                                {"sprites: background between the two simple sprites", 6, 16, 49, 77, 121},
                                {"sprites, mirrored: the yellow quarter, now bottom left", 8, 15, 230, 105, 20},
                                {"sprites, mirrored: the purple quarter, now top left", 8, 17, 150, 30, 95},
                                {"sprites, mirrored: the teal half, now right", 10, 16, 40, 85, 85},
                                {"sprites, mirrored: the frame", 11, 16, 240, 75, 15},
                                {"sprites, nine-patch: the left border", 14, 16, 240, 150, 30},
                                {"sprites, nine-patch: the bottom border", 22, 14, 240, 150, 30},
                                {"sprites, nine-patch: the right border", 28, 16, 240, 150, 30},
                                {"sprites, nine-patch: the stretched left half", 18, 16, 40, 170, 170},
                                {"sprites, nine-patch: the stretched right half, below", 22, 15, 150, 60, 190},
                                {"sprites, nine-patch: the stretched right half, above", 22, 17, 230, 210, 40},
                                {"sprites: background right of the nine-patch", 29, 16, 49, 77, 121},
                                {"sprites, tiled: the first column's left half", 35, 16, 40, 170, 170},
                                {"sprites, tiled: the second column's left half", 38, 15, 40, 170, 170},
                                {"sprites, tiled: the bottom row, right half, below", 37, 14, 150, 60, 190},
                                {"sprites, tiled: the bottom row, right half, above", 37, 15, 230, 210, 40},
                                {"sprites, tiled: the top row, right half, below", 39, 17, 150, 60, 190},
                                {"sprites, tiled: the top row, right half, above", 39, 18, 230, 210, 40},
                                {"sprites: background right of the tiles", 41, 16, 49, 77, 121},
                                {"sprites: background below the row, right of the label", 41, 12, 49, 77, 121},
                                {"targets: the yellow viewport's clear", 56, 48, 255, 255, 0},
                                {"targets: the viewport's bottom left pixel", 48, 40, 255, 255, 0},
                                {"targets: the viewport's top right pixel", 63, 55, 255, 255, 0},
                                {"targets: background below the viewport, right of the square", 60, 35, 49, 77, 121},
                                {"targets: background left of the viewport", 46, 48, 49, 77, 121},
                                {"targets: the texture right of its square", 9, 58, 51, 51, 51},
                                {"targets: the texture's pentagon", 2, 58, 255, 0, 0},
                                {"targets: background right of the quad", 12, 58, 49, 77, 121},
                                {"score line: the panel's frame, bottom left", 47, 3, 230, 200, 60},
                                {"score line: the panel's frame, top left", 47, 16, 230, 200, 60},
                                {"score line: background right of the panel, below the list", 63, 5, 49, 77, 121},
                                {"score line: background above the panel, below the ground", 48, 18, 49, 77, 121},
                                {"score line: the ground above the panel", 48, 20, 102, 102, 102},
                            });
    const uint8_t* haloCentre = &rgba[4 * (44 * 64 + 32)];
    EXPECT_GT(haloCentre[0], 49 + 60) << "halo: red rises";
    EXPECT_GT(haloCentre[1], 77 + 60) << "halo: green rises";
    EXPECT_NEAR(haloCentre[2], 121, 2) << "halo: no blue in yellow";
    ExpectFirstSceneLabel(rgba);
    // The score text: right of the rope, ending 2 pixels in from the right edge (its last column 61),
    // all of it above the yellow viewport (rows 56 up); the text's own width is the font's (no
    // reference gives it), so only that it is the whole line is checked: it reaches from the right
    // edge past the viewport. Below row 56 the canvas's field, dropdown, toggle, badge and slider are
    // light too, so nothing of the text is looked for there but between the field and the dropdown
    // (columns 27 to 36).
    const WhiteArea score = WhitePixelsIn(rgba, 18, 63, 56, 63);
    EXPECT_GT(score.count, 40) << "score line: the text is drawn";
    EXPECT_NEAR(score.right, 61, 1) << "score line: right-aligned 2 pixels in";
    EXPECT_EQ(WhitePixelsIn(rgba, 27, 36, 40, 55).count, 0) << "score line: above the yellow viewport";
    EXPECT_LT(score.left, 40) << "score line: the text reaches left of the viewport";
    EXPECT_GT(WhitePixelsIn(rgba, 48, 63, 56, 63).count, 20) << "score line: the text above the viewport";
    EXPECT_NE(output.text.find("frame stats: 40 draw calls, 40 batches\n"), std::string::npos) << output.text;
    EXPECT_EQ(golden::Compare("first-scene-90", rgba, 64, 64), "") << output.text;

    std::vector<uint8_t> withoutWorkers;
    RunOutput serial;
    ASSERT_TRUE(
        ScreenshotOf64x64("first-scene-90-serial", "90", withoutWorkers, serial, " -frame-stats -job-worker-count 0"))
        << serial.text;
    EXPECT_TRUE(withoutWorkers == rgba) << "the frame without job workers differs";
    EXPECT_NE(serial.text.find("frame stats: 40 draw calls, 40 batches\n"), std::string::npos) << serial.text;
}

// The sparks are first drawn with 89 frames and burst upward; by the 110th they have fallen back
// onto the ground, bounced (at 0.4 of their speed into it, less a fifth) and shed two embers each
// where they hit, orange glints along the ground's top (row 42 from the top) at the foot of the disc
// that rests there. Sparks and embers are billboards of a soft white dot tinted by their colour over
// lifetime. The picture is compared with the golden at 2/255 per channel, and is the same without
// job workers. Each camera that sees them draws sparks and embers in two more draw calls: the main
// camera and the render-texture camera both do, and the latter batches them with its others. The
// sparks' trails are one more draw call (their own material, so their own batch) on each camera, as
// are the motes on the pentagon (two more throughout); by
// frame 110 they have faded with their sparks, so the trails' golden is taken at frame 96, five
// frames into the burst, where the ribbons streak over the disc in the sparks' yellow and orange.
TEST_F(PlayerExecutableTest, TheSparksBounceAndShedEmbersMatchingTheirGoldenOnEveryWorkerCount)
{
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context through EGL here";
    std::vector<uint8_t> before;
    RunOutput beforeOutput;
    ASSERT_TRUE(ScreenshotOf64x64("sparks-before", "88", before, beforeOutput, " -frame-stats")) << beforeOutput.text;
    EXPECT_NE(beforeOutput.text.find("frame stats: 36 draw calls, 36 batches\n"), std::string::npos)
        << beforeOutput.text;
    for (const char* workers : {"3", "0"})
    {
        std::vector<uint8_t> rgba;
        RunOutput output;
        ASSERT_TRUE(
            ScreenshotOf64x64("sparks", "110", rgba, output, std::string(" -frame-stats -job-worker-count ") + workers))
            << output.text;
        EXPECT_NE(output.text.find("frame stats: 42 draw calls, 40 batches\n"), std::string::npos)
            << workers << " workers: " << output.text;
        // The ground's top left of the disc glows orange: red high, blue low.
        const uint8_t* glow = &rgba[4 * ((63 - 42) * 64 + 25)];
        EXPECT_GT(glow[0], 200) << workers << " workers: the embers' red on the ground";
        EXPECT_LT(glow[2], 60) << workers << " workers: no blue in the embers' orange";
        EXPECT_EQ(golden::Compare("sparks", rgba, 64, 64), "") << workers << " workers: " << output.text;
        std::vector<uint8_t> trails;
        ASSERT_TRUE(ScreenshotOf64x64("sparks-trails", "96", trails, output,
                                      std::string(" -frame-stats -job-worker-count ") + workers))
            << output.text;
        EXPECT_NE(output.text.find("frame stats: 42 draw calls, 40 batches\n"), std::string::npos)
            << workers << " workers: " << output.text;
        EXPECT_EQ(golden::Compare("sparks-trails", trails, 64, 64), "") << workers << " workers: " << output.text;
    }
}

// At frame 150 the pieces are at rest. The pentagon hangs from the fixed point at (-2.5, 4) on the
// rope of three grey links, 0.6 apart above its top corner; the springs have settled to within a
// fraction of a pixel of their lengths, and between the links and on to the pentagon's top corner
// the rope's line shows (its colours as at frame 90: the line does not move). At 6.4 pixels a
// unit the links are centred on column 16 at rows 53.8, 49.9 and 46.1 (the bottom link lower by the
// springs' stretch), 0.3 units (about two pixels) across. The loose pieces rest on the ground: a grey
// strip 0.3 high (102, 102, 102) across the screen from y = -2 to -1.7 (rows 19.2 to 21.1), without a
// body, so its box collider joins the world's static ground body. The blue notched square, a body
// with a polygon collider of its concave outline (cut into convex pieces), has fallen from (2.5, 0)
// onto it: its bottom row reaches row 21, its towers' tops are down at row 40.3. The green
// (0, 204, 0) disc of radius 0.6, a body with a circle collider, has fallen from (0, 3), past the
// light, and rests centred on (0, -1.1), row 25; above it the background shows. The pentagon stays
// clear of the ground, and the label and the left of the score line's panel below the ground stay
// uncovered (the canvas's list lies over the panel's right).
// Compared with the golden at 2/255 per channel.
TEST_F(PlayerExecutableTest, FirstSceneAtFrameHundredFiftyShowsThePiecesAtRest)
{
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context through EGL here";
    std::vector<uint8_t> rgba;
    RunOutput output;
    ASSERT_TRUE(ScreenshotOf64x64("first-scene-150", "150", rgba, output)) << output.text;
    ExpectPixelProbes(rgba, {
                                {"rope: background above the fixed point", 16, 58, 49, 77, 121},
                                {"rope: first link", 15, 53, 128, 128, 128},
                                {"rope: the line between the first and second links", 15, 51, 255, 255, 167},
                                {"rope: second link", 15, 49, 128, 128, 128},
                                {"rope: third link", 15, 45, 128, 128, 128},
                                {"rope: the line from the last link to the pentagon", 16, 42, 255, 255, 36},
                                {"rope: background left of the line above the pentagon", 13, 42, 49, 77, 121},
                                {"pentagon: centre", 16, 32, 255, 0, 0},
                                {"pentagon: background between it and the ground", 16, 22, 49, 77, 121},
                                {"ground: left", 5, 19, 102, 102, 102},
                                {"ground: right, left of the list", 50, 20, 102, 102, 102},
                                {"ground: background above it", 5, 21, 49, 77, 121},
                                {"ground: background below it, right of the sprites", 44, 18, 49, 77, 121},
                                {"square: the lower band", 48, 26, 0, 0, 255},
                                {"square: its bottom row, on the ground", 48, 21, 0, 0, 255},
                                {"square: the left tower", 41, 39, 0, 0, 255},
                                {"square: background above the left tower", 41, 41, 49, 77, 121},
                                {"disc: centre", 32, 25, 0, 204, 0},
                                {"disc: low", 32, 22, 0, 204, 0},
                                {"disc: background above it, below the canvas's panel", 32, 29, 49, 77, 121},
                                {"score line: the panel's frame, bottom left", 47, 3, 230, 200, 60},
                                {"score line: the panel's frame, top left", 47, 16, 230, 200, 60},
                            });
    ExpectFirstSceneLabel(rgba);
    EXPECT_EQ(golden::Compare("first-scene-150", rgba, 64, 64), "") << output.text;
}

// The first scene's event system: a tap at 4.0 s on the resting notched square (the middle of its
// lower band, (48, 26) from the bottom left of 64 x 64, 38 from the top in view coordinates) is
// raycast by the main camera's 2D raycaster onto the square, whose event trigger's stored click
// entry calls its SetActive with false: frame 150 shows the scene without the square, the disc and
// the ground as before. The tapped run's state hash is one value on 0, 1 and 4 job workers.
TEST_F(PlayerExecutableTest, ATapOnTheRestingSquareHidesIt)
{
    const std::string script = s_Bundle + "/square-tap.script";
    ASSERT_TRUE(WriteTextFile(script, "4.0 touch-down 1 48 38\n4.1 touch-up 1 48 38\n"));
    ExpectOneStateHashOnEveryWorkerCount(script);
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context through EGL here";
    std::vector<uint8_t> rgba;
    RunOutput output;
    ASSERT_TRUE(ScreenshotOf64x64("ui-tap", "150", rgba, output, " -input-script " + script)) << output.text;
    ExpectPixelProbes(rgba, {
                                {"square: gone from its lower band", 48, 26, 49, 77, 121},
                                {"square: gone from its left tower", 41, 39, 49, 77, 121},
                                {"disc: centre", 32, 25, 0, 204, 0},
                                {"ground: right, left of the list", 50, 20, 102, 102, 102},
                            });
    EXPECT_EQ(golden::Compare("ui-tap", rgba, 64, 64), "") << output.text;
}

// The first scene's canvas: under its "Clip" rect mask (pixels 3 to 12 across, 38 to 53 up) the raw
// image "Image" shows a 4 x 4 checker twice each way over 16 x 16 pixels from x = 0, cut to the
// mask at both sides. A tap on it at 4.0 s (x 8, 18 from the top in view coordinates) is raycast by
// the canvas's graphic raycaster onto the image, whose event trigger's click disables it: frame 150
// shows the background there. The tapped run's state hash is one value on 0, 1 and 4 job workers.
TEST_F(PlayerExecutableTest, TheCanvasDrawsTheClippedCheckerAndATapHidesIt)
{
    const std::string script = s_Bundle + "/image-tap.script";
    ASSERT_TRUE(WriteTextFile(script, "4.0 touch-down 1 8 18\n4.1 touch-up 1 8 18\n"));
    ExpectOneStateHashOnEveryWorkerCount(script);
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context through EGL here";
    std::vector<uint8_t> rgba;
    RunOutput output;
    ASSERT_TRUE(ScreenshotOf64x64("ui-raw-image", "90", rgba, output)) << output.text;
    ExpectPixelProbes(rgba, {
                                {"image: cut by the mask on its left", 1, 46, 49, 77, 121},
                                {"image: cut by the mask on its right", 14, 46, 49, 77, 121},
                            });
    const uint8_t* inside = &rgba[4 * (46 * 64 + 6)];
    EXPECT_FALSE(inside[0] == 49 && inside[1] == 77 && inside[2] == 121) << "the checker shows inside the mask";
    EXPECT_EQ(golden::Compare("ui-raw-image", rgba, 64, 64), "") << output.text;

    ASSERT_TRUE(ScreenshotOf64x64("ui-raw-image-tapped", "150", rgba, output, " -input-script " + script))
        << output.text;
    ExpectPixelProbes(
        rgba, {{"image: hidden by the tap", 6, 46, 49, 77, 121}, {"image: hidden by the tap", 9, 50, 49, 77, 121}});
}

// The first scene's canvas on its own 64 x 64 screen, scaled with the screen from 640 x 360 (width
// and height matched equally: 7.5 canvas units a pixel), at frame 90. "Panel", the UI sprites'
// 24 x 24 panel as a nine-patch (8-texel borders, a light fill (226, 230, 236)), 96 x 48 units
// centred 10 above the middle (pixels 25.6 to 38.4 across, 30.1 to 36.7 up), lies under "Label"
// ("UI ★" in the ink (31, 36, 46) with a shadow), which darkens its middle; "Fill", the knob's disc
// tinted (0.25, 0.7, 0.95) and filled radially to 0.6 from the bottom, clockwise, 40 units across
// centred (218, -30) (pixels 58.4 to 63.7 across, 25.3 to 30.7 up), shows its left half and leaves
// the lower right quarter empty; the clipped checker is as TheCanvasDrawsTheClippedCheckerAndATapHidesIt
// says. Compared with the golden at 2/255 per channel.
TEST_F(PlayerExecutableTest, TheCanvasShowsItsPanelLabelFillAndClippedChecker)
{
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context through EGL here";
    std::vector<uint8_t> rgba;
    RunOutput output;
    ASSERT_TRUE(ScreenshotOf64x64("ui-canvas", "90", rgba, output)) << output.text;
    ExpectPixelProbes(rgba, {
                                {"panel: its fill left of the label", 27, 33, 226, 230, 236},
                                {"panel: its fill right of the label", 37, 33, 226, 230, 236},
                                {"panel: background left of it", 25, 33, 49, 77, 121},
                                {"panel: background below it", 32, 29, 49, 77, 121},
                                {"fill: its left half", 59, 27, 64, 179, 242},
                                {"fill: the empty lower right quarter", 61, 26, 49, 77, 121},
                                {"fill: the square left of it", 57, 28, 0, 0, 255},
                                {"checker: a light square inside the mask", 5, 46, 250, 250, 250},
                                {"checker: a dark square inside the mask", 7, 46, 200, 40, 120},
                            });
    // The label's ink: the darkest pixel of the panel's middle is well below its fill.
    int darkest = 255;
    for (int y = 31; y <= 34; ++y)
        for (int x = 28; x <= 36; ++x)
            darkest = std::min(darkest, int(rgba[4 * (y * 64 + x)]));
    EXPECT_LT(darkest, 160) << "label: the text darkens the panel";
    EXPECT_EQ(golden::Compare("ui-canvas", rgba, 64, 64), "") << output.text;
}

// Under the scaler the controls stay where a tap finds them on the 64 x 64 screen too: "Toggle"
// (44 units, centred (160, 150): pixel (53.3, 52), 12 from the top in view coordinates) is tapped at
// 4.0 s, and its value hides "Badge" (the white knob right of it, over the corner camera's yellow
// viewport, which shows there instead); the toggle is then the selection, its panel's fill
// (226, 230, 236) tinted 245/255. The tapped run's state hash is one value on 0, 1 and 4 job workers.
TEST_F(PlayerExecutableTest, TheCanvasToggleAnswersATapOnTheSmallScreen)
{
    const std::string script = s_Bundle + "/small-toggle.script";
    ASSERT_TRUE(WriteTextFile(script, "4.0 touch-down 1 53 12\n4.1 touch-up 1 53 12\n"));
    ExpectOneStateHashOnEveryWorkerCount(script);
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context through EGL here";
    std::vector<uint8_t> rgba;
    RunOutput output;
    ASSERT_TRUE(ScreenshotOf64x64("ui-small-untapped", "150", rgba, output)) << output.text;
    ExpectPixelProbes(rgba, {{"badge: the white knob", 61, 52, 255, 255, 255}});
    ASSERT_TRUE(ScreenshotOf64x64("ui-small-toggle", "150", rgba, output, " -input-script " + script)) << output.text;
    ExpectPixelProbes(rgba, {{"badge: hidden, the yellow viewport behind it", 61, 52, 255, 255, 0},
                             {"toggle: highlighted as the selection", 55, 50, 217, 221, 227}});
}

// The canvas's controls on a 160 x 90 screen, where the canvas scaler makes 4 canvas units a pixel
// (640 x 360 units, the reference): "Button" (a nine-patch panel, "Tap", centred 50.6 pixels left of
// the middle and 12.5 below) is tapped at 4.0 s, and its stored click sets "Label" to "Tapped";
// "Toggle" (on, its checkmark shown, 40 right and 37.5 above) is tapped at 4.5 s: the checkmark fades
// and its value hides "Badge"; the "Slider"'s knob (at 0.25 of its 24-pixel slide area, 25 above the
// middle) is dragged to three quarters over 5.0 to 5.3 s, and its value becomes "Fill"'s amount.
// Frames 150, 165 and 180 are compared with their goldens;
// the probes' colours are the scene's own: the screen's clear colour where the badge was, the
// toggle's panel fill (226, 230, 236) tinted 245/255 while it is the selection and plain once the
// slider is, the slider's track (140, 153, 173) and its white knob. The run's state hash is one
// value on 0, 1 and 4 job workers.
TEST_F(PlayerExecutableTest, TheCanvasControlsAnswerTapsAndADrag)
{
    const std::string script = s_Bundle + "/controls.script";
    ASSERT_TRUE(WriteTextFile(script, "4.0 touch-down 1 29 57\n4.1 touch-up 1 29 57\n"
                                      "4.5 touch-down 2 120 8\n4.6 touch-up 2 120 8\n"
                                      "5.0 touch-down 3 119 20\n5.1 touch-move 3 123 20\n"
                                      "5.2 touch-move 3 127 20\n5.3 touch-move 3 131 20\n"
                                      "5.35 touch-up 3 131 20\n"));
    ExpectOneStateHashOnEveryWorkerCount(script, "160x90", "180");
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context through EGL here";
    ExpectWideShot("ui-button", "150", script,
                   {{"badge: hidden by the toggle", 133, 80, 49, 77, 121},
                    {"toggle: no checkmark, highlighted as the selection", 118, 80, 217, 221, 227},
                    {"slider: track where the knob will go", 131, 70, 140, 153, 173},
                    {"slider: knob at a quarter", 119, 70, 255, 255, 255}});
    ExpectWideShot("ui-toggle", "165", script, {});
    ExpectWideShot("ui-slider", "180", script,
                   {{"slider: knob at three quarters", 131, 70, 255, 255, 255},
                    {"toggle: plain once the slider is the selection", 118, 80, 226, 230, 236}});
}

// The canvas's layout showcase on a 160 x 90 screen (4 canvas units a pixel), below and above the
// fill on the right. "List" (90 x 100 units, pixels 117.5 to 140 across and 0 to 25 up) scrolls
// eight 25-unit text rows, laid out top down by a vertical group in a content fitted to their 200
// units of height, under a rect mask; its bar (14 units wide on its right, the track (140, 153, 173),
// the handle (79, 89, 110)) is half the track long (100 of 200 shown) and starts at the top. At
// frame 90 (3 s) the first rows show and the handle is at the top; a touch drags the list up 21
// pixels over 4.0 to 4.3 s and lets go, the content slides on with inertia, and at frame 150 the
// last rows show and the handle is at the bottom. "Icons" is a horizontal group of three 26-unit
// images 8 apart in the middle of its 120 x 30 row (pixels 113.25 to 136.75 across, round row 58.75):
// the white knob tinted (0.95, 0.55, 0.2), the gap (where the corner camera's yellow viewport shows
// behind), the panel's fill (226, 230, 236) tinted (0.55, 0.65, 0.95). The run's state hash is one
// value on 0, 1 and 4 job workers.
TEST_F(PlayerExecutableTest, TheCanvasListScrollsUnderADragBesideTheLaidOutIcons)
{
    const std::string script = s_Bundle + "/list.script";
    ASSERT_TRUE(WriteTextFile(script, "4.0 touch-down 1 125 87\n4.1 touch-move 1 125 80\n"
                                      "4.2 touch-move 1 125 73\n4.3 touch-move 1 125 66\n"
                                      "4.35 touch-up 1 125 66\n"));
    ExpectOneStateHashOnEveryWorkerCount(script, "160x90", "150");
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context through EGL here";
    ExpectWideShot("ui-layout", "90", script,
                   {{"list: its background left of the rows' text", 119, 12, 226, 230, 236},
                    {"list: the handle at the top of the bar", 138, 22, 79, 89, 110},
                    {"list: the track below the handle", 138, 5, 140, 153, 173},
                    {"icons: the knob, first", 116, 58, 242, 140, 51},
                    {"icons: the spacing after the knob, the yellow viewport behind", 120, 58, 255, 255, 0},
                    {"icons: the panel, last", 133, 58, 124, 150, 224}});
    ExpectWideShot("ui-scroll", "150", script,
                   {{"list: the track where the handle was", 138, 22, 140, 153, 173},
                    {"list: the handle at the bottom", 138, 5, 79, 89, 110},
                    {"icons: unmoved", 116, 58, 242, 140, 51}});
}

// The showcase's input field (along the top edge, right of the rope) and dropdown (along the top
// edge, left of the toggle) on a 160 x 90 screen, 4 canvas units a pixel: the
// field is tapped at 4.0 s and the touch keyboard sends "42" at 4.2 s (frame 135 shows it in the
// field); a tap on the empty canvas at 4.6 s ends the editing and its end event writes "42" into
// "Label" (frame 150); the dropdown is tapped at 5.0 s and its list of "Red", "Green" and "Blue"
// opens below it (frame 165); "Blue" is tapped at 5.6 s and the list
// fades out over 0.15 s (frame 180 shows "Blue" as the caption). Each frame is compared with its
// golden; where the list was, frame 180 is frame 150 again. The run's state hash is one value on 0,
// 1 and 4 job workers.
TEST_F(PlayerExecutableTest, TheShowcaseFieldTakesKeyboardTextAndTheDropdownChoosesBlue)
{
    const std::string script = s_Bundle + "/showcase.script";
    ASSERT_TRUE(WriteTextFile(script, "4.0 touch-down 1 60 5\n4.1 touch-up 1 60 5\n4.2 text \"42\"\n"
                                      "4.6 touch-down 2 80 85\n4.7 touch-up 2 80 85\n"
                                      "5.0 touch-down 3 102 5\n5.1 touch-up 3 102 5\n"
                                      "5.6 touch-down 4 100 31\n5.7 touch-up 4 100 31\n"));
    ExpectOneStateHashOnEveryWorkerCount(script, "160x90", "180");
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context through EGL here";
    std::map<std::string, std::vector<uint8_t>> frames;
    for (const char* frame : {"135", "150", "165", "180"})
    {
        ExpectWideShot((std::string("ui-field-") + frame).c_str(), frame, script, {}, &frames[frame]);
        ASSERT_EQ(frames[frame].size(), size_t(4 * 160 * 90)) << frame;
    }
    // The list's rectangle below the dropdown (columns 90 to 113, rows 56 to 79 from the bottom): open
    // at 165, gone by 180.
    int openDifferences = 0, closedDifferences = 0;
    for (int y = 56; y <= 79; ++y)
        for (int x = 90; x <= 113; ++x)
            for (int channel = 0; channel < 3; ++channel)
            {
                const size_t at = 4 * (size_t(y) * 160 + size_t(x)) + size_t(channel);
                openDifferences += std::abs(frames["165"][at] - frames["150"][at]) > 2;
                closedDifferences += std::abs(frames["180"][at] - frames["150"][at]) > 2;
            }
    EXPECT_GT(openDifferences, 0) << "the open list shows";
    EXPECT_EQ(closedDifferences, 0) << "the chosen item closes the list";
}

// The spinner's legacy animation ("Spin", 1 s, looping) turns it once a second about z and bobs it
// 0.25 units (1.6 pixels) up and down round its rest height. The splash covers the screen until the
// first scene is in after frame 60, so the spinner is taken at frames 90, 105 and 120, half a second
// apart (half a turn, half a bob): each frame is compared with its golden at 2/255 per channel, and
// the spinner's square of the screen differs from one frame to the next.
TEST_F(PlayerExecutableTest, TheSpinnerTurnsAndBobsAtTheTopCentre)
{
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context through EGL here";
    std::vector<std::vector<uint8_t>> frames;
    for (const char* frame : {"90", "105", "120"})
    {
        SCOPED_TRACE(frame);
        std::vector<uint8_t> rgba;
        RunOutput output;
        const std::string name = std::string("spinner-") + (frame[2] == '\0' ? "0" : "") + frame;
        ASSERT_TRUE(ScreenshotOf64x64(name.c_str(), frame, rgba, output)) << output.text;
        EXPECT_EQ(golden::Compare(name.c_str(), rgba, 64, 64), "") << output.text;
        frames.push_back(rgba);
    }
    // Columns 26 to 38, rows 48 to 58: the spinner at every angle and height it takes.
    auto square = [](const std::vector<uint8_t>& rgba)
    {
        std::vector<uint8_t> pixels;
        for (int y = 48; y <= 58; ++y)
            pixels.insert(pixels.end(), rgba.begin() + 4 * (y * 64 + 26), rgba.begin() + 4 * (y * 64 + 39));
        return pixels;
    };
    EXPECT_NE(square(frames[0]), square(frames[1])) << "the spinner moves between frames 90 and 105";
    EXPECT_NE(square(frames[1]), square(frames[2])) << "the spinner moves between frames 105 and 120";
}

// The beacon left of the pentagon: its animator plays "Blink", whose states "Dim" and "Bright" hand
// over to each other in a quarter of a second at three quarters of their second, tinting the sprite
// renderer's colour and scaling the beacon. The scene (and the animator's clock) starts after the
// splash, about frame 60, so frame 75 is dim, 90 cross-fading, 105 bright and 120 fading back; each is
// compared with its golden at 2/255 per channel, and the beacon's brightest red rises from dim
// through the cross-fade to bright.
TEST_F(PlayerExecutableTest, TheBeaconBlinksBetweenDimAndBright)
{
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context through EGL here";
    // Columns 0 to 6, rows 27 to 41: the beacon at every scale it takes.
    auto brightestRed = [](const std::vector<uint8_t>& rgba)
    {
        int red = 0;
        for (int y = 27; y <= 41; ++y)
            for (int x = 0; x <= 6; ++x)
                if (rgba[4 * (y * 64 + x) + 2] < 100) // the background is blue
                    red = std::max(red, int(rgba[4 * (y * 64 + x)]));
        return red;
    };
    std::vector<int> reds;
    for (const char* frame : {"75", "90", "105", "120"})
    {
        SCOPED_TRACE(frame);
        std::vector<uint8_t> rgba;
        RunOutput output;
        const std::string name = std::string("beacon-") + (frame[2] == '\0' ? "0" : "") + frame;
        ASSERT_TRUE(ScreenshotOf64x64(name.c_str(), frame, rgba, output)) << output.text;
        EXPECT_EQ(golden::Compare(name.c_str(), rgba, 64, 64), "") << output.text;
        reds.push_back(brightestRed(rgba));
    }
    EXPECT_LT(reds[0], reds[1]) << "dim, then cross-fading";
    EXPECT_LT(reds[1], reds[2]) << "cross-fading, then bright";
    EXPECT_LT(reds[3], reds[2]) << "fading back";
}

// The motes on the pentagon: its "Motes" child emits along the pentagon's mesh edges in the colour of
// its material (red glints, about two pixels across), and its legacy animation plays "Pulse" (2 s,
// looping) from the scene's first update at frame 63, taking the emission rate from 0 up to 30 a
// second at 1 s and back to 0 at 2 s. The clip's first second passes under the splash, so the
// pictures come from its second and third loops: frame 153 is the clip's 1 s, full of glints, and
// frame 183 its 0 s, without any (a loop's last whole mote comes about 0.26 s before its end and lives
// at most 0.25 s). Each is compared with its golden at 2/255 per channel on 0 and 3 job workers. Round
// the resting pentagon (columns 7 to 26, right of the blinking beacon, rows 18 to 43) the two frames
// differ by the motes alone: some pixels differ, and each one that does is redder at 1 s. The state
// hash at 1 s is one value on 0, 1 and 3 job workers.
TEST_F(PlayerExecutableTest, TheMotesGlintAlongThePentagonsEdgesAsTheirRatePulses)
{
    std::string hash;
    for (const char* workers : {"0", "1", "3"})
    {
        const RunOutput output =
            Player(std::string("-force-gfx-null -state-hash -frames 153 -job-worker-count ") + workers);
        EXPECT_EQ(output.status, 0) << output.text;
        if (hash.empty())
            hash = HashOf(output);
        EXPECT_FALSE(hash.empty()) << output.text;
        EXPECT_EQ(HashOf(output), hash) << workers << " workers";
    }
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context through EGL here";
    for (const char* workers : {"3", "0"})
    {
        SCOPED_TRACE(workers);
        const std::string extra = std::string(" -job-worker-count ") + workers;
        std::vector<uint8_t> full, none;
        RunOutput output;
        ASSERT_TRUE(ScreenshotOf64x64("motes-1", "153", full, output, extra)) << output.text;
        EXPECT_EQ(golden::Compare("motes-1", full, 64, 64), "") << output.text;
        ASSERT_TRUE(ScreenshotOf64x64("motes-0", "183", none, output, extra)) << output.text;
        EXPECT_EQ(golden::Compare("motes-0", none, 64, 64), "") << output.text;
        int differing = 0;
        for (int y = 18; y <= 43; ++y)
            for (int x = 7; x <= 26; ++x)
            {
                const uint8_t* at1 = &full[4 * (y * 64 + x)];
                const uint8_t* at0 = &none[4 * (y * 64 + x)];
                if (std::max({std::abs(at1[0] - at0[0]), std::abs(at1[1] - at0[1]), std::abs(at1[2] - at0[2])}) <= 2)
                    continue;
                ++differing;
                EXPECT_GE(at1[0], at0[0]) << x << ", " << y << ": a glint adds red";
                EXPECT_LE(at1[2], at0[2]) << x << ", " << y << ": a glint takes blue away";
            }
        EXPECT_GE(differing, 3) << "glints round the pentagon at 1 s";
    }
}

// An input script's "capture NAME N" asks for a screenshot N times the screen's size at the frame of
// its time: the display link fires every second refresh of the simulated 60 Hz clock, so frame 90 of
// the run comes at 89/30 s and a line at 2.96 s is delivered just before it. The capture is written
// under the persistent data folder, which the XDG data folder of the run's environment holds (a
// scratch folder here). At twice 64x64 the first scene's two pieces (and the rope and the label) come
// out as on the 64x64 screen with every length doubled (12.8 pixels a unit); compared with the golden
// at 2/255 per channel.
TEST_F(PlayerExecutableTest, ScriptedCaptureAtFrameNinetyWritesTheSceneAtTwiceTheScreenSize)
{
    if (!CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context through EGL here";
    const std::string data = s_Bundle + "/xdg-data";
    std::filesystem::remove_all(data);
    ASSERT_TRUE(std::filesystem::create_directories(data));
    const std::string script = s_Bundle + "/capture.script";
    ASSERT_TRUE(WriteTextFile(script, "2.96 capture shot.png 2\n"));
    const RunOutput output = RunCommand("XDG_DATA_HOME='" + data + "' " + ENGINE_PLAYER_PATH + " " + s_Bundle +
                                        " -headless -screen 64x64 -frames 90 -input-script " + script);
    ASSERT_EQ(output.status, 0) << output.text;
    // One picture, in the application's own folder of the data folder (which also keeps the vendor
    // identifier the session's crash-record refresh asks for).
    std::vector<std::filesystem::path> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data))
        if (entry.is_regular_file() && entry.path().extension() == ".png")
            written.push_back(entry.path());
    ASSERT_EQ(written.size(), 1u) << output.text;
    EXPECT_EQ(written[0].filename(), "shot.png");
    EXPECT_NE(written[0].parent_path(), std::filesystem::path(data));
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(golden::ReadPNG(written[0].string(), rgba, width, height));
    ASSERT_EQ(width, 128);
    ASSERT_EQ(height, 128);
    ExpectFirstScenePieces(rgba, 2);
    EXPECT_EQ(golden::Compare("capture-x2", rgba, 128, 128), "") << output.text;
}

// Every run starts the analytics session when the first scene loads and keeps it in the player's
// preferences: two headless runs over one data folder keep the session's identifier, and the second
// stores the larger elapsed time. (The cloud user identifier joins them once the connect client asks
// for it.)
TEST_F(PlayerExecutableTest, TwoRunsOverOneDataFolderKeepTheSessionAndAddToItsTime)
{
    const std::string data = s_Bundle + "/xdg-session";
    std::filesystem::remove_all(data);
    ASSERT_TRUE(std::filesystem::create_directories(data));
    const std::string preferences = data + "/com.orvix.demo/Preferences/com.orvix.demo.json";
    // A preference's text value in the stored object, empty when the key is not there.
    const auto valueOf = [](const std::string& text, const std::string& key)
    {
        const std::string marker = "\"" + key + "\":\"";
        const size_t at = text.find(marker);
        if (at == std::string::npos)
            return std::string();
        const size_t start = at + marker.size();
        return text.substr(start, text.find('"', start) - start);
    };
    std::string identifiers[2], elapsed[2];
    for (int run = 0; run < 2; ++run)
    {
        const RunOutput output = RunCommand("XDG_DATA_HOME='" + data + "' " + ENGINE_PLAYER_PATH + " " + s_Bundle +
                                            " -headless -force-gfx-null -frames 100");
        ASSERT_EQ(output.status, 0) << output.text;
        std::ifstream in(preferences);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        identifiers[run] = valueOf(text, "orvix.player_sessionid");
        elapsed[run] = valueOf(text, "orvix.player_session_elapsed_time");
        ASSERT_FALSE(identifiers[run].empty()) << text;
        ASSERT_FALSE(elapsed[run].empty()) << text;
        EXPECT_FALSE(valueOf(text, "orvix.player_session_background_time").empty()) << text;
    }
    EXPECT_EQ(identifiers[1], identifiers[0]);
    EXPECT_GT(std::stoll(elapsed[1]), std::stoll(elapsed[0]));
    std::filesystem::remove_all(data);
}

// Frames are numbered by the frames "-frames" counts, from 1, whatever the device: N frames asked give
// N files, 1 to N. The launch's own frames are not among them, and Metal's frames (completed on the
// stand-in's own timeline, through a render thread or not) are the ones their numbers name.
TEST_F(PlayerExecutableTest, NumberedFramesCountTheRunsFramesFromOne)
{
    struct Case
    {
        const char* arguments;
        int glesLevel; // the OpenGL ES context the case needs; 0 for none
    } cases[] = {{"", 3},
                 {"-force-gfx-mt ", 3},
                 {"-force-metal ", 0},
                 {"-force-metal -force-gfx-mt ", 0},
                 {"-force-metal -force-gfx-direct ", 0}};
    const std::string folder = s_Bundle + "/numbered-frames";
    for (const Case& c : cases)
    {
        if (c.glesLevel != 0 && !CanCreateGLESContext(c.glesLevel))
            continue; // no such OpenGL ES context through EGL here
        SCOPED_TRACE(c.arguments);
        std::filesystem::remove_all(folder);
        const RunOutput output = Player(std::string(c.arguments) +
                                        "-headless -screen 64x48 -frames 3 -frames-every 1 -frames-dir " + folder);
        EXPECT_EQ(output.status, 0) << output.text;
        EXPECT_NE(output.text.find("-frames-dir: 3 frames were written to " + folder), std::string::npos)
            << output.text;
        std::vector<std::string> written;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            written.push_back(entry.path().filename().string());
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, (std::vector<std::string>{"frame-000001.png", "frame-000002.png", "frame-000003.png"}));
    }
}

// Paths on the command line are relative to where the player was started, although start-up
// changes into the data folder: the bundle, the screenshot, the frames folder and the input script.
TEST_F(PlayerExecutableTest, RelativePathsAreTakenFromTheStartingDirectory)
{
    const std::string script = s_Bundle + "/quit.script";
    ASSERT_TRUE(WriteTextFile(script, "3 quit\n"));
    std::filesystem::remove_all(s_Bundle + "/relative-frames");
    std::filesystem::remove(s_Bundle + "/relative-shot.png");
    // On the Metal stand-in, which gives frames on every machine.
    const RunOutput output = RunCommand("cd '" + s_Bundle + "' && " + ENGINE_PLAYER_PATH +
                                        " . -force-metal -headless -screen 64x48 -input-script quit.script"
                                        " -screenshot relative-shot.png -frames-every 30 -frames-dir relative-frames");
    EXPECT_EQ(output.status, 0) << output.text;
    EXPECT_NE(
        output.text.find("-screenshot: the last frame (64 x 48) was written to " + s_Bundle + "/relative-shot.png"),
        std::string::npos)
        << output.text;
    int width = 0, height = 0;
    EXPECT_TRUE(PlayerPNGSize(s_Bundle + "/relative-shot.png", width, height)) << output.text;
    EXPECT_FALSE(std::filesystem::exists(s_Bundle + "/Data/relative-shot.png"));
    EXPECT_TRUE(PlayerPNGSize(s_Bundle + "/relative-frames/frame-000060.png", width, height)) << output.text;
    EXPECT_FALSE(std::filesystem::exists(s_Bundle + "/Data/relative-frames"));

    // A bundle named from its parent folder, with a trailing separator.
    const std::filesystem::path bundle(s_Bundle);
    const RunOutput fromParent = RunCommand("cd '" + bundle.parent_path().string() + "' && " + ENGINE_PLAYER_PATH +
                                            " " + bundle.filename().string() + "/ -frames 1 -force-gfx-null");
    EXPECT_EQ(fromParent.status, 0) << fromParent.text;
    EXPECT_EQ(fromParent.text.find("No GlobalGameManagers"), std::string::npos) << fromParent.text;
}

// The demo bundle names its application, so its preferences get a file of their own.
TEST_F(PlayerExecutableTest, DemoBundleInfoGivesThePreferencesTheirFile)
{
    MainBundle::SetPath(core::string(s_Bundle.c_str()));
    EXPECT_EQ(MainBundle::GetBundleIdentifier(), "com.orvix.demo");
    const PropertyListValue* version = MainBundle::ObjectForInfoDictionaryKey("CFBundleShortVersionString");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetString(), "1.0");
    const core::string path = DefaultPlayerPrefsPath(MainBundle::GetBundleIdentifier());
    const char suffix[] = "/Preferences/com.orvix.demo.json";
    ASSERT_GT(path.size(), sizeof(suffix) - 1);
    EXPECT_EQ(path.substr(path.size() - (sizeof(suffix) - 1)), suffix);
    MainBundle::SetPath(core::string("/nonexistent-bundle"));
}

TEST_F(PlayerExecutableTest, BadInputScriptFailsBeforeTheEngineStarts)
{
    const std::string script = s_Bundle + "/bad.script";
    ASSERT_TRUE(WriteTextFile(script, "0 touch-down 1 10 10\n0.5 touch-sideways 1 10 10\n"));
    const RunOutput output = Player("-input-script " + script);
    EXPECT_EQ(output.status, 64) << output.text;
    EXPECT_NE(output.text.find(script + ":2: unknown event 'touch-sideways'"), std::string::npos) << output.text;
    EXPECT_EQ(output.text.find("Initialize engine"), std::string::npos) << output.text;
}

// The first scene's sound over its first 5 s: the chime once from the ground, flat, and the tick
// looping on the notched square at x = 2.5, to the right of the camera's listener. No outside
// reference gives the mix: the golden is this player's own, looked at when written (the chime's
// decay in the middle, the tick's 1000 Hz loop louder on the right). Every worker count mixes the same.
TEST_F(PlayerExecutableTest, FirstSceneMixMatchesItsGoldenOnEveryWorkerCount)
{
    for (const char* workers : {"0", "1", "3"})
    {
        const std::string path = s_Bundle + "/first-scene-mix-" + workers + ".wav";
        const RunOutput output = Player(std::string("-headless -force-gfx-null -frames 150 -job-worker-count ") +
                                        workers + " -audio-out " + path);
        ASSERT_EQ(output.status, 0) << output.text;
        std::vector<float> mix;
        int channels = 0, rate = 0;
        ASSERT_TRUE(soundkit_test::ReadWav(path, mix, channels, rate)) << output.text;
        ASSERT_EQ(channels, 2);
        EXPECT_EQ(soundkit_test::CompareWithGoldenSound(std::string(ENGINE_GLES_GOLDEN_DIR) + "/first-scene-mix.wav",
                                                        mix, 2, rate, 1e-4f),
                  "")
            << workers << " workers";
        // After the chime (0.6 s) only the tick sounds: louder on the right.
        double left = 0.0, right = 0.0;
        for (size_t i = size_t(rate) * 2; i + 1 < mix.size(); i += 2)
        {
            left += double(mix[i]) * mix[i];
            right += double(mix[i + 1]) * mix[i + 1];
        }
        EXPECT_GT(right, 1.5 * left) << workers << " workers";
        EXPECT_GT(left, 0.0) << "the tick is placed, not panned hard right";
    }
}

TEST(PlayerOptions, HeadlessScreenAndInputScript)
{
    struct Case
    {
        std::vector<const char*> arguments;
        bool valid;
        int32_t width, height;
    };
    const Case cases[] = {
        {{"player", "bundle", "-headless", "-screen", "640x480", "-input-script", "s.txt"}, true, 640, 480},
        {{"player", "bundle"}, true, 1280, 720},
        {{"player", "bundle", "-screen", "640"}, false, 0, 0},
        {{"player", "bundle", "-screen", "0x480"}, false, 0, 0},
        {{"player", "bundle", "-screen", "640x-1"}, false, 0, 0},
        {{"player", "bundle", "-screen", "x480"}, false, 0, 0},
        {{"player", "bundle", "-input-script"}, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        PlayerOptions options;
        std::string error;
        const bool valid = ParsePlayerOptions(static_cast<int>(c.arguments.size()), c.arguments.data(), options, error);
        EXPECT_EQ(valid, c.valid) << c.arguments.back() << " " << error;
        if (valid && c.valid)
        {
            EXPECT_EQ(options.screenWidth, c.width);
            EXPECT_EQ(options.screenHeight, c.height);
        }
    }
}

TEST(PlayerOptions, CommandLine)
{
    struct Case
    {
        std::vector<const char*> arguments;
        bool valid;
        int32_t frames;
        int32_t workers;
        bool hash;
        const char* model = "";
        const char* framesFolder = "";
        int32_t framesEvery = 30;
        bool verbose = false;
        const char* scene = "";
        int32_t seed = -1;
    };
    const Case cases[] = {
        {{"player", "bundle"}, true, -1, -1, false},
        {{"player", "bundle", "-frames", "300", "-job-worker-count", "0", "-state-hash"}, true, 300, 0, true},
        {{"player", "-batchmode", "bundle", "-frames", "0"}, true, 0, -1, false},
        {{"player", "bundle", "-frames", "-3"}, false, 0, 0, false},
        {{"player", "bundle", "-frames", "12x"}, false, 0, 0, false},
        {{"player", "bundle", "-screenshot"}, false, 0, 0, false},
        {{"player", "bundle", "other"}, false, 0, 0, false},
        {{"player"}, false, 0, 0, false},
        // The machine identifier is the switch's value, never the bundle folder.
        {{"player", "bundle", "-device-model", "iPhone9,1"}, true, -1, -1, false, "iPhone9,1"},
        {{"player", "-device-model", "iPad6,11", "bundle"}, true, -1, -1, false, "iPad6,11"},
        {{"player", "bundle", "-device-model"}, false, 0, 0, false},
        {{"player", "bundle", "-device-model", ""}, false, 0, 0, false},
        {{"player", "bundle", "-frames-dir", "out"}, true, -1, -1, false, "", "out", 30},
        {{"player", "bundle", "-frames-every", "1", "-frames-dir", "out"}, true, -1, -1, false, "", "out", 1},
        {{"player", "bundle", "-frames-every", "0"}, false, 0, 0, false},
        {{"player", "bundle", "-frames-dir"}, false, 0, 0, false},
        {{"player", "-verbose", "bundle"}, true, -1, -1, false, "", "", 30, true},
        {{"player", "bundle", "-scene", "stress"}, true, -1, -1, false, "", "", 30, false, "stress"},
        {{"player", "bundle", "-scene"}, false, 0, 0, false},
        {{"player", "bundle", "-scene", ""}, false, 0, 0, false},
        {{"player", "bundle", "-random-seed", "7"}, true, -1, -1, false, "", "", 30, false, "", 7},
        {{"player", "-random-seed", "2147483647", "bundle"}, true, -1, -1, false, "", "", 30, false, "", 2147483647},
        {{"player", "bundle", "-random-seed", "2147483648"}, false, 0, 0, false},
        {{"player", "bundle", "-random-seed", "-1"}, false, 0, 0, false},
        {{"player", "bundle", "-random-seed"}, false, 0, 0, false},
        // Unknown switches are refused, not skipped.
        {{"player", "bundle", "-bogus-option"}, false, 0, 0, false},
        {{"player", "bundle", "--frames", "3"}, false, 0, 0, false},
        {{"player", "bundle", "-Frames", "3"}, false, 0, 0, false},
        // The engine's own switches stay accepted, with their values (names folded as the engine does).
        {{"player", "bundle", "-force-gfx-null", "-Force-Metal", "-no-extensions", "-automated"}, true, -1, -1, false},
        {{"player", "-stackTraceLogType", "Full", "bundle", "-force-gfx-jobs", "native"}, true, -1, -1, false},
        {{"player", "-debugallocator", "1", "bundle", "-frames", "2"}, true, 2, -1, false},
        {{"player", "-debugallocator", "bundle"}, true, -1, -1, false},
        {{"player", "bundle", "-stackTraceLogType"}, false, 0, 0, false},
        {{"player", "bundle", "-force-gfx-jobs", "-frames", "2"}, false, 0, 0, false},
        {{"player", "bundle", "-debugallocator", "0"}, true, -1, -1, false},
        {{"player", "bundle", "-stackTraceLogType", "ScriptOnly", "-force-gfx-jobs", "off"}, true, -1, -1, false},
        // The engine compares these values exactly.
        {{"player", "bundle", "-force-gfx-jobs", "Native"}, false, 0, 0, false},
        {{"player", "bundle", "-stackTraceLogType", "full"}, false, 0, 0, false},
        {{"player", "bundle", "-debugallocator", "12"}, false, 0, 0, false},
        {{"player", "bundle", "-frames", "-frames", "2"}, false, 0, 0, false},
        {{"player", "bundle", "-screenshot", "-headless"}, false, 0, 0, false},
        {{"player", "bundle", "-job-worker-count", "+1"}, false, 0, 0, false},
        {{"player", "bundle", "-screen", "640x 480"}, false, 0, 0, false},
        {{"player", "bundle", "-headless", "-headless"}, false, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        PlayerOptions options;
        std::string error;
        const bool valid = ParsePlayerOptions(static_cast<int>(c.arguments.size()), c.arguments.data(), options, error);
        EXPECT_EQ(valid, c.valid) << c.arguments.size() << " " << error;
        if (!valid || !c.valid)
        {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(options.bundleFolder, "bundle");
        EXPECT_EQ(options.frames, c.frames);
        EXPECT_EQ(options.jobWorkerCount, c.workers);
        EXPECT_EQ(options.printStateHash, c.hash);
        EXPECT_EQ(options.deviceModel, c.model);
        EXPECT_EQ(options.framesFolder, c.framesFolder);
        EXPECT_EQ(options.framesEvery, c.framesEvery);
        EXPECT_EQ(options.verbose, c.verbose);
        EXPECT_EQ(options.sceneName, c.scene);
        EXPECT_EQ(options.randomSeed, c.seed);
    }
}

// "-help" needs no bundle; the list names every switch, one line each.
TEST(PlayerOptions, HelpListsEverySwitch)
{
    for (const char* help : {"-help", "--help"})
    {
        const char* arguments[] = {"player", help};
        PlayerOptions options;
        std::string error;
        EXPECT_TRUE(ParsePlayerOptions(2, arguments, options, error)) << error;
        EXPECT_TRUE(options.showHelp) << help;
    }
    const std::string list = PlayerSwitchList();
    for (const char* line : {"\n  -frames N ", "\n  -screenshot FILE ", "\n  -frames-dir DIR ", "\n  -frames-every N ",
                             "\n  -job-worker-count N ", "\n  -state-hash ", "\n  -headless ", "\n  -screen WxH ",
                             "\n  -input-script FILE ", "\n  -scene NAME ", "\n  -device-model ID ", "\n  -verbose ",
                             "\n  -help ", "\n  -force-gfx-null ", "\n  -force-metal "})
        EXPECT_EQ(Count(list, line), 1u) << line << "\n" << list;
}

// The device facts answer the "-device-model" identifier, and the platform's system version.
TEST(PlayerOptions, DeviceModelReachesTheDeviceFacts)
{
    ResetDeviceIdentification();
    const std::string machine = MachineIdentifier();
    PlayerOptions options;
    options.deviceModel = "iPad6,11";
    SetSystemVersion("9.1");
    ApplyDeviceOptions(options);
    EXPECT_STREQ(MachineIdentifier(), "iPad6,11");
    // From the device table: "iPad6,11" is generation 34 at 264 DPI.
    EXPECT_EQ(DeviceGeneration(), 34);
    EXPECT_EQ(DeviceDPI(), 264.0f);
    EXPECT_STREQ(SystemVersion(), "9.1") << "one system version for the flags and the device facts";
    options.deviceModel.clear();
    ApplyDeviceOptions(options);
    EXPECT_EQ(std::string(MachineIdentifier()), machine);
    ResetPlatformServices();
    ResetDeviceIdentification();
}
} // namespace

namespace
{
// The events of the service's posts (protocol 2: the common header, then one event a line).
std::vector<std::string> PostedEvents(const std::vector<LoopbackRequest>& requests, size_t& largestPost)
{
    std::vector<std::string> events;
    largestPost = 0;
    for (const LoopbackRequest& request : requests)
    {
        if (request.target != "/v1/events")
            continue;
        size_t inPost = 0;
        size_t at = request.body.find('\n');
        while (at != std::string::npos && at + 1 < request.body.size())
        {
            const size_t end = request.body.find('\n', at + 1);
            events.push_back(
                request.body.substr(at + 1, (end == std::string::npos ? request.body.size() : end) - at - 1));
            ++inPost;
            at = end;
        }
        largestPost = std::max(largestPost, inPost);
    }
    return events;
}

size_t CountType(const std::vector<std::string>& events, const std::string& type)
{
    size_t count = 0;
    for (const std::string& event : events)
        count += event.find("\"type\":\"analytics." + type + ".v1\"") != std::string::npos;
    return count;
}
} // namespace

// Two runs over one data folder against a loopback service: the configuration first, then the life
// events and the first scene's load in posts of at most "max_num_in_group" events; the second run
// sends no appInstall, and what the first run stored but could not send before it quit arrives
// then, each event once. Without the address nothing is contacted and nothing written.
TEST_F(PlayerExecutableTest, TheOnlineServicesHearFromTwoRunsOverOneDataFolder)
{
    LoopbackHttpServer server;
    LoopbackRoute config;
    config.body = R"({"prefs":{"speed":3},"connect":{"session":{"grouping":{"max_num_in_group":2}}}})";
    server.SetRoute("/config", config);
    LoopbackRoute accepted;
    accepted.body = "{}";
    server.SetRoute("/v1/events", accepted);
    char pattern[] = "/tmp/orvix-online-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    const std::string environment =
        "XDG_DATA_HOME=" + home + "/data XDG_CACHE_HOME=" + home + "/cache HOME=" + home + " ";
    const std::string run = environment + ENGINE_PLAYER_PATH + " " + s_Bundle + " -headless -frames 300";

    const RunOutput first = RunCommand(run + " -online-services-url " + server.Url(""));
    ASSERT_EQ(first.status, 0) << first.text;
    const std::vector<LoopbackRequest> firstRequests = server.Requests();
    ASSERT_FALSE(firstRequests.empty());
    EXPECT_EQ(firstRequests[0].method, "POST");
    EXPECT_EQ(firstRequests[0].target, "/config");
    EXPECT_EQ(firstRequests[0].body.rfind("{\"common\":{", 0), 0u) << firstRequests[0].body;
    size_t largest = 0;
    std::vector<std::string> events = PostedEvents(firstRequests, largest);
    EXPECT_EQ(CountType(events, "appStart"), 1u);
    EXPECT_EQ(CountType(events, "appInstall"), 1u);

    const RunOutput second = RunCommand(run + " -online-services-url " + server.Url(""));
    ASSERT_EQ(second.status, 0) << second.text;
    const std::vector<LoopbackRequest> requests = server.Requests();
    EXPECT_EQ(requests[firstRequests.size()].target, "/config") << "each run fetches first";
    events = PostedEvents(requests, largest);
    EXPECT_LE(largest, 2u) << "max_num_in_group of the served configuration";
    EXPECT_EQ(CountType(events, "appStart"), 2u);
    EXPECT_EQ(CountType(events, "appInstall"), 1u) << "once per installation";
    EXPECT_EQ(CountType(events, "deviceInfo"), 1u) << "the device facts did not change";
    // The first run's stored blocks (its scene load, app-running and stop) arrive with the second.
    EXPECT_GE(CountType(events, "appStop"), 1u);
    size_t sceneLoads = 0;
    for (const std::string& event : events)
        sceneLoads += event.find(R"("name":"orvix.sceneLoad","custom_params":{"level_name":"Demo","level_num":0,)") !=
                      std::string::npos;
    EXPECT_GE(sceneLoads, 1u);
    std::vector<std::string> sorted = events;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "every event arrives once";

    // The session folder keeps the configuration and the stored values.
    std::error_code error;
    bool hasConfig = false, hasValues = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home + "/data", error))
    {
        hasConfig |= entry.path().filename() == "config" && entry.path().parent_path().filename() == "Analytics";
        hasValues |= entry.path().filename() == "values" && entry.path().parent_path().filename() == "Analytics";
    }
    EXPECT_TRUE(hasConfig);
    EXPECT_TRUE(hasValues);

    // Without the address: no request, no session folder.
    std::filesystem::remove_all(home, error);
    const size_t before = server.Requests().size();
    const RunOutput offline = RunCommand(run);
    EXPECT_EQ(offline.status, 0) << offline.text;
    EXPECT_EQ(server.Requests().size(), before);
    bool hasOrvixFolder = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home + "/data", error))
        hasOrvixFolder |= entry.is_directory() && entry.path().filename() == "Analytics";
    EXPECT_FALSE(hasOrvixFolder);
    std::filesystem::remove_all(home, error);
}
