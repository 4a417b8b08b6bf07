#pragma once
// The entries of the built-in resource file, in the file's local-ID order.
#include <cstddef>
#include <cstdint>

struct BuiltinResourceTableEntry
{
    int64_t localID;
    const char* name;
    int32_t classID;
};

extern const BuiltinResourceTableEntry kBuiltinResourceTable[];
extern const size_t kBuiltinResourceTableSize;
