// libFuzzer target: the input's NUL-separated pieces are the program arguments.
// They become the command line (switches, their words, the start-up flags) and
// are merged into a boot configuration of their own, as at start-up.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Config/BootConfig.h"
#include "Runtime/Core/Config/CommandLine.h"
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
    // The command line keeps the vector itself, so it must be cleared before the
    // vector changes.
    CommandLine::Initialize(0, nullptr);
    SplitArguments(data, size, s_Storage, s_Arguments);
    const int argc = static_cast<int>(s_Arguments.size());
    CommandLine::Initialize(argc, s_Arguments.data());
    size_t words = 0;
    for (const char* argument : s_Arguments)
    {
        if (!IsCommandLineSwitch(argument))
            continue;
        if (!CommandLineHasArgument(argument + 1))
            __builtin_trap();
        words += CommandLine::GetArgumentValues(argument + 1).size();
        words += CommandLine::GetArgumentValue(argument + 1).size();
    }
    BootConfig::Data store;
    BootConfig::ParseArguments(store, s_Arguments.data(), argc);
    CommandLine::Initialize(0, nullptr);
    return words == size_t(-1) ? 1 : 0;
}
