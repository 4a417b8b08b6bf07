#pragma once
// Path helpers over the virtual file system: each makes the path absolute
// first, then asks the handler that claims it. (Directory creation and the
// current-directory helpers are the core file utilities, which reach the
// virtual file system through their backend.)
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

// Unchanged while no file system exists.
core::string PathToAbsolute(const core::string& path);
bool IsFileCreated(const core::string& path);
// 0 for a missing file.
uint64_t GetFileLength(const core::string& path);
bool DeleteFileOrDirectory(const core::string& path);
