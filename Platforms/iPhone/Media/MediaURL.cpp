// URL helpers of the media code.
#include "Platforms/iPhone/Media/MediaURL.h"

#include <cctype>
#include <chrono>

// Classifies URLs by scheme, turns them into sources the demuxer can open, converts percent
// escapes and reads a monotonic clock. The functions share no state; DemuxerSourceOfURL builds on
// the scheme checks and on PercentUnescape.
bool StartsWithNoCase(const std::string& text, const char* lowerPrefix)
{
    // Just the text is lowered, so a prefix with capitals would never match.
    for (size_t i = 0; lowerPrefix[i] != '\0'; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != lowerPrefix[i])
            return false;
    return true;
}

bool IsHTTPURL(const std::string& url)
{
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

bool IsFileURL(const std::string& url)
{
    return StartsWithNoCase(url, "file://");
}

std::string DemuxerSourceOfURL(const std::string& url)
{
    if (IsFileURL(url))
        return PercentUnescape(url.substr(7));
    std::string source = url;
    // The demuxer knows its protocols by lower-case names only.
    if (IsHTTPURL(url))
        for (size_t i = 0; i < source.size() && source[i] != ':'; ++i)
            source[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(source[i])));
    return source;
}

std::string PercentEscape(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text)
    {
        // Works byte by byte, so a two-byte UTF-8 letter becomes two escapes; '%' is escaped too,
        // which lets PercentUnescape restore the text.
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~' || c == ':')
            out += static_cast<char>(c);
        else
            out += '%', out += hex[c >> 4], out += hex[c & 15];
    }
    return out;
}

std::string PercentUnescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // A cut-off or non-hex escape such as "%4" or "%zz" is copied through unchanged.
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2])))
        {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        else
            out += text[i];
    }
    return out;
}

double MediaSteadySeconds()
{
    // The clock's starting point is unspecified, so only differences between two readings mean
    // anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
