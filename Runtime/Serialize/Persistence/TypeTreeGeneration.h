#pragma once
// Builds the type tree of a live object from its transfer function.
#include <cstddef>

#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

class Object;

// Resets the tree and describes the object; byte offsets are recorded for fields
// inside the object (its class's instance size) and, for a script object, inside
// its managed instance when the caller passes that range.
void GenerateTypeTree(Object& object, TypeTree& tree, TransferInstructionFlags flags,
                      const void* managedInstance = nullptr, size_t managedInstanceSize = 0);
