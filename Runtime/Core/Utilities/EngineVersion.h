#pragma once
// The engine version record ("3016.4.1f5": year, minor, patch, release type,
// build), its parser and its ordering. Serialized files record it.
#include <cstdint>

enum EngineReleaseType : int32_t
{
    kReleaseAlpha = 0,        // "a"
    kReleaseBeta = 1,         // "b"
    kReleaseFinal = 2,        // "f"
    kReleasePatch = 3,        // "p"
    kReleaseExperimental = 4, // "x"
};

struct EngineVersion
{
    int32_t year = 0;
    int32_t minor = 0;
    int32_t patch = 0;
    int32_t type = 0;
    int32_t build = 0;

    EngineVersion() = default;
    EngineVersion(int32_t inYear, int32_t inMinor, int32_t inPatch, int32_t inType, int32_t inBuild)
        : year(inYear), minor(inMinor), patch(inPatch), type(inType), build(inBuild)
    {
    }
    explicit EngineVersion(const char* text) { Parse(text); }

    // Fields start at 0; a malformed text logs an error and returns false with
    // the fields read so far.
    bool Parse(const char* text);

    static bool Less(const EngineVersion& a, const EngineVersion& b);
    bool operator<(const EngineVersion& o) const { return Less(*this, o); }
    bool operator==(const EngineVersion& o) const
    {
        return year == o.year && minor == o.minor && patch == o.patch && type == o.type && build == o.build;
    }
    bool operator!=(const EngineVersion& o) const { return !(*this == o); }
};

extern const char* const kEngineVersionString;
// The running engine's version, parsed from kEngineVersionString.
const EngineVersion& GetEngineVersion();
