#pragma once
// The argument list of one engine-to-script call: value arguments live in the
// record's own slots, references are passed as they are. At most 12 arguments.
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

enum ScriptingArgumentType : int32_t
{
    kScriptingArgumentBoolean = 0,
    kScriptingArgumentInt = 1,
    kScriptingArgumentFloat = 2,
    kScriptingArgumentString = 4,
    kScriptingArgumentObject = 5,
    kScriptingArgumentStruct = 6,
    kScriptingArgumentArray = 7,
    kScriptingArgumentEnum = 8,
    kScriptingArgumentInt64 = 9,
    kScriptingArgumentIntPtr = 10,
    kScriptingArgumentOut = 12,
};

struct ScriptingArguments
{
    enum
    {
        kMaxArguments = 12,
    };

    union Value
    {
        bool boolean;
        int32_t int32;
        float single;
        int64_t int64;
        intptr_t intPtr;
        uint64_t raw;
    };

    Value values[kMaxArguments];
    void* arguments[kMaxArguments];
    int32_t types[kMaxArguments];
    int32_t count;

    ScriptingArguments();
    // A copy never points into the record it was copied from.
    ScriptingArguments(const ScriptingArguments& other);
    ScriptingArguments& operator=(const ScriptingArguments& other);

    void Clear()
    {
        // Unrolled: as a block fill the compiler picks a string instruction whose
        // start-up costs more than the whole call it prepares.
#pragma GCC unroll 12
        for (int32_t i = 0; i < kMaxArguments; ++i)
            arguments[i] = nullptr;
        count = 0;
    }
    int32_t GetCount() const
    {
        return count;
    }
    // The pointer array the runtime receives.
    void** InArgs()
    {
        return arguments;
    }

    void AddBoolean(bool value)
    {
        if (Value* slot = NextValue(kScriptingArgumentBoolean))
            slot->boolean = value;
    }
    void AddInt(int32_t value)
    {
        if (Value* slot = NextValue(kScriptingArgumentInt))
            slot->int32 = value;
    }
    void AddFloat(float value)
    {
        if (Value* slot = NextValue(kScriptingArgumentFloat))
            slot->single = value;
    }
    void AddInt64(int64_t value)
    {
        if (Value* slot = NextValue(kScriptingArgumentInt64))
            slot->int64 = value;
    }
    void AddIntPtr(intptr_t value)
    {
        if (Value* slot = NextValue(kScriptingArgumentIntPtr))
            slot->intPtr = value;
    }
    void AddEnum(int32_t value)
    {
        if (Value* slot = NextValue(kScriptingArgumentEnum))
            slot->int32 = value;
    }
    // Creates a managed string from the UTF-8 text.
    void AddString(const char* text);
    void AddScriptingString(ScriptingStringPtr string)
    {
        AddReference(string, kScriptingArgumentString);
    }
    void AddObject(ScriptingObjectPtr object)
    {
        AddReference(object, kScriptingArgumentObject);
    }
    // The structure is not copied; it must outlive the call.
    void AddStruct(void* structure)
    {
        AddReference(structure, kScriptingArgumentStruct);
    }
    void AddArray(ScriptingArrayPtr array)
    {
        AddReference(array, kScriptingArgumentArray);
    }
    void AddOutArgument(void* address)
    {
        AddReference(address, kScriptingArgumentOut);
    }

private:
    // Null and an error when the list is full.
    Value* NextValue(int32_t type)
    {
        if (count >= kMaxArguments)
        {
            RefuseArgument();
            return nullptr;
        }
        Value* value = &values[count];
        value->raw = 0;
        arguments[count] = value;
        types[count] = type;
        ++count;
        return value;
    }
    void AddReference(void* pointer, int32_t type)
    {
        if (count >= kMaxArguments)
        {
            RefuseArgument();
            return;
        }
        arguments[count] = pointer;
        types[count] = type;
        ++count;
    }
    static void RefuseArgument();
};
