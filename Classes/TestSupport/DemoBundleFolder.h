#pragma once
// The demo bundle for tests that run the player in their own process: written into a new temporary
// folder by the demo data builder (a process of its own, so that authoring the data registers
// nothing in the test's process), and removed again. Test programs define
// ENGINE_DEMO_DATA_BUILDER_PATH.
#include <cstdlib>
#include <string>

inline bool RemoveDemoBundleFolder(const std::string& folder)
{
    return system(("rm -rf '" + folder + "'").c_str()) == 0;
}

// The new folder, or empty when it could not be made or written. `builderArguments` go to the builder
// before the folder (such as "-shadows").
inline std::string WriteDemoBundleFolder(const char* name, const char* builderArguments = "")
{
    std::string pattern = std::string("/tmp/") + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return std::string();
    // Appended piece by piece: GCC 12 at -O1 sees a false bounds overflow in a chain of string
    // additions.
    std::string command(ENGINE_DEMO_DATA_BUILDER_PATH);
    command += " ";
    command += builderArguments;
    command += " ";
    command += pattern;
    command += " >/dev/null 2>&1";
    if (system(command.c_str()) == 0)
        return pattern;
    RemoveDemoBundleFolder(pattern);
    return std::string();
}
