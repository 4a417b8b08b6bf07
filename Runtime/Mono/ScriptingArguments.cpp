// Adding and copying script-call arguments.
#include "Runtime/Mono/ScriptingArguments.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Mono/ScriptingObjectApi.h"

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

ScriptingArguments::ScriptingArguments()
{
    for (int32_t i = 0; i < kMaxArguments; ++i)
    {
        values[i].raw = 0;
        types[i] = 0;
    }
    Clear();
}

ScriptingArguments::ScriptingArguments(const ScriptingArguments& other) : ScriptingArguments()
{
    *this = other;
}

ScriptingArguments& ScriptingArguments::operator=(const ScriptingArguments& other)
{
    if (this == &other)
        return *this;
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
        if (other.types[i] == kScriptingArgumentBoolean)
            values[i].boolean = *static_cast<const uint8_t*>(other.arguments[i]) == 1;
        else
            values[i].raw = other.values[i].raw;
        arguments[i] = &values[i];
    }
    return *this;
}

void ScriptingArguments::Clear()
{
    for (int32_t i = 0; i < kMaxArguments; ++i)
        arguments[i] = nullptr;
    count = 0;
}

ScriptingArguments::Value* ScriptingArguments::NextValue(int32_t type)
{
    if (count >= kMaxArguments)
    {
        ErrorString("A script call takes at most 12 arguments; the argument was not added.");
        return nullptr;
    }
    Value* value = &values[count];
    value->raw = 0;
    arguments[count] = value;
    types[count] = type;
    ++count;
    return value;
}

void ScriptingArguments::AddReference(void* pointer, int32_t type)
{
    if (count >= kMaxArguments)
    {
        ErrorString("A script call takes at most 12 arguments; the argument was not added.");
        return;
    }
    arguments[count] = pointer;
    types[count] = type;
    ++count;
}

void ScriptingArguments::AddBoolean(bool value)
{
    if (Value* slot = NextValue(kScriptingArgumentBoolean))
        slot->boolean = value;
}

void ScriptingArguments::AddInt(int32_t value)
{
    if (Value* slot = NextValue(kScriptingArgumentInt))
        slot->int32 = value;
}

void ScriptingArguments::AddFloat(float value)
{
    if (Value* slot = NextValue(kScriptingArgumentFloat))
        slot->single = value;
}

void ScriptingArguments::AddInt64(int64_t value)
{
    if (Value* slot = NextValue(kScriptingArgumentInt64))
        slot->int64 = value;
}

void ScriptingArguments::AddIntPtr(intptr_t value)
{
    if (Value* slot = NextValue(kScriptingArgumentIntPtr))
        slot->intPtr = value;
}

void ScriptingArguments::AddEnum(int32_t value)
{
    if (Value* slot = NextValue(kScriptingArgumentEnum))
        slot->int32 = value;
}

void ScriptingArguments::AddString(const char* text)
{
    AddReference(CreateScriptingString(text), kScriptingArgumentString);
}

void ScriptingArguments::AddScriptingString(ScriptingStringPtr string)
{
    AddReference(string, kScriptingArgumentString);
}

void ScriptingArguments::AddObject(ScriptingObjectPtr object)
{
    AddReference(object, kScriptingArgumentObject);
}

void ScriptingArguments::AddStruct(void* structure)
{
    AddReference(structure, kScriptingArgumentStruct);
}

void ScriptingArguments::AddArray(ScriptingArrayPtr array)
{
    AddReference(array, kScriptingArgumentArray);
}

void ScriptingArguments::AddOutArgument(void* address)
{
    AddReference(address, kScriptingArgumentOut);
}
