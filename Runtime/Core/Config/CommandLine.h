#pragma once
// The program arguments as the engine sees them: whether a switch is given, the
// words that follow it, and the few switches read once into flags at start-up.
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"

namespace CommandLine
{
// Keeps the vector itself, not a copy: its strings must live for the whole run.
// Calling it again replaces the arguments and re-reads the flags.
void Initialize(int argc, const char* const* argv);

int GetArgumentCount();
const char* const* GetArguments();

// The words after the first "-name" (matched as CommandLineHasArgument does), up
// to the next switch or an empty argument.
dynamic_array<core::string> GetArgumentValues(const char* name);
// The first of those words, or an empty string.
core::string GetArgumentValue(const char* name);
} // namespace CommandLine

// Whether some argument is "-" followed by the name, ASCII letters compared
// without regard to case.
bool CommandLineHasArgument(const char* name);

// A switch starts with "-" and its second character is neither a decimal digit
// nor the end: "-x" is a switch, "-5" and "-" are values.
bool IsCommandLineSwitch(const char* argument);

bool IsBatchMode();
void SetBatchMode(bool batchMode);
// Neither batch mode, nor an automated run, nor a test run.
bool IsInteractivePlayer();
