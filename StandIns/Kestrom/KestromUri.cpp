// URI parsing, resolution and the two text forms, over UTF-8 texts; the managed class keeps the
// original text and the absolute form.
#include "StandIns/Kestrom/KestromUri.h"

#include <cctype>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
KestromClass* s_UriClass = nullptr;

const char kFormatUndetermined[] = "Invalid URI: The format of the URI could not be determined.";
const char kBadHost[] = "Invalid URI: The hostname could not be parsed.";
const char kBadPort[] = "Invalid URI: Invalid port specified.";
const char kRelativeOperation[] = "This operation is not supported for a relative URI.";

struct UriParts
{
    std::string scheme;
    bool hasAuthority = false;
    std::string userInfo; // with its "@"
    std::string host;
    std::string port; // digits, without ":"
    std::string path;
    bool hasQuery = false;
    std::string query;
    bool hasFragment = false;
    std::string fragment;
};

bool IsSchemeStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool IsSchemeChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trimmed(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20)
        --end;
    return text.substr(begin, end - begin);
}

// The scheme's length, or 0 when the text begins with none. A one-letter scheme is a drive letter,
// not a scheme.
size_t SchemeLength(const std::string& text)
{
    if (text.empty() || !IsSchemeStart(text[0]))
        return 0;
    size_t i = 1;
    while (i < text.size() && IsSchemeChar(text[i]))
        ++i;
    return i < text.size() && text[i] == ':' && i >= 2 ? i : 0;
}

// Splits a reference (relative or, with its scheme cut off, absolute) into its parts.
void SplitReference(const std::string& text, UriParts& parts)
{
    size_t at = 0;
    if (text.compare(0, 2, "//") == 0)
    {
        parts.hasAuthority = true;
        const size_t end = text.find_first_of("/?#", 2);
        std::string authority = text.substr(2, end == std::string::npos ? std::string::npos : end - 2);
        const size_t userEnd = authority.rfind('@');
        if (userEnd != std::string::npos)
        {
            parts.userInfo = authority.substr(0, userEnd + 1);
            authority = authority.substr(userEnd + 1);
        }
        const size_t bracket = authority.rfind(']');
        const size_t colon = authority.rfind(':');
        if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket))
        {
            parts.port = authority.substr(colon + 1);
            authority = authority.substr(0, colon);
        }
        parts.host = authority;
        at = end == std::string::npos ? text.size() : end;
    }
    const size_t pathEnd = text.find_first_of("?#", at);
    parts.path = text.substr(at, pathEnd == std::string::npos ? std::string::npos : pathEnd - at);
    at = pathEnd == std::string::npos ? text.size() : pathEnd;
    if (at < text.size() && text[at] == '?')
    {
        parts.hasQuery = true;
        const size_t queryEnd = text.find('#', at);
        parts.query = text.substr(at + 1, queryEnd == std::string::npos ? std::string::npos : queryEnd - at - 1);
        at = queryEnd == std::string::npos ? text.size() : queryEnd;
    }
    if (at < text.size() && text[at] == '#')
    {
        parts.hasFragment = true;
        parts.fragment = text.substr(at + 1);
    }
}

// RFC 3986 5.2.4.
std::string RemoveDotSegments(std::string input)
{
    std::string output;
    while (!input.empty())
    {
        if (input.compare(0, 3, "../") == 0)
            input.erase(0, 3);
        else if (input.compare(0, 2, "./") == 0)
            input.erase(0, 2);
        else if (input.compare(0, 3, "/./") == 0)
            input.erase(0, 2);
        else if (input == "/.")
            input = "/";
        else if (input.compare(0, 4, "/../") == 0 || input == "/..")
        {
            input = input.size() == 3 ? std::string("/") : input.substr(3);
            const size_t last = output.rfind('/');
            output.erase(last == std::string::npos ? 0 : last);
        }
        else if (input == "." || input == "..")
            input.clear();
        else
        {
            const size_t next = input.find('/', input[0] == '/' ? 1 : 0);
            output += input.substr(0, next);
            input.erase(0, next == std::string::npos ? input.size() : next);
        }
    }
    return output;
}

bool IsHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

int HexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Characters a URI cannot hold as they are become escapes (upper-case hex); an escape stands, a
// lone "%" is escaped itself.
std::string Escaped(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool escape = c == '%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2]);
        if (escape)
            out += text[i];
        else if (c <= 0x20 || c >= 0x7F || c == '%' || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' ||
                 c == '`' || c == '{' || c == '|' || c == '}')
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
        else
            out += text[i];
    }
    return out;
}

