#pragma once
// Shader tags: the names and values of sub-shader and pass tags ("LightMode" =
// "ForwardBase") as process-wide IDs, matched without regard to letter case.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

// 0 is no tag (the empty text).
struct ShaderTag
{
    int32_t id = 0;

    ShaderTag() = default;
    explicit ShaderTag(int32_t value) : id(value) {}
    bool IsValid() const { return id != 0; }
    bool operator==(const ShaderTag& other) const { return id == other.id; }
    bool operator!=(const ShaderTag& other) const { return id != other.id; }
    bool operator<(const ShaderTag& other) const { return id < other.id; }
};

// The light modes a pass may name, in the order of the table of their tags.
enum PassLightMode
{
    kPassLightModeAlways = 0,
    kPassLightModeVertex,
    kPassLightModeVertexLM,
    kPassLightModeVertexLMRGBM,
    kPassLightModeForwardBase,
    kPassLightModeForwardAdd,
    kPassLightModePrepassBase,
    kPassLightModePrepassFinal,
    kPassLightModeShadowCaster,
    kPassLightModeShadowCollector,
    kPassLightModeDeferred,
    kPassLightModeMeta,
    kPassLightModeMotionVectors,
    kPassLightModeNeverExecuted,
    kPassLightModeCount
};

// The tags the engine itself looks for, registered first so their IDs never change.
struct BuiltinShaderTags
{
    ShaderTag lightMode;            // "LIGHTMODE"
    ShaderTag shadowCaster;         // "SHADOWCASTER"
    ShaderTag shadowCollector;      // "SHADOWCOLLECTOR"
    ShaderTag vertex;               // "Vertex"
    ShaderTag vertexLM;             // "VertexLM"
    ShaderTag vertexLMRGBM;         // "VertexLMRGBM"
    ShaderTag trueValue;            // "true"
    ShaderTag queue;                // "QUEUE"
    ShaderTag requireOptions;       // "REQUIREOPTIONS"
    ShaderTag forceNoShadowCasting; // "FORCENOSHADOWCASTING"
    ShaderTag ignoreProjector;      // "IGNOREPROJECTOR"
    ShaderTag shadowSupport;        // "SHADOWSUPPORT"
    ShaderTag passFlags;            // "PASSFLAGS"
    ShaderTag renderType;           // "RenderType"
    ShaderTag disableBatching;      // "DisableBatching"
    ShaderTag lodFading;            // "LodFading"
    ShaderTag renderPipeline;       // "RenderPipeline"
    ShaderTag passLightModes[kPassLightModeCount];
};

// The registry's life (the shader runtime's start-up and shutdown): created with
// the built-in tags; creating twice keeps the first registry.
void InitShaderTags();
void CleanupShaderTags();
bool AreShaderTagsInitialized();
// All zero while the registry does not exist.
const BuiltinShaderTags& GetBuiltinShaderTags();

// The empty text is 0; any other text its ID, registered when new (0 when there is no registry).
ShaderTag GetShaderTagID(const core::string& text);
ShaderTag GetShaderTagID(const char* text);
// 0 gives "", an issued ID the spelling it was first registered with, anything else "<unknown tag>".
core::string GetShaderTagName(ShaderTag tag);
