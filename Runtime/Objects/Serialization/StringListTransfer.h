#pragma once
// Lists of names (the dependency names of preload data and the like): a
// "vector" of "string" elements, each aligned to 4, the list aligned after
// them. Elements are interned strings; text read from data is interned under
// the String label, and resizing appends empty names or releases dropped ones.
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Names/InternedString.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/InternedStringTransfer.h"

typedef dynamic_array<InternedString> StringList;
