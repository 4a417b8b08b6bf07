// Shared helpers of the boot-configuration and command-line fuzzers and their seed writers.
#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"

#include <cstdarg>
#include <cstdio>

#include "Runtime/Core/Log/LogMessage.h"

static bool DropConsoleOutput(int, const char*, va_list)
{
    return false;
}

void QuietFuzzConsole()
{
    SetConsoleHook(&DropConsoleOutput);
}

void SplitArguments(const uint8_t* data, size_t size, std::vector<std::string>& storage,
                    std::vector<const char*>& argv)
{
    storage.clear();
    argv.clear();
    storage.emplace_back();
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0)
            storage.emplace_back();
        else
            storage.back().push_back(static_cast<char>(data[i]));
    }
    for (const std::string& argument : storage)
        argv.push_back(argument.c_str());
}

std::string JoinArguments(const std::vector<std::string>& arguments)
{
    std::string joined;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        if (i != 0)
            joined.push_back('\0');
        joined += arguments[i];
    }
    return joined;
}

bool WriteSeed(const std::string& folder, const std::string& name, const std::string& bytes)
{
    const std::string path = folder + "/" + name;
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && ok;
}

int RunSeedWriter(int argc, char** argv, int (*write)(const std::string& folder))
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    QuietFuzzConsole();
    return write(argv[1]);
}
