// SIGTERM and SIGINT end a running player through its normal shutdown (the termination event), with
// status 0, as a quit from the input script does. Each run is its own process.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
struct StoppedRun
{
    int status = -1;
    std::string text;
};

// Starts the player for far more frames than it will run, sends the signal once the run loop has
// started (the engine starts on the first frame) and reads the output to the end.
StoppedRun StopPlayerWith(const std::string& bundle, int signal)
{
    StoppedRun run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        execl(ENGINE_PLAYER_PATH, ENGINE_PLAYER_PATH, bundle.c_str(), "-headless", "-force-gfx-null", "-frames",
              "100000000", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    bool signalled = false;
    char buffer[4096];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof(buffer))) > 0)
    {
        run.text.append(buffer, static_cast<size_t>(got));
        if (!signalled && run.text.find("Initialize engine version") != std::string::npos)
        {
            kill(child, signal);
            signalled = true;
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(PlayerSignals, TermAndIntEndTheRunThroughTheNormalShutdownWithStatusZero)
{
    char pattern[] = "/tmp/orvix-signal-bundle-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string bundle = pattern;
    ASSERT_EQ(system((std::string(ENGINE_DEMO_DATA_BUILDER_PATH) + " " + bundle + " > /dev/null").c_str()), 0);
    for (const int signal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(signal);
        const StoppedRun run = StopPlayerWith(bundle, signal);
        EXPECT_EQ(run.status, 0) << run.text;
        EXPECT_NE(run.text.find("-> applicationWillTerminate()"), std::string::npos) << run.text;
    }
    EXPECT_EQ(system(("rm -rf '" + bundle + "'").c_str()), 0);
}
} // namespace
