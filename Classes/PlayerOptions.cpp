// Parsing of the player's command line.
#include "Classes/PlayerOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

static bool ParseCount(const char* text, int32_t minimum, int32_t maximum, int32_t& value)
{
    if (text == nullptr || *text == '\0')
        return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || parsed < minimum || parsed > maximum)
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

static bool ParseScreenSize(const char* text, int32_t& width, int32_t& height)
{
    if (text == nullptr)
        return false;
    const char* x = strchr(text, 'x');
    if (x == nullptr)
        return false;
    const std::string widthText(text, static_cast<size_t>(x - text));
    return ParseCount(widthText.c_str(), 1, 16384, width) && ParseCount(x + 1, 1, 16384, height);
}

// A switch's text value: present and not empty.
static bool TakeText(const char* text, std::string& value)
{
    if (text == nullptr || *text == '\0')
        return false;
    value = text;
    return true;
}

bool ParsePlayerOptions(int argc, const char* const* argv, PlayerOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (strcmp(argument, "-frames") == 0)
        {
            if (!ParseCount(next, 0, 100000000, options.frames))
            {
                error = "-frames needs a frame count (0 or more)";
                return false;
            }
            ++i;
        }
        else if (strcmp(argument, "-job-worker-count") == 0)
        {
            if (!ParseCount(next, 0, 128, options.jobWorkerCount))
            {
                error = "-job-worker-count needs a count from 0 to 128";
                return false;
            }
            ++i;
        }
        else if (strcmp(argument, "-screenshot") == 0)
        {
            if (!TakeText(next, options.screenshotPath))
            {
                error = "-screenshot needs a file name";
                return false;
            }
            ++i;
        }
        else if (strcmp(argument, "-frames-dir") == 0)
        {
            if (!TakeText(next, options.framesFolder))
            {
                error = "-frames-dir needs a folder";
                return false;
            }
            ++i;
        }
        else if (strcmp(argument, "-frames-every") == 0)
        {
            if (!ParseCount(next, 1, 100000000, options.framesEvery))
            {
                error = "-frames-every needs a frame count (1 or more)";
                return false;
            }
            ++i;
        }
        else if (strcmp(argument, "-state-hash") == 0)
        {
            options.printStateHash = true;
        }
        else if (strcmp(argument, "-headless") == 0)
        {
            options.headless = true;
        }
        else if (strcmp(argument, "-verbose") == 0)
        {
            options.verbose = true;
        }
        else if (strcmp(argument, "-screen") == 0)
        {
            if (!ParseScreenSize(next, options.screenWidth, options.screenHeight))
            {
                error = "-screen needs a size WxH, each side from 1 to 16384";
                return false;
            }
            ++i;
        }
        else if (strcmp(argument, "-input-script") == 0)
        {
            if (!TakeText(next, options.inputScriptPath))
            {
                error = "-input-script needs a file name";
                return false;
            }
            ++i;
        }
        else if (strcmp(argument, "-device-model") == 0)
        {
            if (!TakeText(next, options.deviceModel))
            {
                error = "-device-model needs a machine identifier";
                return false;
            }
            ++i;
        }
        else if (argument[0] == '-')
        {
            // Other switches belong to the engine's command line (boot configuration, batch mode).
            continue;
        }
        else if (options.bundleFolder.empty())
        {
            options.bundleFolder = argument;
        }
        else
        {
            error = std::string("unexpected argument: ") + argument;
            return false;
        }
    }
    if (options.bundleFolder.empty())
    {
        error = "usage: orvix-player BUNDLE [-frames N] [-screenshot FILE] [-frames-dir DIR] [-frames-every N] "
                "[-job-worker-count N] [-state-hash] "
                "[-headless] [-screen WxH] [-input-script FILE] [-device-model ID] [-verbose]";
        return false;
    }
    return true;
}

void ResolvePlayerPaths(PlayerOptions& options)
{
    for (std::string* path :
         {&options.bundleFolder, &options.screenshotPath, &options.framesFolder, &options.inputScriptPath})
    {
        if (path->empty())
            continue;
        std::error_code error;
        std::filesystem::path absolute = std::filesystem::absolute(*path, error).lexically_normal();
        // Without a current directory to resolve against, the path is left as given.
        if (error)
            continue;
        // "bundle/" and "." name the folder itself: no trailing separator before "/Data".
        if (!absolute.has_filename() && absolute != absolute.root_path())
            absolute = absolute.parent_path();
        *path = absolute.string();
    }
}
