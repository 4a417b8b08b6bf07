#pragma once
// Replaces a file's contents so that a reader (or a crash) sees either the old bytes or the new
// ones: a temporary file beside it, flushed to storage, then renamed over it.
#include <cstddef>

#include "Runtime/Core/Strings/CoreString.h"

// Creates the parent folders when missing. False (with errno's reason logged) when any step fails;
// the old file is then untouched and the temporary file removed.
bool WriteFileAtomically(const core::string& path, const void* bytes, size_t size);
