// Scalar text conversions of the JSON visitors.
#include "Runtime/Serialize/JSON/JSONNumberText.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Strings/HexString.h"

// Parsing stops at the first character that is not a digit, so "3.7" gives 3 and "12ab" gives 12.
int64_t ParseJSONDecimalInteger(const char* text)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    uint64_t magnitude = 0;
    // The negative range reaches one further: 9223372036854775808 against 9223372036854775807.
    const uint64_t limit =
        negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1 : uint64_t(std::numeric_limits<int64_t>::max());
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const uint64_t digit = uint64_t(*p - '0');
        // Compares before multiplying, so the product cannot overflow. Once at the limit, further
        // digits keep it there.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    // The lowest int64 has no positive counterpart, so it is returned directly instead of being
    // negated.
    if (negative)
        return magnitude == limit ? std::numeric_limits<int64_t>::min() : -int64_t(magnitude);
    return int64_t(magnitude);
}

uint32_t JSONDoubleToUInt32(double value)
{
    // Written as a negation so that NaN, which fails every ordered comparison, also lands here.
    if (!(value > 0.0))
        return 0;
    // Converting a double outside the target range is undefined, so the clamp must precede the
    // cast.
    if (value >= 4294967295.0)
        return 4294967295u;
    return uint32_t(value);
}

const char* JSONNonFiniteText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    return nullptr;
}

// Matches the whole text, case included. "-NaN" is accepted and its sign dropped; on false, value
// is untouched.
bool ParseJSONNonFiniteText(const char* text, double& value)
{
    bool negative = false;
    const char* p = text;
    if (*p == '-')
    {
        negative = true;
        ++p;
    }
    if (std::strcmp(p, "NaN") == 0)
    {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (std::strcmp(p, "Infinity") == 0 || std::strcmp(p, "Inf") == 0)
    {
        value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return true;
    }
    return false;
}

static bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool ParseJSONHex64(const char* text, uint64_t length, void* bytes8)
{
    if (length != 16)
        return false;
    // All digits are checked before the conversion, so a failure leaves bytes8 unwritten.
    for (int i = 0; i < 16; ++i)
        if (!IsHexDigit(text[i]))
            return false;
    HexStringToBytes(text, 8, bytes8);
    return true;
}

void FormatJSONHex64(const void* bytes8, char output[17])
{
    BytesToHexString(bytes8, 8, output);
    output[16] = '\0';
}
