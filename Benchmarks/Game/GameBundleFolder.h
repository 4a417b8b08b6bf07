#pragma once
// The game's bundle as its content tool writes it, made once per benchmark program in a temporary
// folder and removed when the program ends. The tool's path comes from the build
// (ENGINE_GAME_CONTENT_BUILDER_PATH).
#include <cstdio>
#include <cstdlib>
#include <string>

inline const std::string& GameBundleFolder()
{
    static const std::string s_Bundle = []
    {
        char pattern[] = "/tmp/orvix-game-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            abort();
        const std::string folder = pattern;
        if (system((std::string(ENGINE_GAME_CONTENT_BUILDER_PATH) + " " + folder + " > /dev/null 2>&1").c_str()) != 0)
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
