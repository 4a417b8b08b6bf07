// The player executable: the boot configuration and command line, then the player's whole run.
#include <csignal>
#include <cstdio>
#include <string>

#include "Classes/PlayerOptions.h"
#include "Classes/PlayerShell.h"
#include "Runtime/Core/Config/BundlePath.h"
#include "Runtime/Core/Config/InitBootConfigAndCommandLine.h"

// Each step that can refuse the command line prints its reason to stderr and returns
// kRefusedSwitchStatus before the bundle path, the boot configuration or RunPlayer is touched.
// Help is answered before ResolvePlayerPaths and PrepareFramesFolder, so asking for it prepares no
// frames folder.
int main(int argc, char** argv)
{
    PlayerOptions options;
    std::string error;
    if (!ParsePlayerOptions(argc, argv, options, error))
    {
        fprintf(stderr, "%s\n", error.c_str());
        return kRefusedSwitchStatus;
    }
    if (options.showHelp)
    {
        fputs(PlayerSwitchList().c_str(), stdout);
        return 0;
    }
    ResolvePlayerPaths(options);
    if (!PrepareFramesFolder(options, error))
    {
        fprintf(stderr, "%s\n", error.c_str());
        return kRefusedSwitchStatus;
    }
    // A bad script line fails here, before anything starts.
    std::vector<ScriptEvent> script;
    // Without a script path the event list stays empty and RunPlayer gets it that way.
    if (!options.inputScriptPath.empty() && !LoadInputScript(options.inputScriptPath, script, error))
    {
        fprintf(stderr, "%s\n", error.c_str());
        return kRefusedSwitchStatus;
    }
    // A write to a closed pipe or socket then returns an error instead of ending the process.
    signal(SIGPIPE, SIG_IGN);
    SetBundlePath(options.bundleFolder.c_str());
    InitBootConfigAndCommandLine(argc, argv);
    return RunPlayer(options, script).exitCode;
}
