// Version parsing. Every number may be cut short by the end of the text (the
// field stays 0), never by another character.
#include "Runtime/Core/Utilities/EngineVersion.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"

// Parse moves one pointer through the text: year, minor, patch, a release letter and a build
// number. The helpers advance that pointer and report the first wrong character, which ends the
// parse. Less compares the resulting fields in the same order, and GetEngineVersion keeps the
// parsed form of this string.
const char* const kEngineVersionString = "3016.4.1f5";

static bool ReportVersionError(const char* expected, char got)
{
    core::string message =
        FormatString("Invalid version provided - %s or end of string expected, got %c", expected, got);
    ErrorString(message.c_str());
    return false;
}

// Reads digits into field; false on a wrong character (the end of the text is fine).
static bool ParseNumber(const char*& p, int32_t& field)
{
    if (*p == '\0')
        return true;
    if (*p < '0' || *p > '9')
        return ReportVersionError("number digit(0 - 9)", *p);
    int64_t value = 0;
    while (*p >= '0' && *p <= '9')
    {
        // Once the value reaches INT32_MAX it stops growing, but the remaining digits are still
        // consumed. The largest step, 2147483646 * 10 + 9, fits into 64 bits, and the assignment
        // below clamps it.
        if (value < INT32_MAX)
            value = value * 10 + (*p - '0');
        ++p;
    }
    field = value < INT32_MAX ? int32_t(value) : INT32_MAX;
    return true;
}

static bool ParseSeparatedNumber(const char*& p, int32_t& field)
{
    if (*p == '\0')
        return true;
    if (*p != '.')
        return ReportVersionError("separator (.)", *p);
    // The text may also end right after the dot: "3016." leaves minor at 0.
    ++p;
    return ParseNumber(p, field);
}

bool EngineVersion::Parse(const char* text)
{
    *this = EngineVersion();
    const char* p = text ? text : "";
    if (!ParseNumber(p, year) || !ParseSeparatedNumber(p, minor) || !ParseSeparatedNumber(p, patch))
        return false;

    if (*p == '\0')
    {
        // A version without a letter counts as final: "3016.4.1" gets type 2 and build 0.
        type = kReleaseFinal;
        return true;
    }
    // Setting bit 0x20 folds ASCII capitals, so F and f are the same.
    switch (*p | 0x20)
    {
    case 'a':
        type = kReleaseAlpha;
        break;
    case 'b':
        type = kReleaseBeta;
        break;
    case 'f':
        type = kReleaseFinal;
        break;
    case 'p':
        type = kReleasePatch;
        break;
    case 'x':
        type = kReleaseExperimental;
        // Whatever follows the x is not read, and build stays 0.
        return true;
    default:
        return ReportVersionError("release type(a|b|f|p|x)", *p);
    }
    ++p;
    return ParseNumber(p, build);
}

bool EngineVersion::Less(const EngineVersion& a, const EngineVersion& b)
{
    if (a.year != b.year)
        return a.year < b.year;
    if (a.minor != b.minor)
        return a.minor < b.minor;
    if (a.patch != b.patch)
        return a.patch < b.patch;
    // The type outranks the build: 3016.4.1b9 sorts before 3016.4.1f1.
    if (a.type != b.type)
        return a.type < b.type;
    return a.build < b.build;
}

const EngineVersion& GetEngineVersion()
{
    // A function-local static, so a caller running in another file's static initialiser still gets
    // a parsed version.
    static const EngineVersion version(kEngineVersionString);
    return version;
}

// Parsed during static initialisation, as start-up expects.
static const EngineVersion& s_EngineVersionAtStartup = GetEngineVersion();
