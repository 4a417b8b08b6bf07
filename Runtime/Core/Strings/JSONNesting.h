#pragma once
// How deep the brackets of a JSON text nest, checked before parsing: the parser the engine uses, and
// the teardown of the document it builds, recurse once per level.
#include <cstddef>

// True when brackets opened outside strings reach deeper than `limit`; the text need not be valid.
bool JSONNestsDeeperThan(const char* text, size_t length, int limit);
