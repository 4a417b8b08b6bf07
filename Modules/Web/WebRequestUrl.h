#pragma once
// The URL work a request does itself: splitting a URL into its parts, resolving a redirect's
// "Location" against the URL it answered, comparing origins, and taking credentials out of a URL.
#include <string_view>

#include "Runtime/Core/Strings/CoreString.h"

struct WebUrlParts
{
    std::string_view scheme;
    std::string_view authority;
    std::string_view path;
    std::string_view query;
    std::string_view fragment;
    bool hasScheme = false;
    bool hasAuthority = false;
    bool hasQuery = false;
    bool hasFragment = false;
};

// Splits a URL reference as the generic syntax does; never fails (every string is a reference).
WebUrlParts SplitWebUrl(std::string_view url);
// The reference resolved against an absolute base URL (the base's fragment is dropped).
core::string ResolveWebUrl(std::string_view base, std::string_view reference);
// The scheme in lower case; empty when the URL has none.
core::string GetWebUrlScheme(std::string_view url);
// Scheme, host and port equal (host and scheme ignoring case; a missing port is the scheme's own).
bool IsSameWebOrigin(std::string_view a, std::string_view b);
// Whether the authority holds a user (and maybe a password).
bool HasWebUrlCredentials(std::string_view url);
// The URL without its user and password; every other part (the query included) stays. User and
// password come back still percent-encoded as the URL had them, when asked for.
core::string StripWebUrlCredentials(std::string_view url, core::string* user = nullptr,
                                    core::string* password = nullptr);
// Whether the text starts with the prefix, ignoring ASCII letter case.
bool WebTextStartsWith(std::string_view text, std::string_view prefix);
