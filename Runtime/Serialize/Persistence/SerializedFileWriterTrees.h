#pragma once
// The writer's type-tree side: stored trees in the form of a file version, and
// object bytes converted to the other byte order as their tree describes them.
#include <cstdint>

#include "Runtime/Serialize/Persistence/SerializedFileFormat.h"

class TypeTree;

// The flat form for versions 10 and 12 on, the nested form otherwise.
void WriteStoredTypeTree(const TypeTree& tree, int32_t fileVersion, MetadataWriter& writer);
