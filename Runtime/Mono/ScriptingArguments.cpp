// Adding and copying script-call arguments.
#include "Runtime/Mono/ScriptingArguments.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Mono/ScriptingObjectApi.h"

// Copies argument records and adds strings to them. Value arguments point into the record's own
// slots and references point elsewhere, so a copy aims the first kind at its own slots and shares
// the pointers of the second.
static bool IsReferenceArgument(int32_t type)
{
    switch (type)
    {
    case kScriptingArgumentString:
    case kScriptingArgumentObject:
    case kScriptingArgumentStruct:
    case kScriptingArgumentArray:
    case kScriptingArgumentOut:
        return true;
    default:
        return false;
    }
}

// Values and type codes are written when an argument is added; only the
// pointers and the count need clearing.
ScriptingArguments::ScriptingArguments()
{
    Clear();
}

ScriptingArguments::ScriptingArguments(const ScriptingArguments& other) : ScriptingArguments()
{
    *this = other;
}

ScriptingArguments& ScriptingArguments::operator=(const ScriptingArguments& other)
{
    // Without this test, Clear would wipe the arguments about to be copied.
    if (this == &other)
        return *this;
    // Nulls the pointers past the new count: after 2 arguments replace 5, slots 2 to 4 are null.
    Clear();
    count = other.count;
    for (int32_t i = 0; i < count; ++i)
    {
        types[i] = other.types[i];
        if (IsReferenceArgument(other.types[i]))
        {
            arguments[i] = other.arguments[i];
            continue;
        }
        // Read as a byte; only 1 counts as true.
        if (other.types[i] == kScriptingArgumentBoolean)
            values[i].boolean = *static_cast<const uint8_t*>(other.arguments[i]) == 1;
        else
            values[i].raw = other.values[i].raw;
        // Keeps the copy usable after the source is gone.
        arguments[i] = &values[i];
    }
    return *this;
}

void ScriptingArguments::RefuseArgument()
{
    ErrorString("A script call takes at most 12 arguments; the argument was not added.");
}

void ScriptingArguments::AddString(const char* text)
{
    AddReference(CreateScriptingString(text), kScriptingArgumentString);
}
