#pragma once
// Path-string manipulation with "/" as the only separator; nothing here touches
// the disk. Results are new strings under the String label.
#include <cstddef>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Strings/StringBuilding.h"

// a + "/" + b with one separator between them (a trailing "/" of a and a
// leading "/" of b merge); an empty side gives the other.
core::string PathJoin(const core::string& a, const core::string& b);
core::string PathAppendExtension(const core::string& path, const core::string& extension);
// The text after the last "." unless a "/" follows it.
core::string GetPathExtension(const core::string& path);
core::string PathRemoveExtension(const core::string& path);
// "/a/b//" -> "/a", "/a" -> "/", "abc" -> "".
core::string PathParent(const core::string& path);
core::string PathLastComponent(const core::string& path);
core::string PathWithoutFirstComponent(const core::string& path);
// Drops one leading "/" unless the path starts with "//" or is one character.
core::string PathWithoutLeadingSlash(const core::string& path);
void ConvertBackslashesInPlace(core::string& text);

enum SkipPathPrefixMode
{
    kSkipPrefixAnywhere = 0, // after the first occurrence of the prefix
    kSkipPrefixAtStart = 1,  // after the prefix when the path starts with it
};
// A pointer into path after the prefix (unchanged when it is not found) and any
// "/" after it.
const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, SkipPathPrefixMode mode);

// Backslashes become "/" in all three; as many leading characters as the old
// root has are taken off the path and the new root is joined with the rest.
core::string ReplacePathRoot(const core::string& path, const core::string& oldRoot, const core::string& newRoot);

// The non-empty pieces between separators.
StringVector SplitString(const char* text, size_t length, char separator);
