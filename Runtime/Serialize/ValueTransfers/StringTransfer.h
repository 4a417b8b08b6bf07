#pragma once
// The engine string: "string" holding an "Array" of "char" (meta flags 1),
// aligned to 4 after the characters.
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

template <> struct SerializeTraits<core::string>
{
    static const char* GetTypeString(const core::string* = nullptr) { return "string"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = false;
    static constexpr bool kAllowTypeMismatch = false;
    static constexpr uint32_t kMinStreamSize = 4;
    template <class V> static void Transfer(core::string& data, V& transfer)
    {
        transfer.TransferSTLStyleArray(data, kFieldHiddenFlag);
        transfer.Align();
    }
};
