#pragma once
// Interned names serialize exactly like engine strings ("string"). Text read
// from data is interned under the String label: common names cost no copy.
#include "Runtime/Core/Names/InternedString.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

template <> struct SerializeTraits<InternedString>
{
    static const char* GetTypeString(const InternedString* = nullptr) { return "string"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = false;
    static constexpr bool kAllowTypeMismatch = false;
    static constexpr uint32_t kMinStreamSize = 4;
    template <class V> static void Transfer(InternedString& data, V& transfer)
    {
        // The safe reader keeps the value when the characters are not stored,
        // so the copy starts from the current text.
        core::string text(data.c_str(), kMemTempAlloc);
        SerializeTraits<core::string>::Transfer(text, transfer);
        if constexpr (V::IsReading())
            data.Assign(text.c_str(), kMemString);
    }
};
