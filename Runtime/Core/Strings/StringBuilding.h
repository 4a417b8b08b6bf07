#pragma once
// Concatenation, trimming and splitting of engine strings.
#include <cstddef>
#include <vector>

#include "Runtime/Core/Strings/CoreString.h"

typedef std::vector<core::string> StringVector;

core::string ConcatCStrings(const char* a, const char* b);
core::string AppendCString(const core::string& text, const char* suffix);
// The separator only when both sides are non-empty.
core::string JoinWithSeparator(const core::string& a, const char* separator, const core::string& b);
void AppendRange(core::string& text, const char* first, const char* last);

// The part between the first and the last character not in the set.
core::string TrimCharacters(const core::string& text, const char* characters);

// Appends the non-empty pieces between separators. With maxPieces n > 1 the n-th
// piece is the whole remainder; 1 appends the whole text; 0 means no maximum.
void SplitStringAtChar(const char* text, size_t length, char separator, StringVector& out, int maxPieces = 0);
void SplitStringAtChar(const core::string& text, char separator, StringVector& out, int maxPieces = 0);
