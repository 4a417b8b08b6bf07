// Parsing of the player's command line.
#include "Classes/PlayerOptions.h"

#include "Runtime/Core/Config/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <system_error>
#include <unistd.h>
#include <vector>

// Digits only: strtol alone would also take a sign and leading white space ("+3", " 3").
static bool ParseCount(const char* text, int32_t minimum, int32_t maximum, int32_t& value)
{
    // An empty string needs its own test: strspn and strlen would both give 0 for it and so agree.
    // For "12a" strspn gives 2 and strlen 3, so the text is refused.
    if (text == nullptr || *text == '\0' || strspn(text, "0123456789") != strlen(text))
        return false;
    char* end = nullptr;
    // strtol reports overflow through errno and does not clear it on success, so a value left by
    // an earlier call would refuse a good number.
    errno = 0;
    const long parsed = strtol(text, &end, 10);
    // The range is tested on the long, before narrowing. A number too long for a long sets errno
    // to ERANGE and fails here too. On failure value keeps what it held, so an option's default
    // survives.
    if (errno != 0 || *end != '\0' || parsed < minimum || parsed > maximum)
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

// Splits at the first lower-case 'x'. "1280x720" gives 1280 and 720; "x720" fails on its empty
// width, and "1280x720x2" fails because "720x2" is not all digits. Width is written before height
// is read, so a bad height can leave a new width behind with a false result.
static bool ParseScreenSize(const char* text, int32_t& width, int32_t& height)
{
    if (text == nullptr)
        return false;
    const char* x = strchr(text, 'x');
    if (x == nullptr)
        return false;
    // ParseCount reads up to the terminator, so the width part has to be copied out; the height
    // already ends where the argument does.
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

namespace
{
// A switch's value, when it takes one; false for a malformed value.
typedef bool (*ApplySwitch)(const char* value, PlayerOptions& options);

// Decides whether the parser consumes the argument after the switch. With kNone the next argument
// is handled on its own, so in "-headless game" the word "game" becomes the bundle folder.
enum class SwitchValue
{
    kNone,
    kRequired,
    // The next argument when it is one of the engine's single-digit modes.
    kOptionalDigit,
};

// One row serves the parser, the printed list and the error texts, so a new switch needs a row
// here and, when the player itself handles it, an apply function.
struct PlayerSwitch
{
    // Stored without the leading dash, which NamesSwitch skips in the argument and the printed
    // texts put back.
    const char* name;
    SwitchValue value;
    // How the value is written in the list, and what it must be when malformed.
    const char* valueName;
    const char* valueError;
    const char* help;
    // Null: the engine reads the switch from the command line itself (names compared as it does).
    ApplySwitch apply;
    // An engine switch's values, "|"-separated, compared as the engine compares them; null for any.
    const char* words = nullptr;
};

// Row order is the order of the printed list. The flag rows return the result of assigning true,
// which doubles as the "value is valid" answer the parser expects. Rows are also told apart by
// address when the parser looks for repeats, so they must stay in one static array.
const PlayerSwitch kPlayerSwitches[] = {
    {"frames", SwitchValue::kRequired, "N", "a frame count (0 or more)", "run N frames, then quit with status 0",
     [](const char* v, PlayerOptions& o) { return ParseCount(v, 0, 100000000, o.frames); }},
    {"screenshot", SwitchValue::kRequired, "FILE", "a file name", "write the last frame as PNG to FILE",
     [](const char* v, PlayerOptions& o) { return TakeText(v, o.screenshotPath); }},
    {"frames-dir", SwitchValue::kRequired, "DIR", "a folder",
     "write every -frames-every'th frame as DIR/frame-NNNNNN.png",
     [](const char* v, PlayerOptions& o) { return TakeText(v, o.framesFolder); }},
    {"frames-every", SwitchValue::kRequired, "N", "a frame count (1 or more)",
     "the -frames-dir interval (30 by default)",
     [](const char* v, PlayerOptions& o) { return ParseCount(v, 1, 100000000, o.framesEvery); }},
    {"job-worker-count", SwitchValue::kRequired, "N", "a count from 0 to 128",
     "job worker threads (0 runs every job on the main thread)",
     [](const char* v, PlayerOptions& o) { return ParseCount(v, 0, 128, o.jobWorkerCount); }},
    {"random-seed", SwitchValue::kRequired, "N", "a seed from 0 to 2147483647",
     "seed the global random generator with N, so that random draws repeat from run to run",
     [](const char* v, PlayerOptions& o) { return ParseCount(v, 0, 2147483647, o.randomSeed); }},
    {"state-hash", SwitchValue::kNone, "", "", "print a hash of every live object and the clocks at the end",
     [](const char*, PlayerOptions& o) { return o.printStateHash = true; }},
    {"frame-stats", SwitchValue::kNone, "", "", "print the last presented frame's draw calls and batches at the end",
     [](const char*, PlayerOptions& o) { return o.printFrameStats = true; }},
    {"headless", SwitchValue::kNone, "", "", "no window, even with a display",
     [](const char*, PlayerOptions& o) { return o.headless = true; }},
    {"screen", SwitchValue::kRequired, "WxH", "a size WxH, each side from 1 to 16384",
     "the headless screen's size (1280x720 by default)",
     [](const char* v, PlayerOptions& o) { return ParseScreenSize(v, o.screenWidth, o.screenHeight); }},
    {"scene", SwitchValue::kRequired, "NAME", "a scene name",
     "start with the build list's scene of that name (e.g. stress) instead of its first",
     [](const char* v, PlayerOptions& o) { return TakeText(v, o.sceneName); }},
    {"input-script", SwitchValue::kRequired, "FILE", "a file name", "timed input events, one a line",
     [](const char* v, PlayerOptions& o) { return TakeText(v, o.inputScriptPath); }},
    {"device-model", SwitchValue::kRequired, "ID", "a machine identifier",
     "the machine identifier the device facts answer (e.g. iPhone9,1)",
     [](const char* v, PlayerOptions& o) { return TakeText(v, o.deviceModel); }},
    {"audio-out", SwitchValue::kRequired, "FILE", "a file name",
     "write the run's mix to FILE as a float WAV, on the refreshes' clock",
     [](const char* v, PlayerOptions& o) { return TakeText(v, o.audioOutputPath); }},
    {"verbose", SwitchValue::kNone, "", "", "at start-up, list the optional services and hooks no module installed",
     [](const char*, PlayerOptions& o) { return o.verbose = true; }},
    {"help", SwitchValue::kNone, "", "", "print this list and quit (also --help)",
     [](const char*, PlayerOptions& o) { return o.showHelp = true; }},
    // Read by the engine itself.
    {"force-gfx-null", SwitchValue::kNone, "", "", "the null graphics device, which draws nothing", nullptr},
    {"force-metal", SwitchValue::kNone, "", "", "the Metal backend over its CPU-side stand-in", nullptr},
    {"force-gfx-direct", SwitchValue::kNone, "", "", "graphics commands straight to the device, no render thread",
     nullptr},
    {"force-gfx-st", SwitchValue::kNone, "", "", "the threaded device client without a worker thread", nullptr},
    {"force-gfx-mt", SwitchValue::kNone, "", "", "the threaded device client with its worker thread", nullptr},
    {"force-gfx-jobs", SwitchValue::kRequired, "MODE", "native, legacy or off", "graphics jobs: native, legacy or off",
     nullptr, "native|legacy|off"},
    {"force-clamped", SwitchValue::kNone, "", "", "OpenGL ES: only the features of the context level asked for",
     nullptr},
    {"force-desktop-glcontext", SwitchValue::kNone, "", "", "OpenGL ES: treat the context as a desktop one", nullptr},
    {"no-extensions", SwitchValue::kNone, "", "", "OpenGL ES: use no extensions", nullptr},
    {"batchmode", SwitchValue::kNone, "", "", "batch mode: no interactive player", nullptr},
    {"automated", SwitchValue::kNone, "", "", "an automated run: no interactive player", nullptr},
    {"runTests", SwitchValue::kNone, "", "", "a test run: no interactive player", nullptr},
    {"runEditorTests", SwitchValue::kNone, "", "", "a test run: no interactive player", nullptr},
    {"stackTraceLogType", SwitchValue::kRequired, "TYPE", "None, ScriptOnly or Full",
     "stack traces in the log: None, ScriptOnly or Full", nullptr, "None|ScriptOnly|Full"},
    {"fmodprofiler", SwitchValue::kNone, "", "", "accepted for the sound kit's profiler, which this build has not",
     nullptr},
    {"online-services-url", SwitchValue::kRequired, "URL", "an address",
     "the online services' address (https, or http to this machine); none: nothing is contacted", nullptr},
    {"debugallocator", SwitchValue::kOptionalDigit, "[0|1]", "0 or 1 (or no value)",
     "every allocation on guarded pages (0: no guard, 1: read-only)", nullptr, "0|1"},
};

// The argument must begin with '-', since its first character is skipped unread. The player's own
// switches match by exact case and the engine's in any case: "-Force-Metal" is found, "-Frames" is
// not.
bool NamesSwitch(const char* argument, const PlayerSwitch& entry)
{
    if (entry.apply == nullptr)
        return strcasecmp(argument + 1, entry.name) == 0;
    return strcmp(argument + 1, entry.name) == 0;
}

// Whether value is one of the "|"-separated words (any value when there are none).
bool IsOneOf(const char* words, const char* value)
{
    if (words == nullptr)
        return true;
    const size_t length = strlen(value);
    // Each pass compares one word. For "native|legacy|off" and "off", the first two passes fail
    // and move word to the bar that ends the word; the loop's ++word then steps over that bar. The
    // third word has no bar after it and matches.
    for (const char* word = words;; ++word)
    {
        const char* end = strchr(word, '|');
        const size_t wordLength = end != nullptr ? static_cast<size_t>(end - word) : strlen(word);
        // Equal lengths are required first, or "leg" would pass as the start of "legacy".
        if (wordLength == length && strncmp(word, value, length) == 0)
            return true;
        if (end == nullptr)
            return false;
        word = end;
    }
}

// "-frames needs a frame count (0 or more), not '+3'": the switch, what it takes and what it got.
std::string ValueError(const PlayerSwitch& entry, const char* value)
{
    // A null value means that none was given, and the text then stops after what the switch needs:
    // "-scene needs a scene name".
    std::string error = std::string("-") + entry.name + " needs " + entry.valueError;
    if (value != nullptr)
        error += std::string(", not '") + value + "'";
    return error;
}

const PlayerSwitch* FindSwitch(const char* argument)
{
    // Help is the one switch taken with two dashes. For others the second dash stays in the
    // compared name, so "--frames" is unknown.
    if (strcmp(argument, "--help") == 0)
        argument = "-help";
    for (const PlayerSwitch& entry : kPlayerSwitches)
        if (NamesSwitch(argument, entry))
            return &entry;
    return nullptr;
}
} // namespace

std::string PlayerSwitchList()
{
    std::string list = "usage: orvix-player BUNDLE [switches]\n";
    for (const PlayerSwitch& entry : kPlayerSwitches)
    {
        std::string left = std::string("  -") + entry.name;
        if (entry.value != SwitchValue::kNone)
            left += std::string(" ") + entry.valueName;
        // Help texts line up at column 28: "  -frames N" is 11 characters and gets 17 spaces. A
        // longer left part still gets one space, so that it never runs into its help.
        if (left.size() < 28)
            left.resize(28, ' ');
        else
            left += ' ';
        list += left + entry.help + "\n";
    }
    return list;
}

// Options are written as the arguments are read, so after a false result they may be partly
// filled; error is set in that case only. The bundle folder may stand before, between or after the
// switches, but only once.
bool ParsePlayerOptions(int argc, const char* const* argv, PlayerOptions& options, std::string& error)
{
    // A switch given twice is refused: which one the run would take is anyone's guess.
    std::vector<const PlayerSwitch*> given;
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (argument[0] != '-')
        {
            if (!options.bundleFolder.empty())
            {
                error = std::string("unexpected argument: ") + argument;
                return false;
            }
            options.bundleFolder = argument;
            continue;
        }
        const PlayerSwitch* entry = FindSwitch(argument);
        if (entry == nullptr)
        {
            error = std::string("unknown switch: ") + argument + "\n" + PlayerSwitchList();
            // The list ends with a newline, which is taken off so that the message does not.
            error.pop_back();
            return false;
        }
        // Comparing rows rather than text also catches different spellings of one switch, such as
        // "-help --help" or "-force-metal -Force-Metal".
        if (std::find(given.begin(), given.end(), entry) != given.end())
        {
            error = std::string("-") + entry->name + " is given twice";
            return false;
        }
        given.push_back(entry);
        const char* value = nullptr;
        if (entry->value == SwitchValue::kRequired)
        {
            // The next switch is never taken as the value: "-scene -frames 2" lacks a scene name.
            if (next == nullptr || IsCommandLineSwitch(next))
            {
                error = ValueError(*entry, nullptr);
                return false;
            }
            value = next;
            // Steps past the value, which the loop would otherwise read as the bundle folder.
            ++i;
        }
        else if (entry->value == SwitchValue::kOptionalDigit && next != nullptr && *next != '\0' &&
                 strspn(next, "0123456789") == strlen(next))
        {
            // Any run of digits is taken here and judged below: "-debugallocator 12" is refused
            // with "not '12'" instead of making "12" the bundle folder. Text that is not all
            // digits stays for the next pass.
            value = next;
            ++i;
        }
        // A player switch is judged by its apply function, which also stores the value. An engine
        // switch is only checked, and nothing is stored: no value passes, an empty one fails even
        // where any word is allowed, and the rest must be among the row's words.
        const bool valid = entry->apply != nullptr
                               ? entry->apply(value, options)
                               : value == nullptr || (*value != '\0' && IsOneOf(entry->words, value));
        if (!valid)
        {
            error = ValueError(*entry, value);
            return false;
        }
    }
    // Help needs no bundle, so this comes before the bundle test. It comes after the loop, so
    // "-help -bogus" still fails on the unknown switch.
    if (options.showHelp)
        return true;
    if (options.bundleFolder.empty())
    {
        error = PlayerSwitchList();
        error.pop_back();
        return false;
    }
    return true;
}

// Relative paths are resolved against the current directory at the time of the call, so this must
// run before anything changes that directory. Scene name and device model are not paths and stay
// as typed.
void ResolvePlayerPaths(PlayerOptions& options)
{
    for (std::string* path : {&options.bundleFolder, &options.screenshotPath, &options.framesFolder,
                              &options.inputScriptPath, &options.audioOutputPath})
    {
        // Empty means not given and must stay so: PrepareFramesFolder, for one, takes an empty
        // folder as nothing to do.
        if (path->empty())
            continue;
        std::error_code error;
        // Normalising works on the text alone, so the path need not exist and links are not
        // followed. From "/work", "out/../shots/" becomes "/work/shots/", and the step below drops
        // the last separator.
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

// With no folder asked for there is nothing to prepare, and that counts as success. Otherwise the
// folder and its missing parents are created, and error names the reason for a failure.
bool PrepareFramesFolder(const PlayerOptions& options, std::string& error)
{
    const std::string& folder = options.framesFolder;
    if (folder.empty())
        return true;
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    // A separate error code keeps the reason held in made for the message. A folder that already
    // exists is no error.
    std::error_code kind;
    if (made || !std::filesystem::is_directory(folder, kind))
    {
        error = "-frames-dir: " + folder + " could not be made (" +
                (made ? made.message() : std::string("it is not a folder")) + ")";
        return false;
    }
    // Creating files in a folder takes both write and search permission, and a folder that was
    // there before may lack either.
    if (access(folder.c_str(), W_OK | X_OK) != 0)
    {
        error = "-frames-dir: " + folder + " is not writable (" + std::generic_category().message(errno) + ")";
        return false;
    }
    return true;
}
