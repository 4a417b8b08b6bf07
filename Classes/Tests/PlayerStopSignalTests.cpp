// A stop signal during the player's start-up (before its run loop) ends the run through the normal
// shutdown with status 0, as one during the run does, instead of the signal's default action.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "Classes/PlayerOptions.h"
#include "Classes/PlayerShell.h"
#include "Classes/TestSupport/ChildProcessRun.h"
#include "Classes/TestSupport/DemoBundleFolder.h"
#include "Runtime/Core/Config/InitBootConfigAndCommandLine.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"

namespace
{
int s_Signal = 0;
bool s_ShutDown = false;

// Installed with the player's modules, before the run loop starts.
void RaiseDuringStartUp(ModuleRegistrar&)
{
    std::raise(s_Signal);
}

void NoteShutdown()
{
    s_ShutDown = true;
}

TEST(PlayerStopSignal, SignalDuringStartUpEndsTheRunThroughTheNormalShutdown)
{
    const std::string bundle = WriteDemoBundleFolder("orvix-stop-signal-bundle");
    ASSERT_FALSE(bundle.empty());
    for (const int signal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(signal);
        const std::string text = RunInChildProcess(
            [&]() -> std::string
            {
                const char* arguments[] = {"orvix-player", bundle.c_str(), "-headless",
                                           "-frames",      "300",          "-force-gfx-null"};
                const int count = static_cast<int>(sizeof(arguments) / sizeof(arguments[0]));
                PlayerOptions options;
                std::string error;
                if (!ParsePlayerOptions(count, arguments, options, error))
                    return error;
                InitBootConfigAndCommandLine(count, arguments);
                s_Signal = signal;
                GetGlobalCallbackRegistry().playerQuit.Register(&NoteShutdown);
                const EngineModule modules[] = {{"PlayerStopSignalTests", &RaiseDuringStartUp}};
                const PlayerRunResult result = RunPlayer(options, {}, EngineModuleList{modules, 1});
                return "status " + std::to_string(result.exitCode) + " frames " + std::to_string(result.framesRun) +
                       (s_ShutDown ? " shut down" : "");
            });
        // Ended before the first frame, through the engine's own shutdown.
        EXPECT_EQ(text, "status 0 frames 0 shut down");
    }
    EXPECT_TRUE(RemoveDemoBundleFolder(bundle));
}
} // namespace
