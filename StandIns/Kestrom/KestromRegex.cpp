// The regular expression's compiled form lives outside the managed heap, so the collector never
// scans it; the finaliser deletes it.
#include "StandIns/Kestrom/KestromRegex.h"

#include <string>

// GCC 12's libstdc++ regex compiler trips its own -Wmaybe-uninitialized on a std::function it
// moves (GCC bug 105562, fixed in later releases); the state is initialised, so the report is kept
// out of this file alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
KestromClass* s_RegexClass = nullptr;

void FinalizeRegex(KestromObject* object)
{
    auto* regex = reinterpret_cast<KestromRegex*>(object);
    delete static_cast<std::regex*>(regex->compiled);
    regex->compiled = nullptr;
}
} // namespace

KestromClass* KestromRegexClass()
{
    return s_RegexClass;
}

KestromRegex* KestromRegexNew(KestromString* pattern)
{
    if (pattern == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.\nParameter name: pattern");
    std::regex* compiled = nullptr;
    const std::string text = KestromStringToUTF8(pattern);
    try
    {
        compiled = new std::regex(text);
    }
    catch (const std::regex_error& error)
    {
        const std::string message = "parsing \"" + text + "\" - " + error.what();
        KestromThrowCorlib("ArgumentException", message.c_str());
    }
    auto* regex = reinterpret_cast<KestromRegex*>(KestromAllocateObject(s_RegexClass));
    regex->pattern = pattern;
    regex->compiled = compiled;
    return regex;
}

bool KestromRegexIsMatch(KestromRegex* regex, KestromString* input)
{
    if (regex == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    if (input == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.\nParameter name: input");
    const std::string text = KestromStringToUTF8(input);
    return std::regex_search(text, *static_cast<const std::regex*>(regex->compiled));
}

void KestromDefineRegexClasses(KestromImage* image, KestromCorlibClasses* corlib)
{
    s_RegexClass = KestromDefineClass(image, "System.Text.RegularExpressions", "Regex", corlib->objectClass, 0, 0x1);
    KestromAddField(s_RegexClass, "pattern", &corlib->stringClass->type, 0x4);
    KestromAddField(s_RegexClass, "_compiled", &corlib->intPtrClass->type, 0x1);
    s_RegexClass->finalizer = &FinalizeRegex;
}
