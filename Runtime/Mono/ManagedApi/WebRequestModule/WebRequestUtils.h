#pragma once
// OrvixEngineInternal.WebRequestUtils: how a request's URL is completed against the local base
// (MakeInitialUrl) and where a redirect leads (RedirectTo, which the engine calls by name). URLs
// are parsed and resolved by the class library's System.Uri; the domain pattern is compiled once,
// by the class's static constructor.
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngineInternal
{
struct WebRequestUtils
{
    static KestromClass* ManagedClass();
    // A null target raises NullReferenceException; text that is no URL at all raises the first
    // UriFormatException.
    static KestromString* MakeInitialUrl(KestromString* targetUrl, KestromString* localUrl);
    // An empty target raises IndexOutOfRangeException; an absolute one ignores the base.
    static KestromString* RedirectTo(KestromString* baseUri, KestromString* redirectUri);
};
} // namespace OrvixEngineInternal
