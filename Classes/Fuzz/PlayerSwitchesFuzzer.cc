// libFuzzer target: the input's NUL-separated pieces are the player's arguments. A refused command
// line gives a reason; an accepted one has a bundle folder, and its paths can be made absolute.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Classes/PlayerOptions.h"
#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"

static std::vector<std::string> s_Storage;
static std::vector<const char*> s_Arguments;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SplitArguments(data, size, s_Storage, s_Arguments);
    PlayerOptions options;
    std::string error;
    const bool ok = ParsePlayerOptions(static_cast<int>(s_Arguments.size()), s_Arguments.data(), options, error);
    if (!ok && error.empty())
        __builtin_trap();
    if (ok && !options.showHelp)
        ResolvePlayerPaths(options);
    return 0;
}
