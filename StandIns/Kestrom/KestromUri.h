#pragma once
// System.Uri as the web request's URL completion uses it: absolute URIs (scheme, authority, path,
// query, fragment by RFC 3986), relative references, resolution of a reference against an absolute
// base, and the two text forms: the absolute form (lower-case scheme and host, default port
// dropped, dot segments removed, characters a URI may not hold escaped) and the display form
// (the same with the escapes of printable characters that carry no meaning decoded).
// System.UriFormatException (a FormatException) reports what cannot be parsed.
#include <cstdint>
#include <string>

#include "StandIns/Kestrom/KestromLayout.h"

struct KestromCorlibClasses;
struct KestromImage;

// System.UriKind.
enum KestromUriKind : int32_t
{
    kKestromUriRelativeOrAbsolute = 0,
    kKestromUriAbsolute = 1,
    kKestromUriRelative = 2,
};

struct KestromUri
{
    KestromObject object;
    KestromString* m_OriginalString;
    // The absolute form of an absolute URI, the reference itself of a relative one.
    KestromString* m_String;
    bool m_IsAbsoluteUri;
};

KestromClass* KestromUriClass();
// new Uri(text, kind): null raises ArgumentNullException; text that is not of the kind raises
// UriFormatException.
KestromUri* KestromUriNew(KestromString* text, int32_t kind = kKestromUriAbsolute);
// new Uri(baseUri, relative): the reference resolved against the absolute base (a relative base
// raises InvalidOperationException, null ArgumentNullException). An absolute reference stands.
KestromUri* KestromUriResolve(KestromUri* baseUri, KestromUri* relative);
KestromUri* KestromUriResolveText(KestromUri* baseUri, KestromString* relative);
// Parts of an absolute URI; a relative one raises InvalidOperationException.
KestromString* KestromUriScheme(KestromUri* uri);
KestromString* KestromUriHost(KestromUri* uri);
KestromString* KestromUriAbsoluteUri(KestromUri* uri);
// The display form of an absolute URI; a relative one's text as given.
KestromString* KestromUriToString(KestromUri* uri);

// The same on UTF-8 texts, for callers without managed strings. False (and the reason) when the
// text is no absolute URI.
bool KestromUriNormalize(const std::string& text, std::string& absolute, std::string& reason);

void KestromDefineUriClasses(KestromImage* image, KestromCorlibClasses* corlib);
