// Process-wide program arguments and the flags derived from them.
#include "Runtime/Core/Config/CommandLine.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringCompare.h"

// Holds a borrowed argument vector and the flags read from it. The lookups all scan this vector
// through FindSwitch, so Initialize must store it before deriving the flags. The count is zero
// whenever the vector is null, which lets the loops go without a null check. Until Initialize
// runs, no switch is found and the player counts as interactive.
static int s_Argc = 0;
static const char* const* s_Argv = nullptr;
static bool s_BatchMode = false;
static bool s_TestRun = false;
static bool s_Automated = false;

// argument == "-" + name, ASCII letters folded.
static bool IsSwitchNamed(const char* argument, const char* name)
{
    // The name comes without its dash: "batchmode" matches "-BatchMode" but not "--batchmode".
    return argument != nullptr && name != nullptr && argument[0] == '-' &&
           CompareCaseInsensitive(argument + 1, name) == 0;
}

static int FindSwitch(const char* name)
{
    // Starts at index 0, so a found switch may have index 0 and absence needs -1. The first match
    // wins.
    for (int i = 0; i < s_Argc; ++i)
    {
        if (IsSwitchNamed(s_Argv[i], name))
            return i;
    }
    return -1;
}

bool IsCommandLineSwitch(const char* argument)
{
    if (argument == nullptr || argument[0] != '-')
        return false;
    const char second = argument[1];
    // "-5abc" is a value as well, since only the second character is looked at; "-.5" is a switch.
    return second != '\0' && !(second >= '0' && second <= '9');
}

bool CommandLineHasArgument(const char* name)
{
    return FindSwitch(name) >= 0;
}

namespace CommandLine
{
static void ApplyStackTraceLogType()
{
    // Without the switch, or with a word other than the three below, the current log types stay as
    // they are.
    if (!CommandLineHasArgument("stackTraceLogType"))
        return;
    const core::string value = GetArgumentValue("stackTraceLogType");
    if (value == "None")
        SetStackTraceLogTypeForAll(kStackTraceLogNone);
    else if (value == "ScriptOnly")
        SetStackTraceLogTypeForAll(kStackTraceLogScriptOnly);
    else if (value == "Full")
        SetStackTraceLogTypeForAll(kStackTraceLogFull);
}

void Initialize(int argc, const char* const* argv)
{
    // A negative count or a missing vector leaves no arguments rather than a
    // count that reads past the vector.
    s_Argc = (argc > 0 && argv != nullptr) ? argc : 0;
    s_Argv = s_Argc > 0 ? argv : nullptr;
    // Assigned whether found or not, so a repeated Initialize also overrides an earlier
    // SetBatchMode.
    s_BatchMode = CommandLineHasArgument("batchmode");
    s_TestRun = CommandLineHasArgument("runTests") || CommandLineHasArgument("runEditorTests");
    s_Automated = CommandLineHasArgument("automated");
    ApplyStackTraceLogType();
}

int GetArgumentCount()
{
    return s_Argc;
}

const char* const* GetArguments()
{
    return s_Argv;
}

dynamic_array<core::string> GetArgumentValues(const char* name)
{
    dynamic_array<core::string> values(kMemString);
    const int index = FindSwitch(name);
    if (index < 0)
        return values;
    // For "-name a b -5 -x c" this collects "a", "b" and "-5", then stops at "-x". Words after a
    // later "-name" are not added.
    for (int i = index + 1; i < s_Argc; ++i)
    {
        const char* argument = s_Argv[i];
        if (argument == nullptr || argument[0] == '\0' || IsCommandLineSwitch(argument))
            break;
        values.emplace_back(argument, kMemString);
    }
    return values;
}

core::string GetArgumentValue(const char* name)
{
    dynamic_array<core::string> values = GetArgumentValues(name);
    // A missing switch and a switch without words look the same here; CommandLineHasArgument tells
    // them apart.
    if (values.empty())
        return core::string(kMemString);
    return values[0];
}
} // namespace CommandLine

bool IsBatchMode()
{
    return s_BatchMode;
}

void SetBatchMode(bool batchMode)
{
    s_BatchMode = batchMode;
}

bool IsInteractivePlayer()
{
    return !s_BatchMode && !s_Automated && !s_TestRun;
}
