#pragma once
// OrvixEngine.Material: shader properties set and read by name or by property ID. Every by-name
// access converts the name with Shader.PropertyToID on each call; nothing is cached here.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Shader.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Texture.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

struct KestromString;

namespace OrvixEngine
{
struct Material : Object
{
    static KestromClass* ManagedClass();

    // new Material(shader) / new Material(source): a native material bound to the new object.
    static Material* New(Shader* shader);
    static Material* New(Material* source);

    Shader* get_shader();
    // The main colour ("_Color") and main texture ("_MainTex") of the engine's shaders.
    Color GetMainColor();
    void SetMainColor(Color value);
    Texture* GetMainTexture();
    void SetMainTextureScale(Vector2 scale);

    void SetFloat(KestromString* name, float value);
    void SetFloat(int32_t nameID, float value);
    // Stored as a float property of the integer's value.
    void SetInt(KestromString* name, int32_t value);
    void SetInt(int32_t nameID, int32_t value);
    void SetColor(KestromString* name, Color value);
    void SetColor(int32_t nameID, Color value);
    // (0, 0, 0, 0) when the material has no such property.
    Color GetColor(KestromString* name);
    Color GetColor(int32_t nameID);
    void SetTexture(KestromString* name, Texture* value);
    void SetTexture(int32_t nameID, Texture* value);
    Texture* GetTexture(KestromString* name);
    Texture* GetTexture(int32_t nameID);
    // The texture offset is kept.
    void SetTextureScale(KestromString* name, Vector2 scale);
    void SetTextureScale(int32_t nameID, Vector2 scale);
    Vector2 GetTextureScale(KestromString* name);
    Vector2 GetTextureScale(int32_t nameID);
    bool HasProperty(KestromString* name);
    bool HasProperty(int32_t nameID);

    int32_t get_passCount();
    // A pass outside 0 .. passCount - 1 is logged by the engine and gives false.
    bool SetPass(int32_t pass);
    void EnableKeyword(KestromString* keyword);
    void DisableKeyword(KestromString* keyword);
};
} // namespace OrvixEngine
