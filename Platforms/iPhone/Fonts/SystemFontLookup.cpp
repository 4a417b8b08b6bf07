// fontconfig always answers with its best substitute; a lookup here wants the family itself, so a
// match of another family counts as none.
#include "Platforms/iPhone/Fonts/SystemFontLookup.h"

#include <cstring>
#include <strings.h>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"

#if ENGINE_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#include <pthread.h>

#include <mutex>
#include <system_error>
#include <thread>
#endif

namespace
{
const size_t kFilePathBufferSize = 256;

core::string TextOrEmpty(const char* text)
{
    return core::string(text != nullptr ? text : "");
}

#if ENGINE_HAS_FONTCONFIG
// Families that text asks for by name on every platform but that no Linux machine carries; they are
// looked up as the DejaVu family the player depends on, and the record names that family.
struct FamilyAlias
{
    const char* asked;
    const char* installed;
};

const FamilyAlias kFamilyAliases[] = {
    {"Arial", "DejaVu Sans"},          {"Arial Unicode MS", "DejaVu Sans"},     {"Helvetica", "DejaVu Sans"},
    {"Helvetica Neue", "DejaVu Sans"}, {"Microsoft Sans Serif", "DejaVu Sans"}, {"LastResort", "DejaVu Sans"},
};

const char* InstalledFamily(const char* asked)
{
    for (const FamilyAlias& alias : kFamilyAliases)
        if (strcmp(alias.asked, asked) == 0)
            return alias.installed;
    return asked;
}

const char* PatternString(FcPattern* pattern, const char* object, int index)
{
    FcChar8* value = nullptr;
    return FcPatternGetString(pattern, object, index, &value) == FcResultMatch ? reinterpret_cast<const char*>(value)
                                                                               : nullptr;
}

// A font may list its family under several names ("DejaVu Sans", "DejaVu Sans Condensed").
const char* MatchingFamily(FcPattern* font, const char* family)
{
    for (int i = 0;; ++i)
    {
        const char* name = PatternString(font, FC_FAMILY, i);
        if (name == nullptr)
            return nullptr;
        if (strcasecmp(name, family) == 0)
            return name;
    }
}
#endif
} // namespace

SystemFontInfo MakeSystemFontInfo(const char* fontName, const char* familyName, const char* styleName,
                                  const char* filePath, uint32_t fontTraits)
{
    SystemFontInfo info;
    info.fontName = TextOrEmpty(fontName);
    info.familyName = TextOrEmpty(familyName);
    info.styleName = TextOrEmpty(styleName);
    if (filePath != nullptr && strlen(filePath) < kFilePathBufferSize)
        info.filePath = filePath;
    info.bold = (fontTraits & kFontTraitBold) != 0;
    info.italic = (fontTraits & kFontTraitItalic) != 0;
    return info;
}

#if ENGINE_HAS_FONTCONFIG
bool IsSystemFontLookupAvailable()
{
    return true;
}

SystemFontInfo LookupSystemFont(const core::string& familyName, bool bold, uint32_t symbolicTraits)
{
    if (familyName.empty())
        return SystemFontInfo();
    // A configuration still being read at start-up is finished first, not read a second time.
    FinishSystemFontConfigurationRead();
    const char* const wanted = InstalledFamily(familyName.c_str());
    const uint32_t traits = symbolicTraits | (bold ? kFontTraitBold : 0u);
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return SystemFontInfo();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(wanted));
    if (traits & kFontTraitBold)
        FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    if (traits & kFontTraitItalic)
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ITALIC);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (font == nullptr)
        return SystemFontInfo();

    SystemFontInfo info;
    if (const char* family = MatchingFamily(font, wanted))
    {
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        const uint32_t fontTraits =
            (weight >= FC_WEIGHT_BOLD ? kFontTraitBold : 0u) | (slant != FC_SLANT_ROMAN ? kFontTraitItalic : 0u);
        info = MakeSystemFontInfo(PatternString(font, FC_POSTSCRIPT_NAME, 0), family, PatternString(font, FC_STYLE, 0),
                                  PatternString(font, FC_FILE, 0), fontTraits);
    }
    FcPatternDestroy(font);
    return info;
}

namespace
{
// fontconfig parses its configuration files and maps the font caches when it is first asked; the
// thread asks first, the way a lookup would, and the configuration it makes becomes the current one.
struct ConfigurationRead
{
    // The core's shutdown finishes the read in every run (see below); a process that never shuts
    // the core down must still not destroy a joinable thread at its exit.
    ~ConfigurationRead()
    {
        if (thread.joinable())
            thread.join();
    }
    std::mutex mutex;
    std::thread thread;
};

ConfigurationRead& GetConfigurationRead()
{
    static ConfigurationRead s_Read;
    return s_Read;
}
} // namespace

void BeginSystemFontConfigurationRead()
{
    ConfigurationRead& read = GetConfigurationRead();
    std::lock_guard<std::mutex> lock(read.mutex);
    if (read.thread.joinable())
        return;
    try
    {
        read.thread = std::thread(
            []
            {
                pthread_setname_np(pthread_self(), "FontConfigRead");
                FcInit();
            });
    }
    catch (const std::system_error&)
    {
        // No thread: the first lookup reads the configuration itself.
    }
}

void FinishSystemFontConfigurationRead()
{
    ConfigurationRead& read = GetConfigurationRead();
    std::lock_guard<std::mutex> lock(read.mutex);
    if (read.thread.joinable())
        read.thread.join();
}

bool IsSystemFontConfigurationReadPending()
{
    ConfigurationRead& read = GetConfigurationRead();
    std::lock_guard<std::mutex> lock(read.mutex);
    return read.thread.joinable();
}

// A run whose start fails never reaches the module's shutdown steps, yet the core still shuts down and
// its memory goes. The thread frees its own state through the engine's allocators as it ends, so it
// must have ended before then: the core's cleanup finishes the read in every run.
static void FinishReadAtCoreShutdown(void*)
{
    FinishSystemFontConfigurationRead();
}
static RegisterRuntimeInitializeAndCleanup s_FinishReadAtCoreShutdown(nullptr, &FinishReadAtCoreShutdown, 0);
#else
bool IsSystemFontLookupAvailable()
{
    return false;
}

SystemFontInfo LookupSystemFont(const core::string&, bool, uint32_t)
{
    return SystemFontInfo();
}

void BeginSystemFontConfigurationRead() {}

void FinishSystemFontConfigurationRead() {}

bool IsSystemFontConfigurationReadPending()
{
    return false;
}
#endif
