#pragma once
// Paths and names that come from data (a serialized file's external references, an archive's file
// list, a bundle's identifier, a cache's folder names) are checked here before they are joined to the
// folder they belong in, so that none of them reaches outside it. Refused: an empty text, an absolute
// path, a ".." component, NUL and other control characters (a backslash counts as a separator too).
#include "Runtime/Core/Strings/CoreString.h"

// A relative path that stays inside the folder it is joined to. On refusal the reason says why.
bool IsContainedDataPath(const core::string& path, core::string* reason = nullptr);
// The same, where an absolute path is also kept when it names something below the folder (an absolute
// folder without a trailing separator).
bool IsDataPathInsideFolder(const core::string& path, const core::string& folder, core::string* reason = nullptr);
// One component of such a path: no separator at all, and neither "." nor "..".
bool IsPlainDataName(const core::string& name, core::string* reason = nullptr);
// The text as an error message may show it: control characters and bytes of 0x7F as \xNN.
core::string DescribeDataPath(const core::string& path);