// The escapes of characters without a meaning in a URI decoded; reserved characters, "%" and
// control characters stay escaped.
std::string Unescaped(const std::string& text)
{
    static const std::string kKept = "%#?/\\:[]@!$&'()*+,;=";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2]))
        {
            const unsigned char c = static_cast<unsigned char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            if (c >= 0x20 && c != 0x7F && kKept.find(char(c)) == std::string::npos)
            {
                out += char(c);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

const char* DefaultPort(const std::string& scheme)
{
    if (scheme == "http" || scheme == "ws")
        return "80";
    if (scheme == "https" || scheme == "wss")
        return "443";
    if (scheme == "ftp")
        return "21";
    return nullptr;
}

bool NeedsHost(const std::string& scheme)
{
    return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp";
}

// Checks an absolute URI's parts; false with the reason when they make no URI.
bool Check(const UriParts& parts, std::string& reason)
{
    if (NeedsHost(parts.scheme) && (!parts.hasAuthority || parts.host.empty()))
    {
        reason = kBadHost;
        return false;
    }
    for (char c : parts.host)
        if (static_cast<unsigned char>(c) <= 0x20 || std::string("\"<>\\^`{|}%/?#@").find(c) != std::string::npos)
        {
            reason = kBadHost;
            return false;
        }
    if (!parts.port.empty())
    {
        if (parts.port.size() > 5)
        {
            reason = kBadPort;
            return false;
        }
        for (char c : parts.port)
            if (!std::isdigit(static_cast<unsigned char>(c)))
            {
                reason = kBadPort;
                return false;
            }
        if (std::stoi(parts.port) > 65535)
        {
            reason = kBadPort;
            return false;
        }
    }
    return true;
}

// The absolute form of checked parts.
std::string Compose(UriParts parts)
{
    std::string text = Lower(parts.scheme) + ":";
    if (parts.hasAuthority)
    {
        text += "//" + parts.userInfo + Lower(parts.host);
        const char* defaultPort = DefaultPort(Lower(parts.scheme));
        if (!parts.port.empty() && (defaultPort == nullptr || std::stoi(parts.port) != std::stoi(defaultPort)))
            text += ":" + std::to_string(std::stoi(parts.port));
        if (parts.path.empty())
            parts.path = "/";
    }
    if (parts.hasAuthority || (!parts.path.empty() && parts.path[0] == '/'))
        parts.path = RemoveDotSegments(parts.path);
    text += Escaped(parts.path);
    if (parts.hasQuery)
        text += "?" + Escaped(parts.query);
    if (parts.hasFragment)
        text += "#" + Escaped(parts.fragment);
    return text;
}

bool ParseAbsolute(const std::string& input, UriParts& parts, std::string& reason)
{
    const std::string text = Trimmed(input);
    const size_t schemeLength = SchemeLength(text);
    if (schemeLength == 0)
    {
        reason = kFormatUndetermined;
        return false;
    }
    parts = UriParts();
    SplitReference(text.substr(schemeLength + 1), parts);
    parts.scheme = Lower(text.substr(0, schemeLength));
    return Check(parts, reason);
}

// RFC 3986 5.2.2, the base absolute.
UriParts ResolveParts(const UriParts& base, const std::string& referenceText)
{
    const std::string text = Trimmed(referenceText);
    const size_t schemeLength = SchemeLength(text);
    UriParts reference;
    SplitReference(schemeLength != 0 ? text.substr(schemeLength + 1) : text, reference);
    UriParts target;
    if (schemeLength != 0)
    {
        target = reference;
        target.scheme = Lower(text.substr(0, schemeLength));
        target.path = RemoveDotSegments(target.path);
        return target;
    }
    target.scheme = base.scheme;
    if (reference.hasAuthority)
    {
        target = reference;
        target.scheme = base.scheme;
        target.path = RemoveDotSegments(reference.path);
        return target;
    }
    target.hasAuthority = base.hasAuthority;
    target.userInfo = base.userInfo;
    target.host = base.host;
    target.port = base.port;
    if (reference.path.empty())
    {
        target.path = base.path;
        target.hasQuery = reference.hasQuery || base.hasQuery;
        target.query = reference.hasQuery ? reference.query : base.query;
    }
    else
    {
        if (reference.path[0] == '/')
            target.path = RemoveDotSegments(reference.path);
        else
        {
            std::string merged;
            if (base.hasAuthority && base.path.empty())
                merged = "/" + reference.path;
            else
            {
                const size_t last = base.path.rfind('/');
                merged = (last == std::string::npos ? std::string() : base.path.substr(0, last + 1)) + reference.path;
            }
            target.path = RemoveDotSegments(merged);
        }
        target.hasQuery = reference.hasQuery;
        target.query = reference.query;
    }
    target.hasFragment = reference.hasFragment;
    target.fragment = reference.fragment;
    return target;
}

KestromUri* NewUri(const std::string& original, const std::string& form, bool absolute)
{
    auto* uri = reinterpret_cast<KestromUri*>(KestromAllocateObject(KestromUriClass()));
    uri->m_OriginalString = KestromStringFromUTF8(original.c_str());
    uri->m_String = KestromStringFromUTF8(form.c_str());
    uri->m_IsAbsoluteUri = absolute;
    return uri;
}

const KestromUri& AbsoluteOrRaise(const KestromUri* uri)
{
    if (uri == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    if (!uri->m_IsAbsoluteUri)
        KestromThrowCorlib("InvalidOperationException", kRelativeOperation);
    return *uri;
}

UriParts PartsOf(const KestromUri& uri)
{
    UriParts parts;
    std::string reason;
    ParseAbsolute(KestromStringToUTF8(uri.m_String), parts, reason);
    return parts;
}
} // namespace

KestromClass* KestromUriClass()
{
    return s_UriClass;
}

bool KestromUriNormalize(const std::string& text, std::string& absolute, std::string& reason)
{
    UriParts parts;
    if (!ParseAbsolute(text, parts, reason))
        return false;
    absolute = Compose(parts);
    return true;
}

KestromUri* KestromUriNew(KestromString* text, int32_t kind)
{
    if (text == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.\nParameter name: uriString");
    const std::string original = KestromStringToUTF8(text);
    const bool hasScheme = SchemeLength(Trimmed(original)) != 0;
    if (kind == kKestromUriRelative || (kind == kKestromUriRelativeOrAbsolute && !hasScheme))
    {
        if (hasScheme)
            KestromThrowCorlib("UriFormatException", "A relative URI cannot be created because the 'uriString' "
                                                     "parameter represents an absolute URI.");
        return NewUri(original, original, false);
    }
    std::string absolute, reason;
    if (!KestromUriNormalize(original, absolute, reason))
        KestromThrowCorlib("UriFormatException", reason.c_str());
    return NewUri(original, absolute, true);
}

KestromUri* KestromUriResolveText(KestromUri* baseUri, KestromString* relative)
{
    if (baseUri == nullptr || relative == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.");
    const KestromUri& base = AbsoluteOrRaise(baseUri);
    const std::string reference = KestromStringToUTF8(relative);
    UriParts target = ResolveParts(PartsOf(base), reference);
    std::string reason;
    if (!Check(target, reason))
        KestromThrowCorlib("UriFormatException", reason.c_str());
    return NewUri(reference, Compose(target), true);
}

KestromUri* KestromUriResolve(KestromUri* baseUri, KestromUri* relative)
{
    if (relative == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.\nParameter name: relativeUri");
    if (relative->m_IsAbsoluteUri)
        return relative;
    return KestromUriResolveText(baseUri, relative->m_OriginalString);
}

KestromString* KestromUriScheme(KestromUri* uri)
{
    return KestromStringFromUTF8(PartsOf(AbsoluteOrRaise(uri)).scheme.c_str());
}

KestromString* KestromUriHost(KestromUri* uri)
{
    return KestromStringFromUTF8(Lower(PartsOf(AbsoluteOrRaise(uri)).host).c_str());
}

KestromString* KestromUriAbsoluteUri(KestromUri* uri)
{
    return AbsoluteOrRaise(uri).m_String;
}

KestromString* KestromUriToString(KestromUri* uri)
{
    if (uri == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    if (!uri->m_IsAbsoluteUri)
        return uri->m_OriginalString;
    return KestromStringFromUTF8(Unescaped(KestromStringToUTF8(uri->m_String)).c_str());
}

void KestromDefineUriClasses(KestromImage* image, KestromCorlibClasses* corlib)
{
    KestromClass* uri = KestromDefineClass(image, "System", "Uri", corlib->objectClass, 0, 0x1);
    KestromAddField(uri, "m_originalString", &corlib->stringClass->type, 0x1);
    KestromAddField(uri, "m_string", &corlib->stringClass->type, 0x1);
    KestromAddField(uri, "m_isAbsoluteUri", &corlib->booleanClass->type, 0x1);
    s_UriClass = uri;
    // Defined by hand: the enum helper reads the class library being built here.
    KestromClass* kind = KestromDefineClass(image, "System", "UriKind", corlib->enumClass,
                                            kKestromClassValueType | kKestromClassEnum, 0x101);
    kind->type.code = kKestromTypeValueType;
    kind->enumBaseType = &corlib->int32Class->type;
    KestromAddField(kind, "value__", &corlib->int32Class->type, 0x606);
    KestromAddEnumValue(kind, "RelativeOrAbsolute", kKestromUriRelativeOrAbsolute);
    KestromAddEnumValue(kind, "Absolute", kKestromUriAbsolute);
    KestromAddEnumValue(kind, "Relative", kKestromUriRelative);
    KestromDefineClass(image, "System", "UriFormatException", corlib->formatExceptionClass);
}
