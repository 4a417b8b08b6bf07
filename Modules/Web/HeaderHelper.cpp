// Header storage and the header rules. Reserved names are refused whatever their letter case: a
// lower-case "host" would otherwise reach the wire as a second Host header and change where the
// request goes.
#include "Modules/Web/HeaderHelper.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryLabel.h"

namespace
{
const char* const kReservedNames[] = {
    "Accept-Charset",
    "Access-Control-Request-Headers",
    "Access-Control-Request-Method",
    "Connection",
    "Content-Length",
    "Date",
    "DNT",
    "Expect",
    "Host",
    "Keep-Alive",
    "Origin",
    "Referer",
    "TE",
    "Trailer",
    "Transfer-Encoding",
    "Upgrade",
    "Via",
    "X-Orvix-Version",
};
const char* const kReservedPrefixes[] = {"sec-", "proxy-"};
const char* const kNoCommentNames[] = {"Accept-Encoding", "Accept-Language", "From"};

char LowerASCII(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithIgnoringCase(const char* text, size_t length, const char* prefix)
{
    const size_t prefixLength = std::strlen(prefix);
    if (length < prefixLength)
        return false;
    for (size_t i = 0; i < prefixLength; ++i)
        if (LowerASCII(text[i]) != LowerASCII(prefix[i]))
            return false;
    return true;
}

bool IsSeparator(unsigned char c)
{
    return std::strchr("()<>@,;:\\\"/[]?={}", c) != nullptr && c != '\0';
}

bool IsNameInList(const char* name, size_t length, const char* const* list, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (HeaderNamesEqual(name, length, list[i], std::strlen(list[i])))
            return true;
    return false;
}

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
} // namespace

bool HeaderNamesEqual(const char* a, size_t aLength, const char* b, size_t bLength)
{
    if (aLength != bLength)
        return false;
    for (size_t i = 0; i < aLength; ++i)
        if (LowerASCII(a[i]) != LowerASCII(b[i]))
            return false;
    return true;
}

HeaderHelper::HeaderHelper() : m_Headers(kMemWebRequest) {}

const WebHeader* HeaderHelper::Find(const char* name) const
{
    const size_t length = std::strlen(name);
    for (const WebHeader& header : m_Headers)
        if (HeaderNamesEqual(header.name.c_str(), header.name.size(), name, length))
            return &header;
    return nullptr;
}

WebHeader* HeaderHelper::Find(const char* name)
{
    return const_cast<WebHeader*>(static_cast<const HeaderHelper*>(this)->Find(name));
}

const char* HeaderHelper::GetValue(const char* name) const
{
    const WebHeader* header = Find(name);
    return header != nullptr ? header->value.c_str() : nullptr;
}

void HeaderHelper::Set(const char* name, const char* value, bool replace)
{
    WebHeader* header = Find(name);
    if (header == nullptr)
    {
        m_Headers.push_back(WebHeader{core::string(name, kMemWebRequest), core::string(value, kMemWebRequest)});
        return;
    }
    if (replace)
        header->value.assign(value);
    else
    {
        header->value.append(",");
        header->value.append(value);
    }
}

bool HeaderHelper::Remove(const char* name)
{
    const size_t length = std::strlen(name);
    bool removed = false;
    for (size_t i = 0; i < m_Headers.size();)
    {
        if (HeaderNamesEqual(m_Headers[i].name.c_str(), m_Headers[i].name.size(), name, length))
        {
            m_Headers.erase(m_Headers.begin() + i);
            removed = true;
        }
        else
            ++i;
    }
    return removed;
}

bool HeaderHelper::IsValidName(const char* name, size_t length)
{
    if (length == 0)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x21 || c > 0x7E || IsSeparator(c))
            return false;
    }
    return true;
}

bool HeaderHelper::IsValidValue(const char* value, size_t length, bool allowComments)
{
    bool inQuotes = false;
    int32_t commentDepth = 0;
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c == '"')
            inQuotes = !inQuotes;
        else if (c == '\\')
        {
            if (!inQuotes)
                return false;
            ++i; // the escaped byte is taken as it is
        }
        else if (c == '\r')
        {
            // Obsolete line folding: CR LF and then a space or a tab.
            if (i + 2 >= length || value[i + 1] != '\n' || (value[i + 2] != ' ' && value[i + 2] != '\t'))
                return false;
            i += 2;
        }
        else if (c == '(' && !inQuotes)
        {
            if (!allowComments)
                return false;
            ++commentDepth;
        }
        else if (c == ')' && !inQuotes)
        {
            if (commentDepth == 0)
                return false;
            --commentDepth;
        }
        else if (c < 0x20 || c >= 0x7F)
            return false;
    }
    return !inQuotes && commentDepth == 0;
}

bool HeaderHelper::IsReservedName(const char* name)
{
    const size_t length = std::strlen(name);
    for (const char* prefix : kReservedPrefixes)
        if (StartsWithIgnoringCase(name, length, prefix))
            return true;
    return IsNameInList(name, length, kReservedNames, sizeof(kReservedNames) / sizeof(kReservedNames[0]));
}

int32_t HeaderHelper::SetChecked(const char* name, const char* value, bool replace)
{
    const size_t nameLength = std::strlen(name);
    if (!IsValidName(name, nameLength))
        return 32;
    const bool allowComments =
        !IsNameInList(name, nameLength, kNoCommentNames, sizeof(kNoCommentNames) / sizeof(kNoCommentNames[0]));
    if (!IsValidValue(value, std::strlen(value), allowComments))
        return 33;
    if (IsReservedName(name))
        return 34;
    Set(name, value, replace);
    return 0;
}

void HeaderHelper::ParseHeaderText(const char* text, size_t length)
{
    size_t position = 0;
    while (position < length)
    {
        while (position < length && (text[position] == '\r' || text[position] == '\n'))
            ++position;
        size_t lineEnd = position;
        while (lineEnd < length && text[lineEnd] != '\r' && text[lineEnd] != '\n')
            ++lineEnd;
        const char* colon = static_cast<const char*>(std::memchr(text + position, ':', lineEnd - position));
        if (colon != nullptr)
        {
            const core::string name(text + position, static_cast<size_t>(colon - (text + position)), kMemWebRequest);
            size_t valueStart = static_cast<size_t>(colon - text) + 1;
            while (valueStart < lineEnd && IsWhiteSpace(text[valueStart]))
                ++valueStart;
            const core::string value(text + valueStart, lineEnd - valueStart, kMemWebRequest);
            // A name holding a NUL byte cannot be looked up by its text; such a line is dropped.
            if (std::memchr(name.c_str(), '\0', name.size()) == nullptr)
            {
                if (value.empty())
                    Set(name.c_str(), "", true);
                else
                    Set(name.c_str(), value.c_str(), false);
            }
        }
        position = lineEnd;
    }
}
