#pragma once
// OrvixEngine.SystemInfo: what the device can do (shader level, image effects, compute shaders,
// render-texture formats) and its system family; OrvixEngine.SystemLanguage, what
// Application.systemLanguage answers.
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngine
{
// The device language; Unknown when the platform names none.
enum class SystemLanguage : int32_t
{
    Unknown = 42,
};
KestromClass* SystemLanguageClass();

// The render-texture formats the device is asked about: 0 to 27.
enum class RenderTextureFormat : int32_t
{
};
KestromClass* RenderTextureFormatClass();
} // namespace OrvixEngine

template <> struct ManagedTypeOf<OrvixEngine::SystemLanguage>
{
    static KestromClass* Class() { return OrvixEngine::SystemLanguageClass(); }
    static std::string Name() { return "OrvixEngine.SystemLanguage"; }
};

template <> struct ManagedTypeOf<OrvixEngine::RenderTextureFormat>
{
    static KestromClass* Class() { return OrvixEngine::RenderTextureFormatClass(); }
    static std::string Name() { return "OrvixEngine.RenderTextureFormat"; }
};

namespace OrvixEngine
{
struct SystemInfo
{
    static KestromClass* ManagedClass();

    // Always 0 (no family) on this platform.
    static int32_t get_operatingSystemFamily();
    static int32_t get_graphicsShaderLevel();
    static bool get_supportsImageEffects();
    static bool get_supportsComputeShaders();
    // A format outside 0 to 27 raises ArgumentException.
    static bool SupportsRenderTextureFormat(RenderTextureFormat format);
};
} // namespace OrvixEngine
