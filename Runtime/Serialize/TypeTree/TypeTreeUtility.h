#pragma once
// Questions asked of type trees: layout equality and lookup by dotted path.
#include "Runtime/Serialize/TypeTree/TypeTree.h"

// Equal byte sizes, versions, type and field names, alignment flags and
// children, pairwise and in order; indices and other meta flags do not count.
bool TypeTreesEqual(const TypeTreeIterator& a, const TypeTreeIterator& b);
bool TypeTreesEqual(const TypeTree& a, const TypeTree& b);

// Follows "a.b.c" from the node's children, one exact name per segment; null
// when a segment has no match.
TypeTreeIterator FindNodeByPath(const TypeTreeIterator& node, const char* path);
