#pragma once
// Finds the installed font file of a family for the text module, through the desktop's font
// configuration (fontconfig): the family must exist, bold and italic come from the traits asked for.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

// What a lookup found; every field empty (and both flags false) when the family is not installed.
struct SystemFontInfo
{
    core::string fontName;
    core::string familyName;
    core::string styleName;
    core::string filePath;
    bool bold = false;
    bool italic = false;
};

// Symbolic trait bits of the font descriptors.
enum : uint32_t
{
    kFontTraitItalic = 1u << 0,
    kFontTraitBold = 1u << 1,
};

// Bold adds kFontTraitBold to the traits asked for. The families every other platform carries
// ("Arial", "Helvetica", ...) are found as the installed "DejaVu Sans".
SystemFontInfo LookupSystemFont(const core::string& familyName, bool bold, uint32_t symbolicTraits);

// The record of one matched font; a file path that does not fit the 256-byte path buffer (with its
// terminator) is left empty, the names stay.
SystemFontInfo MakeSystemFontInfo(const char* fontName, const char* familyName, const char* styleName,
                                  const char* filePath, uint32_t fontTraits);

// False when this build has no font configuration to ask (every lookup is then empty).
bool IsSystemFontLookupAvailable();

// Start-up: reads the font configuration (its files and the font caches) on a thread of its own, so
// that the first lookup, made by a text's first glyphs on the main thread, finds it read. A lookup
// waits for that read; shutdown waits for it too. Both are safe to repeat, and to leave out: a lookup
// without them reads the configuration itself.
void BeginSystemFontConfigurationRead();
void FinishSystemFontConfigurationRead();
// True while a read begun at start-up has not been finished (the core's shutdown always finishes it).
bool IsSystemFontConfigurationReadPending();
