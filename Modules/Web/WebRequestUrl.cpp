// URL splitting and reference resolution after the generic URI syntax (RFC 3986, sections 3 and 5).
#include "Modules/Web/WebRequestUrl.h"

#include <string>

#include "Runtime/Core/Memory/MemoryLabel.h"

namespace
{
char LowerASCII(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerASCII(a[i]) != LowerASCII(b[i]))
            return false;
    return true;
}

bool IsSchemeStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSchemeByte(char c)
{
    return IsSchemeStart(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Section 5.2.4.
std::string RemoveDotSegments(std::string_view path)
{
    std::string input(path);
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
            const size_t slash = output.rfind('/');
            output.erase(slash == std::string::npos ? 0 : slash);
        }
        else if (input == "." || input == "..")
            input.clear();
        else
        {
            const size_t next = input.find('/', input[0] == '/' ? 1 : 0);
            output.append(input, 0, next);
            input.erase(0, next);
        }
    }
    return output;
}

// Section 5.2.3.
std::string MergePaths(const WebUrlParts& base, std::string_view reference)
{
    std::string merged;
    if (base.hasAuthority && base.path.empty())
        merged.push_back('/');
    else
    {
        const size_t slash = base.path.rfind('/');
        if (slash != std::string_view::npos)
            merged.append(base.path.substr(0, slash + 1));
    }
    merged.append(reference);
    return merged;
}

// The host and port of an authority, without user information; the host in lower case.
void SplitAuthority(std::string_view authority, std::string& host, std::string_view& port)
{
    const size_t at = authority.rfind('@');
    std::string_view hostPort = at == std::string_view::npos ? authority : authority.substr(at + 1);
    const size_t bracket = hostPort.rfind(']');
    const size_t colon = hostPort.rfind(':');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket))
    {
        port = hostPort.substr(colon + 1);
        hostPort = hostPort.substr(0, colon);
    }
    else
        port = std::string_view();
    host.clear();
    for (char c : hostPort)
        host.push_back(LowerASCII(c));
}

std::string_view DefaultPort(std::string_view scheme)
{
    if (EqualIgnoringCase(scheme, "http"))
        return "80";
    if (EqualIgnoringCase(scheme, "https"))
        return "443";
    return std::string_view();
}

std::string Recompose(const WebUrlParts& parts)
{
    std::string url;
    if (parts.hasScheme)
        url.append(parts.scheme).append(":");
    if (parts.hasAuthority)
        url.append("//").append(parts.authority);
    url.append(parts.path);
    if (parts.hasQuery)
        url.append("?").append(parts.query);
    if (parts.hasFragment)
        url.append("#").append(parts.fragment);
    return url;
}
} // namespace

bool WebTextStartsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualIgnoringCase(text.substr(0, prefix.size()), prefix);
}

WebUrlParts SplitWebUrl(std::string_view url)
{
    WebUrlParts parts;
    std::string_view rest = url;
    if (!rest.empty() && IsSchemeStart(rest[0]))
    {
        size_t i = 1;
        while (i < rest.size() && IsSchemeByte(rest[i]))
            ++i;
        if (i < rest.size() && rest[i] == ':')
        {
            parts.scheme = rest.substr(0, i);
            parts.hasScheme = true;
            rest = rest.substr(i + 1);
        }
    }
    if (rest.substr(0, 2) == "//")
    {
        rest = rest.substr(2);
        const size_t end = rest.find_first_of("/?#");
        parts.authority = rest.substr(0, end);
        parts.hasAuthority = true;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    }
    const size_t hash = rest.find('#');
    if (hash != std::string_view::npos)
    {
        parts.fragment = rest.substr(hash + 1);
        parts.hasFragment = true;
        rest = rest.substr(0, hash);
    }
    const size_t question = rest.find('?');
    if (question != std::string_view::npos)
    {
        parts.query = rest.substr(question + 1);
        parts.hasQuery = true;
        rest = rest.substr(0, question);
    }
    parts.path = rest;
    return parts;
}

