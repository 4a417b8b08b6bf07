// The player executable: the boot configuration and command line, then the player's whole run.
#include <cstdio>
#include <string>

#include "Classes/PlayerOptions.h"
#include "Classes/PlayerShell.h"
#include "Runtime/Core/Config/BundlePath.h"
#include "Runtime/Core/Config/InitBootConfigAndCommandLine.h"

int main(int argc, char** argv)
{
    PlayerOptions options;
    std::string error;
    if (!ParsePlayerOptions(argc, argv, options, error))
    {
        fprintf(stderr, "%s\n", error.c_str());
        return 64;
    }
    SetBundlePath(options.bundleFolder.c_str());
    InitBootConfigAndCommandLine(argc, argv);
    return RunPlayer(options).exitCode;
}
