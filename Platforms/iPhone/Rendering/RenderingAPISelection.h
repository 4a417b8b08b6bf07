#pragma once
// Which rendering API the game runs on, chosen once at launch from the build settings' list: the
// first of at most three candidates whose context or device can be made on this system.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platforms/iPhone/System/PlatformServices.h"

enum OrvixRenderingAPI : int32_t
{
    apiNone = 0,
    apiOpenGLES2 = 2,
    apiOpenGLES3 = 3,
    apiMetal = 4,
};

// How a candidate is proven to work. A null entry answers "not available" (its backend is absent).
struct RenderingAPIProbes
{
    bool (*createGLESContext)(int32_t api) = nullptr;
    bool (*createMetalDevice)() = nullptr;
};

// Renderer codes 8, 11 and 16 of the build settings map to 2, 3 and 4; others are skipped.
int32_t SelectRenderingAPI(const int32_t* graphicsAPIs, size_t count, const OSVersionFlags& flags,
                           const RenderingAPIProbes& probes);

// The process's choice: false (and an error) for a second selection.
bool StoreSelectedRenderingAPI(int32_t api);
int32_t OrvixSelectedRenderingAPI();
void ResetSelectedRenderingAPI();

// Whether an extension is present by its whole name: a name that is only the start of a longer one
// ("GL_OES_depth" in "GL_OES_depth24") does not count.
bool ExtensionStringHasName(const char* extensions, const char* name);
bool ExtensionListHasName(const std::vector<std::string>& extensions, const char* name);

// The current context's extensions: one space-separated string (level 1) or an indexed list.
struct GLExtensionSource
{
    int32_t level = 0;
    const char* (*extensionString)() = nullptr;
    std::vector<std::string> (*extensionList)() = nullptr;
};
GLExtensionSource& GetGLExtensionSource();
// False with "-no-extensions" on the command line or without a context.
bool GLContextHasExtension(const char* name);
