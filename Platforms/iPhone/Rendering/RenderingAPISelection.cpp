// Selection is tried in the list's order; an API the system is too old for passes to the next.
#include "Platforms/iPhone/Rendering/RenderingAPISelection.h"

#include <cstring>

#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Core/Log/LogMessage.h"

namespace
{
// Chooses a rendering API and answers lookups of GL extensions, with the state for both kept per
// process. SelectRenderingAPI only returns its choice; a caller has to pass it to
// StoreSelectedRenderingAPI, which keeps the first value until a reset. Extension lookups read
// through s_ExtensionSource, which callers fill by reference, and a null callback there gives
// false.
int32_t s_Selected = apiNone;
// Kept apart from the value because apiNone can be stored too, and that also counts as the one
// allowed call.
bool s_HasSelection = false;
GLExtensionSource s_ExtensionSource;

int32_t ApiOfRendererCode(int32_t code)
{
    switch (code)
    {
    case 8: return apiOpenGLES2;
    case 11: return apiOpenGLES3;
    case 16: return apiMetal;
    default: return apiNone;
    }
}

// The system version and the null check come first, so a probe is not called for an API the system
// is too old for.
bool TryAPI(int32_t api, const OSVersionFlags& flags, const RenderingAPIProbes& probes)
{
    switch (api)
    {
    case apiOpenGLES2: return probes.createGLESContext != nullptr && probes.createGLESContext(api);
    case apiOpenGLES3: return flags.v7_0 && probes.createGLESContext != nullptr && probes.createGLESContext(api);
    case apiMetal: return flags.v8_0 && probes.createMetalDevice != nullptr && probes.createMetalDevice();
    default: return false;
    }
}

bool IsSeparator(char c)
{
    return c == ' ' || c == '\0';
}
} // namespace

// Only the first three entries are looked at, and an unknown code still uses up its place.
int32_t SelectRenderingAPI(const int32_t* graphicsAPIs, size_t count, const OSVersionFlags& flags,
                           const RenderingAPIProbes& probes)
{
    int32_t candidates[3];
    size_t candidateCount = 0;
    for (size_t i = 0; i < count && i < 3; ++i)
    {
        const int32_t api = ApiOfRendererCode(graphicsAPIs[i]);
        if (api != apiNone)
            candidates[candidateCount++] = api;
    }
    // The fallback is for lists without a known code, not for failed probes: {16} on a system
    // without v8_0 gives apiNone.
    if (candidateCount == 0)
        candidates[candidateCount++] = apiOpenGLES2;
    for (size_t i = 0; i < candidateCount; ++i)
        if (TryAPI(candidates[i], flags, probes))
            return candidates[i];
    return apiNone;
}

bool StoreSelectedRenderingAPI(int32_t api)
{
    if (s_HasSelection)
    {
        ErrorString("[OrvixAppController selectRenderingApi] called twice");
        return false;
    }
    s_Selected = api;
    s_HasSelection = true;
    return true;
}

int32_t OrvixSelectedRenderingAPI()
{
    return s_Selected;
}

void ResetSelectedRenderingAPI()
{
    s_Selected = apiNone;
    s_HasSelection = false;
}

bool ExtensionStringHasName(const char* extensions, const char* name)
{
    // An empty name would match at every position and carry the search past the end of the string.
    if (extensions == nullptr || name == nullptr || name[0] == '\0')
        return false;
    const size_t length = strlen(name);
    // Every occurrence counts, not only the first: a longer name may come before the exact one.
    for (const char* at = strstr(extensions, name); at != nullptr; at = strstr(at + 1, name))
    {
        // Looking for "GL_a" in "GL_ab GL_a", the first hit is followed by b and rejected; the
        // second follows a space and ends the string, so it counts.
        const bool startsWord = at == extensions || at[-1] == ' ';
        if (startsWord && IsSeparator(at[length]))
            return true;
    }
    return false;
}

bool ExtensionListHasName(const std::vector<std::string>& extensions, const char* name)
{
    if (name == nullptr)
        return false;
    for (const std::string& extension : extensions)
        if (extension == name)
            return true;
    return false;
}

GLExtensionSource& GetGLExtensionSource()
{
    return s_ExtensionSource;
}

bool GLContextHasExtension(const char* name)
{
    // Checked first, so the argument hides every extension whatever the source holds.
    if (CommandLineHasArgument("no-extensions"))
        return false;
    if (s_ExtensionSource.level == 1)
        return s_ExtensionSource.extensionString != nullptr &&
               ExtensionStringHasName(s_ExtensionSource.extensionString(), name);
    return s_ExtensionSource.extensionList != nullptr &&
           ExtensionListHasName(s_ExtensionSource.extensionList(), name);
}
