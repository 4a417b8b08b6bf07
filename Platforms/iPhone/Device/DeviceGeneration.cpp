// The machine-identifier table is tested in order: the first row that matches decides, and a family
// row whose number is not listed falls through to the unknown code of its kind.
#include "Platforms/iPhone/Device/DeviceGeneration.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Turns a machine identifier into a generation code, and that code into a screen density and
// feature flags. KnownGeneration does the matching with the two small text helpers and returns 0
// when no row fits; DeviceGenerationFromIdentifier then replaces that 0 with a code for the kind
// of device. The density and feature functions take only the code, so a new code has to be added
// to their lists as well. Nothing is stored between calls.
bool HasPrefix(const char* text, const char* prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

// The number after the comma, read as atoi reads it: leading digits, 0 when none.
int NumberAfterComma(const char* identifier)
{
    const char* comma = strchr(identifier, ',');
    return comma != nullptr ? atoi(comma + 1) : 0;
}

int32_t KnownGeneration(const char* id)
{
    // Stays 0 when there is no comma or no number after it, and the family rows below treat 0 like
    // any other number.
    const int n = NumberAfterComma(id);
    if (strcmp(id, "iPhone2,1") == 0)
        return 3;
    // The comma belongs to the prefix: without it "iPhone30,1" would match as well.
    if (HasPrefix(id, "iPhone3,"))
        return 8;
    if (HasPrefix(id, "iPhone4,"))
        return 11;
    // "iPhone5,2" gives 13 and "iPhone5,3" gives 17; there is no upper limit, so "iPhone5,9" gives
    // 17 too.
    if (HasPrefix(id, "iPhone5,"))
        return n > 2 ? 17 : 13;
    if (HasPrefix(id, "iPhone6,"))
        return 18;
    // Compared on their first nine characters only: "iPhone7,20" counts as "iPhone7,2".
    static const struct
    {
        const char* start;
        int32_t code;
    } kNineCharacterRows[] = {{"iPhone7,2", 21}, {"iPhone7,1", 22}, {"iPhone8,1", 25}, {"iPhone8,2", 26},
                              {"iPhone8,4", 29}, {"iPhone9,1", 31}, {"iPhone9,3", 31}, {"iPhone9,2", 32},
                              {"iPhone9,4", 32}};
    for (const auto& row : kNineCharacterRows)
        if (strncmp(id, row.start, 9) == 0)
            return row.code;
    if (strcmp(id, "iPod4,1") == 0)
        return 9;
    if (HasPrefix(id, "iPod5,"))
        return 14;
    if (HasPrefix(id, "iPod7,"))
        return 33;
    if (HasPrefix(id, "iPad2,"))
        return n > 4 ? 15 : 10;
    if (HasPrefix(id, "iPad3,"))
        return n > 3 ? 16 : 12;
    // Three bands: numbers below 4 give 19, 4 to 6 give 20, and 7 upwards give 23.
    if (HasPrefix(id, "iPad4,"))
        return n >= 7 ? 23 : (n < 4 ? 19 : 20);
    // Number 0 is the gap here: "iPad5," returns 0 and ends as the unknown iPad code.
    if (HasPrefix(id, "iPad5,"))
        return (n == 1 || n == 2) ? 28 : (n >= 3 ? 24 : 0);
    if (HasPrefix(id, "iPad6,"))
    {
        if (n == 7 || n == 8)
            return 27;
        if (n == 3 || n == 4)
            return 30;
        if (n == 11 || n == 12)
            return 34;
        return 0;
    }
    if (HasPrefix(id, "iPad7,"))
        return (n == 1 || n == 2) ? 35 : ((n == 3 || n == 4) ? 36 : 0);
    return 0;
}

bool CodeIn(int32_t code, const int32_t* codes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (codes[i] == code)
            return true;
    return false;
}
} // namespace

int32_t DeviceGenerationFromIdentifier(const char* identifier)
{
    // The string functions below need a real string, so null becomes an empty one, which matches
    // no row or prefix.
    const char* id = identifier != nullptr ? identifier : "";
    const int32_t known = KnownGeneration(id);
    if (known != 0)
        return known;
    // Reached only when no row matched, so "iPhone10,1" gives 10001 while "iPhone9,1" has already
    // returned 31.
    if (HasPrefix(id, "iPhone"))
        return kDeviceGenerationUnknownIPhone;
    if (HasPrefix(id, "iPad"))
        return kDeviceGenerationUnknownIPad;
    if (HasPrefix(id, "iPod"))
        return kDeviceGenerationUnknownIPod;
    return kDeviceGenerationUnknown;
}

float DeviceDPIFromGeneration(int32_t generation)
{
    static const int32_t k163[] = {3, 15};
    static const int32_t k132[] = {10};
    // No code stands in two of these lists, so the order of kRows does not affect the answer. The
    // three unknown kinds have a density too, but plain 0 is in no list and gets 0.0f.
    static const int32_t k264[] = {12, 16, 19, 24, 27, 30, 34, 35, 36, kDeviceGenerationUnknownIPad};
    static const int32_t k401[] = {22, 26, 32};
    static const int32_t k326[] = {8,  9,  11, 13, 14, 17, 18, 20, 21, 23, 25, 28, 29, 31, 33,
                                   kDeviceGenerationUnknownIPhone, kDeviceGenerationUnknownIPod};
    static const struct
    {
        const int32_t* codes;
        size_t count;
        float dpi;
    } kRows[] = {{k163, sizeof(k163) / sizeof(k163[0]), 163.0f},
                 {k132, sizeof(k132) / sizeof(k132[0]), 132.0f},
                 {k264, sizeof(k264) / sizeof(k264[0]), 264.0f},
                 {k401, sizeof(k401) / sizeof(k401[0]), 401.0f},
                 {k326, sizeof(k326) / sizeof(k326[0]), 326.0f}};
    for (const auto& row : kRows)
        if (CodeIn(generation, row.codes, row.count))
            return row.dpi;
    return 0.0f;
}

bool GenerationSupportsStylus(int32_t generation)
{
    return generation == 27 || generation == 30 || generation == 35 || generation == 36;
}

bool GenerationSupportsWideColor(int32_t generation, bool systemAtLeast10)
{
    if (!systemAtLeast10)
        return false;
    // Not the stylus list: 27 is missing here, and the phone codes 31 and 32 are added.
    return generation == 30 || generation == 31 || generation == 32 || generation == 35 || generation == 36;
}

int32_t OSVersionNumberFromString(const char* version)
{
    if (version == nullptr)
        return 0;
    int major = 0, minor = 0, patch = 0;
    // sscanf returns the number of parts it read, or a negative EOF for an empty string. "11.2"
    // reads two parts and leaves patch at 0, which gives 110200; "beta" reads none.
    if (sscanf(version, "%d.%d.%d\n", &major, &minor, &patch) < 1)
        return 0;
    return major * 10000 + minor * 100 + patch;
}

int32_t GraphicsMemoryMBFromPhysical(int32_t physicalMB)
{
    if (physicalMB <= 0)
        return 0;
    // 64 bits wide because an input above 2^30 doubles this to 2^31, past the int32_t range; the
    // quarter fits again. 1000 climbs to 1024 and gives 256, while 1 stays at 1 and the division
    // gives 0.
    int64_t power = 1;
    while (power < physicalMB)
        power <<= 1;
    return static_cast<int32_t>(power / 4);
}
