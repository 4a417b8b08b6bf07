// Number parses of the class library, over the C library's conversions with the checks the class
// library makes on top (the whole text must be the number, white space aside).
#include "StandIns/Kestrom/KestromParse.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
const char* const kBadFormat = "Input string was not in a correct format.";

std::string Trimmed(const KestromString* text)
{
    if (text == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.");
    const std::string utf8 = KestromStringToUTF8(text);
    const char* const kSpace = " \t\n\r\v\f";
    const size_t first = utf8.find_first_not_of(kSpace);
    if (first == std::string::npos)
        return std::string();
    return utf8.substr(first, utf8.find_last_not_of(kSpace) - first + 1);
}
} // namespace

int32_t KestromParseInt32(const KestromString* text)
{
    const std::string digits = Trimmed(text);
    size_t at = digits.empty() || (digits[0] != '-' && digits[0] != '+') ? 0 : 1;
    if (at == digits.size())
        KestromThrowCorlib("FormatException", kBadFormat);
    for (size_t i = at; i < digits.size(); ++i)
        if (digits[i] < '0' || digits[i] > '9')
            KestromThrowCorlib("FormatException", kBadFormat);
    errno = 0;
    const long long value = std::strtoll(digits.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        KestromThrowCorlib("OverflowException", "Value was either too large or too small for an Int32.");
    return int32_t(value);
}

float KestromParseSingle(const KestromString* text)
{
    const std::string number = Trimmed(text);
    // The C conversion also reads hexadecimal and "inf"/"nan" words, which the class library does not.
    for (char c : number)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'))
            KestromThrowCorlib("FormatException", kBadFormat);
    char* end = nullptr;
    const float value = std::strtof(number.c_str(), &end);
    if (number.empty() || end != number.c_str() + number.size())
        KestromThrowCorlib("FormatException", kBadFormat);
    return value;
}

bool KestromParseBoolean(const KestromString* text)
{
    std::string word = Trimmed(text);
    for (char& c : word)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (word == "true")
        return true;
    if (word == "false")
        return false;
    KestromThrowCorlib("FormatException", "String was not recognized as a valid Boolean.");
}
