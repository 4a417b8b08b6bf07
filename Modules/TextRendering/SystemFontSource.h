#pragma once
// What the fonts ask of the platform: the installed font file for a family and
// style, and the platform's own fallback families. The shell installs one; without
// it no system font is found and the platform list is empty.
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"

namespace TextRendering
{
// The best installed match; every field empty when nothing matches.
struct SystemFontInfo
{
    core::string fontName;
    core::string familyName;
    core::string styleName;
    core::string filePath;
    bool bold = false;
    bool italic = false;
};

class SystemFontSource
{
public:
    virtual ~SystemFontSource() {}
    virtual SystemFontInfo GetSystemFontInfo(const core::string& familyName, bool bold, bool italic) = 0;
    virtual void GetPlatformFallbackFontNames(dynamic_array<core::string>& names) = 0;
};

// Null: no platform fonts. Returns the previous source.
SystemFontSource* SetSystemFontSource(SystemFontSource* source);
SystemFontSource* GetSystemFontSource();
} // namespace TextRendering
