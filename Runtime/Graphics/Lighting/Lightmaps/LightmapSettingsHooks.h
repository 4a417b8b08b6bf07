#pragma once
// What the lightmap settings need of layers they may not reach: the renderers' lightmap index words,
// the scenes' own level managers and the textures. Until a layer installs its part, that part answers
// "none": no renderer is moved, no scene manager is found, textures have identifier 0.
#include <cstdint>

#include "Runtime/Core/Math/Vector4.h"

class Object;
struct ObjectTypeInfo;

struct LightmapSettingsHooks
{
    // Renderers: the class whose objects carry the lightmap index word (static index in the low half,
    // realtime index in the high half), and how to read and write that word.
    const ObjectTypeInfo* rendererType = nullptr;
    uint32_t (*getLightmapIndexWord)(Object& renderer) = nullptr;
    void (*setLightmapIndexWord)(Object& renderer, uint32_t word) = nullptr;

    // Scenes: the loaded scene's own manager of a level-manager slot, or null.
    Object* (*getSceneLevelManager)(int32_t sceneHandle, int32_t slot) = nullptr;

    // Textures: true with the texture's identifier when the object is a texture; otherwise false with
    // the identifier of the built-in black texture.
    bool (*getTextureID)(Object* texture, int32_t& textureID) = nullptr;
    // The decode values of a lightmap texture (null: those of format 0 in colour space 0).
    Vector4f (*getLightmapDecodeValues)(Object* lightmap) = nullptr;
    // Whether the player renders in linear colour space.
    bool (*isLinearColorSpace)() = nullptr;
    // The realtime GI manager's output texture format; installed by the realtime GI module while
    // its manager exists (null: no manager, so no output texture of any format).
    int32_t (*getRealtimeGIOutputFormat)() = nullptr;
};

LightmapSettingsHooks& GetLightmapSettingsHooks();
// Gives back the previous hooks, so that tests and the player can put them back.
LightmapSettingsHooks SetLightmapSettingsHooks(const LightmapSettingsHooks& hooks);
