#pragma once
// Type trees as serialized files store them: the flat form (node count, string
// buffer size, 24-byte nodes, strings) of versions 10 and 12 on, and the older
// nested form of versions up to 9 and of version 11.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

// Reads a stored tree at cursor (advanced past it) in the form of the file
// version, byte-swapping when the file is of the other byte order. False when
// the tree is unreadable; the tree's content is then unspecified.
bool ReadTypeTree(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int32_t fileVersion, bool swapEndian);

// Appends the tree in the flat form, in the machine's byte order.
void WriteTypeTree(const TypeTree& tree, dynamic_array<uint8_t>& out);

// Whether a file version stores trees in the flat form.
inline bool IsFlatTypeTreeVersion(int32_t fileVersion)
{
    return fileVersion == 10 || fileVersion >= 12;
}
