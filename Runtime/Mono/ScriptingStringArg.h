#pragma once
// A managed string as an internal call receives it.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Mono/ScriptingTypes.h"

struct ScriptingStringArg
{
    ScriptingStringPtr string;

    ScriptingStringPtr GetString() const { return string; }
    int32_t GetLength() const;
    const uint16_t* GetChars() const;
    // "" for null.
    core::string ToUTF8() const;
};
