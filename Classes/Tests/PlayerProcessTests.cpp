// The player as a process: SIGTERM and SIGINT end a running player through its normal shutdown (the
// termination event) with status 0, as a quit from the input script does; a run on the null device
// never starts the OpenGL ES driver.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <string>

#include "Classes/TestSupport/PlayerProcess.h"
#include "Classes/Tests/BundleFolderTest.h"

namespace
{
class PlayerProcessTest : public BundleFolderTest
{
protected:
    static void SetUpTestSuite() { MakeBundle("orvix-process-bundle", ""); }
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