core::string ResolveWebUrl(std::string_view baseUrl, std::string_view referenceUrl)
{
    const WebUrlParts base = SplitWebUrl(baseUrl);
    const WebUrlParts reference = SplitWebUrl(referenceUrl);
    WebUrlParts target;
    std::string path;
    if (reference.hasScheme)
    {
        target = reference;
        path = RemoveDotSegments(reference.path);
    }
    else
    {
        target.scheme = base.scheme;
        target.hasScheme = base.hasScheme;
        if (reference.hasAuthority)
        {
            target.authority = reference.authority;
            target.hasAuthority = true;
            path = RemoveDotSegments(reference.path);
            target.query = reference.query;
            target.hasQuery = reference.hasQuery;
        }
        else
        {
            target.authority = base.authority;
            target.hasAuthority = base.hasAuthority;
            if (reference.path.empty())
            {
                path = std::string(base.path);
                target.query = reference.hasQuery ? reference.query : base.query;
                target.hasQuery = reference.hasQuery || base.hasQuery;
            }
            else
            {
                path = reference.path[0] == '/' ? RemoveDotSegments(reference.path)
                                                : RemoveDotSegments(MergePaths(base, reference.path));
                target.query = reference.query;
                target.hasQuery = reference.hasQuery;
            }
        }
        target.fragment = reference.fragment;
        target.hasFragment = reference.hasFragment;
    }
    target.path = path;
    const std::string url = Recompose(target);
    return core::string(url.data(), url.size(), kMemWebRequest);
}

core::string GetWebUrlScheme(std::string_view url)
{
    const WebUrlParts parts = SplitWebUrl(url);
    core::string scheme(kMemWebRequest);
    for (char c : parts.scheme)
        scheme.push_back(LowerASCII(c));
    return scheme;
}

bool IsSameWebOrigin(std::string_view a, std::string_view b)
{
    const WebUrlParts first = SplitWebUrl(a);
    const WebUrlParts second = SplitWebUrl(b);
    if (!EqualIgnoringCase(first.scheme, second.scheme) || first.hasAuthority != second.hasAuthority)
        return false;
    std::string firstHost, secondHost;
    std::string_view firstPort, secondPort;
    SplitAuthority(first.authority, firstHost, firstPort);
    SplitAuthority(second.authority, secondHost, secondPort);
    if (firstPort.empty())
        firstPort = DefaultPort(first.scheme);
    if (secondPort.empty())
        secondPort = DefaultPort(second.scheme);
    return firstHost == secondHost && firstPort == secondPort;
}

bool HasWebUrlCredentials(std::string_view url)
{
    const WebUrlParts parts = SplitWebUrl(url);
    return parts.hasAuthority && parts.authority.find('@') != std::string_view::npos;
}

core::string StripWebUrlCredentials(std::string_view url, core::string* user, core::string* password)
{
    WebUrlParts parts = SplitWebUrl(url);
    const size_t at = parts.hasAuthority ? parts.authority.rfind('@') : std::string_view::npos;
    if (at == std::string_view::npos)
        return core::string(url.data(), url.size(), kMemWebRequest);
    const std::string_view userInfo = parts.authority.substr(0, at);
    const size_t colon = userInfo.find(':');
    if (user != nullptr)
    {
        const std::string_view name = userInfo.substr(0, colon);
        user->assign(name.data(), name.size());
    }
    if (password != nullptr)
    {
        const std::string_view secret =
            colon == std::string_view::npos ? std::string_view() : userInfo.substr(colon + 1);
        password->assign(secret.data(), secret.size());
    }
    parts.authority = parts.authority.substr(at + 1);
    const std::string stripped = Recompose(parts);
    return core::string(stripped.data(), stripped.size(), kMemWebRequest);
}
