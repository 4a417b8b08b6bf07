// URL completion: the order of the tests is what callers rely on (a network path takes the base's
// scheme before anything else looks at it).
#include "Runtime/Mono/ManagedApi/WebRequestModule/WebRequestUtils.h"

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/WebRequestModule/OrvixWebRequest.h"
#include "Runtime/Mono/ManagedApi/WebRequestModule/WWWForm.h"
#include "StandIns/Kestrom/KestromEncoding.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromReflection.h"
#include "StandIns/Kestrom/KestromRegex.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/Kestrom/KestromUri.h"

namespace OrvixEngineInternal
{
namespace
{
// Returned untouched: a reference to data the player holds itself, never parsed as a URL.
const char kBlobPrefix[] = "blob:";
// Compared ignoring case: local files are handed over as they are, their escapes decoded.
const char kFilePrefix[] = "file://";
const uint16_t kEscapeMarker = '%';
// A bare host name with at least one dot, a port and a path maybe: "www.example.com/a".
const char kDomainPattern[] = R"(^\s*\w+(?:\.\w+)+(?::\d+)?(?:[/?#].*)?$)";

KestromField* s_DomainRegex = nullptr;

KestromRegex* DomainRegex()
{
    WebRequestUtils::ManagedClass();
    return reinterpret_cast<KestromRegex*>(ManagedStatic<KestromObject*>(s_DomainRegex));
}

bool StartsWith(const KestromString* text, const char* prefix, bool ignoreCase)
{
    int32_t i = 0;
    for (; prefix[i] != 0; ++i)
    {
        if (i >= text->length)
            return false;
        uint16_t c = text->chars[i];
        uint16_t p = uint16_t(static_cast<unsigned char>(prefix[i]));
        if (ignoreCase && c >= 'A' && c <= 'Z')
            c = uint16_t(c + 32);
        if (ignoreCase && p >= 'A' && p <= 'Z')
            p = uint16_t(p + 32);
        if (c != p)
            return false;
    }
    return true;
}

bool Contains(const KestromString* text, uint16_t character)
{
    for (int32_t i = 0; i < text->length; ++i)
        if (text->chars[i] == character)
            return true;
    return false;
}

KestromString* Concat(const std::string& head, const KestromString* tail)
{
    return KestromStringFromUTF8((head + KestromStringToUTF8(tail)).c_str());
}

// The static constructor: the pattern is compiled here, once.
void StaticConstructor()
{
    ManagedStatic<KestromObject*>(s_DomainRegex) = &KestromRegexNew(KestromStringFromUTF8(kDomainPattern))->object;
}
} // namespace

KestromString* WebRequestUtils::MakeInitialUrl(KestromString* targetUrl, KestromString* localUrl)
{
    if (targetUrl == nullptr)
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
    if (StartsWith(targetUrl, kBlobPrefix, false))
        return targetUrl;
    KestromUri* localUri = KestromUriNew(localUrl);
    const std::string scheme = KestromStringToUTF8(KestromUriScheme(localUri));
    if (StartsWith(targetUrl, "//", false))
        targetUrl = Concat(scheme + ":", targetUrl);
    if (StartsWith(targetUrl, "/", false))
        targetUrl = Concat(scheme + "://" + KestromStringToUTF8(KestromUriHost(localUri)), targetUrl);
    if (KestromRegexIsMatch(DomainRegex(), targetUrl))
        targetUrl = Concat(scheme + "://", targetUrl);
    KestromUri* targetUri = nullptr;
    try
    {
        targetUri = KestromUriNew(targetUrl);
    }
    catch (const KestromException& first)
    {
        if (!KestromClassIsAssignableFrom(KestromCorlib().formatExceptionClass, first.GetObject()->klass))
            throw;
        try
        {
            targetUri = KestromUriResolveText(localUri, targetUrl);
        }
        catch (const KestromException&)
        {
            throw first;
        }
    }
    if (StartsWith(targetUrl, kFilePrefix, true))
        return Contains(targetUrl, kEscapeMarker)
                   ? OrvixEngine::Networking::WWWTranscoder::URLDecode(targetUrl, KestromEncodingUTF8())
                   : targetUrl;
    return Contains(targetUrl, kEscapeMarker) ? KestromUriToString(targetUri) : KestromUriAbsoluteUri(targetUri);
}

KestromString* WebRequestUtils::RedirectTo(KestromString* baseUri, KestromString* redirectUri)
{
    if (redirectUri == nullptr)
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
    if (redirectUri->length == 0)
        KestromThrowCorlib("IndexOutOfRangeException", "Index was outside the bounds of the array.");
    KestromUri* redirect =
        KestromUriNew(redirectUri, redirectUri->chars[0] == '/' ? kKestromUriRelative : kKestromUriRelativeOrAbsolute);
    if (redirect->m_IsAbsoluteUri)
        return KestromUriAbsoluteUri(redirect);
    return KestromUriAbsoluteUri(KestromUriResolve(KestromUriNew(baseUri, kKestromUriAbsolute), redirect));
}

KestromClass* WebRequestUtils::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<WebRequestUtils>(WebRequestModuleImage(), "OrvixEngineInternal",
                                                                      "WebRequestUtils", nullptr, 0, 0x100181)
                                  .Method<&WebRequestUtils::MakeInitialUrl>("MakeInitialUrl")
                                  .Method<&WebRequestUtils::RedirectTo>("RedirectTo")
                                  .Done();
        s_DomainRegex = AddManagedStaticField<KestromObject*>(klass, "domainRegex");
        StaticConstructor();
        return klass;
    }();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_WebRequestUtilsRegistrar([] { WebRequestUtils::ManagedClass(); });
} // namespace
} // namespace OrvixEngineInternal
