#pragma once
// The game's bundle as its content tool writes it, made once per benchmark program in a temporary
// folder and removed when the program ends. The tool's path comes from the build
// (ENGINE_GAME_CONTENT_BUILDER_PATH).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Classes/TestSupport/GameBundleFolder.h"

inline const std::string& GameBundleFolder()
{
    static const std::string s_Bundle = []
    {
        const std::string folder = WriteGameBundleFolder("orvix-game-bench");
        if (folder.empty())
            abort();
        atexit(
            []
            {
                if (system(("rm -rf '" + GameBundleFolder() + "'").c_str()) != 0)
                    fprintf(stderr, "could not remove the game bundle\n");
            });
        return folder;
    }();
    return s_Bundle;
}
