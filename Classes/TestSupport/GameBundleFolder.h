#pragma once
// The game's bundle for tests and benchmarks that run the player in their own process: written into
// a new temporary folder by the game's content tool (a process of its own). Programs define
// ENGINE_GAME_CONTENT_BUILDER_PATH.
#include <cstdlib>
#include <string>

// The new folder, or empty when it could not be made or written.
inline std::string WriteGameBundleFolder(const char* name)
{
    std::string pattern = std::string("/tmp/") + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return std::string();
    std::string command(ENGINE_GAME_CONTENT_BUILDER_PATH);
    command += " ";
    command += pattern;
    command += " > /dev/null 2>&1";
    return system(command.c_str()) == 0 ? pattern : std::string();
}
