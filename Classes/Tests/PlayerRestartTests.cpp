// The player run twice in one process on each device: the second core start finds nothing the first
// shutdown left behind (registries, hooks, tables) and gives the same run as the first.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Classes/PlayerOptions.h"
#include "Classes/PlayerShell.h"
#include "Classes/Tests/BundleFolderTest.h"
#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Core/Config/InitBootConfigAndCommandLine.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESBackend.h"

namespace
{
struct RestartCase
{
    const char* name;
    // The device switch; null for OpenGL ES, which runs where a context can be made.
    const char* deviceSwitch;
};

std::ostream& operator<<(std::ostream& out, const RestartCase& c)
{
    return out << c.name;
}

class PlayerRestartTest : public BundleFolderSuite<::testing::TestWithParam<RestartCase>>
{
protected:
    static void SetUpTestSuite() { MakeBundle("orvix-restart-bundle", ""); }
};

struct RunRecord
{
    PlayerRunResult result;
    std::vector<std::string> errors;
};

RunRecord RunOnce(const PlayerOptions& options)
{
    RunRecord record;
    LogRecorder log;
    record.result = RunPlayer(options);
    for (const LogRecorder::Entry& entry : log.Entries())
        if (entry.type == kLogTypeError || entry.type == kLogTypeAssert || entry.type == kLogTypeException)
            record.errors.push_back(entry.message);
    return record;
}

// The errors but the scripting manager's reports of engine classes and methods it cannot find.
std::vector<std::string> ErrorsOtherThanLookups(const std::vector<std::string>& errors)
{
    std::vector<std::string> others;
    for (const std::string& error : errors)
        if (error.rfind("Unable to find type [", 0) != 0 && error.rfind("Unable to find method ", 0) != 0)
            others.push_back(error);
    return others;
}

// The player run twice in this process with the command line; false when the line does not parse.
bool RunTwice(const std::vector<const char*>& arguments, RunRecord& first, RunRecord& second)
{
    const int count = static_cast<int>(arguments.size());
    PlayerOptions options;
    std::string error;
    if (!ParsePlayerOptions(count, arguments.data(), options, error))
        return false;
    InitBootConfigAndCommandLine(count, arguments.data());
    first = RunOnce(options);
    second = RunOnce(options);
    // The command line keeps the argument vector, which ends with the caller.
    CommandLine::Initialize(0, nullptr);
    return true;
}

TEST_P(PlayerRestartTest, SecondRunInTheSameProcessMatchesTheFirst)
{
    const RestartCase& c = GetParam();
    if (c.deviceSwitch == nullptr && !CanCreateGLESContext(3))
        GTEST_SKIP() << "no OpenGL ES 3 context can be made here";
    std::vector<const char*> arguments = {"orvix-player", s_Bundle.c_str(), "-headless", "-frames", "5"};
    if (c.deviceSwitch != nullptr)
        arguments.push_back(c.deviceSwitch);
    RunRecord first, second;
    ASSERT_TRUE(RunTwice(arguments, first, second));
    for (const RunRecord* run : {&first, &second})
    {
        EXPECT_EQ(run->result.exitCode, 0);
        EXPECT_EQ(run->result.framesRun, 5);
        // The scripting manager's start reports each engine class and method the images do not
        // define yet (their count is pinned by the player's own start); nothing else is reported.
        EXPECT_EQ(ErrorsOtherThanLookups(run->errors), std::vector<std::string>());
    }
    EXPECT_NE(first.result.stateHash, 0u);
    EXPECT_EQ(second.result.stateHash, first.result.stateHash);
}

// Far enough for the first scene to be activated and drawn: what its objects cached for the process
// (the blit materials of the image effects among them) must not outlive the first run's cleanup.
TEST_F(PlayerRestartTest, SecondRunOverTheFirstSceneMatchesTheFirst)
{
    RunRecord first, second;
    ASSERT_TRUE(
        RunTwice({"orvix-player", s_Bundle.c_str(), "-headless", "-force-gfx-null", "-frames", "100"}, first, second));
    EXPECT_EQ(second.result.exitCode, 0);
    // The lookups' reports depend on what the process looked up before; the rest must not.
    EXPECT_EQ(ErrorsOtherThanLookups(second.errors), ErrorsOtherThanLookups(first.errors));
    EXPECT_EQ(second.result.stateHash, first.result.stateHash);
}

INSTANTIATE_TEST_SUITE_P(Devices, PlayerRestartTest,
                         ::testing::Values(RestartCase{"NullDevice", "-force-gfx-null"},
                                           RestartCase{"OpenGLES", nullptr},
                                           RestartCase{"MetalStandIn", "-force-metal"}),
                         [](const ::testing::TestParamInfo<RestartCase>& info) { return info.param.name; });
} // namespace
