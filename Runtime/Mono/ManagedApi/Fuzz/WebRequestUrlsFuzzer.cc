// libFuzzer target: the URL functions of the managed web request over any text. The input's first
// byte picks the function (MakeInitialUrl against the local base, RedirectTo against a base that
// the text before its first NUL gives, URLDecode as UTF-8); the rest is the text. Each may refuse
// with its own exceptions; any other exception, or a crash, is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"
#include "Runtime/Mono/ManagedApi/WebRequestModule/WWWForm.h"
#include "Runtime/Mono/ManagedApi/WebRequestModule/WebRequestUtils.h"
#include "StandIns/Kestrom/KestromEncoding.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
// What the functions may raise: a text that is no URI, an empty redirect target.
bool Expected(const KestromException& thrown)
{
    const std::string name = thrown.GetObject()->klass->name;
    return name == "UriFormatException" || name == "IndexOutOfRangeException";
}

KestromString* Text(const std::string& bytes)
{
    return KestromStringFromUTF8Length(bytes.data(), bytes.size());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzConsole();
    OrvixEngineInternal::WebRequestUtils::ManagedClass();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0] % 3;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    try
    {
        if (mode == 0)
            OrvixEngineInternal::WebRequestUtils::MakeInitialUrl(Text(text),
                                                                 KestromStringFromUTF8("http://localhost/"));
        else if (mode == 1)
        {
            const size_t split = text.find('\0');
            const std::string base = split == std::string::npos ? "http://localhost/" : text.substr(0, split);
            const std::string target = split == std::string::npos ? text : text.substr(split + 1);
            OrvixEngineInternal::WebRequestUtils::RedirectTo(Text(base), Text(target));
        }
        else
            OrvixEngine::Networking::WWWTranscoder::URLDecode(Text(text), KestromEncodingUTF8());
    }
    catch (const KestromException& thrown)
    {
        if (!Expected(thrown))
            __builtin_trap();
    }
    return 0;
}
