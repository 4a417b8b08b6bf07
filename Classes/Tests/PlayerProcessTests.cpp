// The player as a process: SIGTERM and SIGINT end a running player through its normal shutdown (the
// termination event) with status 0, as a quit from the input script does; a run on the null device
// never starts the OpenGL ES driver.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
struct PlayerProcess
{
    int status = -1;
    std::string text;
};

// Runs the player on the bundle with the switches; with a stop signal it is sent once the run loop
// has started (the engine starts on the first frame). Extra environment entries are NAME=VALUE.
PlayerProcess RunPlayerProcess(const std::string& bundle, std::vector<std::string> switches, int stopSignal = 0,
                               const char* environment = nullptr)
{
    PlayerProcess run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    switches.insert(switches.begin(), bundle);
    switches.insert(switches.begin(), ENGINE_PLAYER_PATH);
    std::vector<char*> argv;
    for (std::string& s : switches)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        if (environment != nullptr)
            putenv(const_cast<char*>(environment));
        execv(ENGINE_PLAYER_PATH, argv.data());
        _exit(127);
    }
    close(out[1]);
    bool signalled = false;
    char buffer[4096];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof(buffer))) > 0)
    {
        run.text.append(buffer, static_cast<size_t>(got));
        if (stopSignal != 0 && !signalled && run.text.find("Initialize engine version") != std::string::npos)
        {
            kill(child, stopSignal);
            signalled = true;
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class PlayerProcessTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/orvix-process-bundle-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        s_Bundle = pattern;
        ASSERT_EQ(system((std::string(ENGINE_DEMO_DATA_BUILDER_PATH) + " " + s_Bundle + " > /dev/null").c_str()), 0);
    }
    static void TearDownTestSuite() { EXPECT_EQ(system(("rm -rf '" + s_Bundle + "'").c_str()), 0); }

    static inline std::string s_Bundle;
};

TEST_F(PlayerProcessTest, TermAndIntEndTheRunThroughTheNormalShutdownWithStatusZero)
{
    for (const int signal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(signal);
        const PlayerProcess run =
            RunPlayerProcess(s_Bundle, {"-headless", "-force-gfx-null", "-frames", "100000000"}, signal);
        EXPECT_EQ(run.status, 0) << run.text;
        EXPECT_NE(run.text.find("-> applicationWillTerminate()"), std::string::npos) << run.text;
    }
}

TEST_F(PlayerProcessTest, ANullDeviceRunNeverStartsTheOpenGLESDriver)
{
    // The dynamic linker reports every library it initialises; the driver's EGL vendor library is
    // loaded only when a display is initialised.
    const PlayerProcess run =
        RunPlayerProcess(s_Bundle, {"-headless", "-force-gfx-null", "-frames", "2"}, 0, "LD_DEBUG=files");
    EXPECT_EQ(run.status, 0) << run.text;
    EXPECT_EQ(run.text.find("libEGL_mesa"), std::string::npos);
    EXPECT_EQ(run.text.find("_dri.so"), std::string::npos);
}
} // namespace
