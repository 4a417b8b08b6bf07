#pragma once
// OrvixEngine.Font and the two legacy text components' faces (GUIText's material, TextMesh's text).
// The engine tells scripts that a dynamic font re-packed its glyph texture through
// InvokeTextureRebuilt_Internal: first every textureRebuilt subscriber, then the font's own callback.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Material.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromDelegates.h"

namespace OrvixEngine
{
struct Font : Object
{
    // A FontTextureRebuildCallback, or null.
    KestromObject* m_FontTextureRebuildCallback;

    static KestromClass* ManagedClass();
    // FontTextureRebuildCallback: no arguments, no result.
    static KestromClass* FontTextureRebuildCallbackClass();
    // The textureRebuilt event's delegate type (Font.TextureRebuiltHandler): takes the font.
    static KestromClass* TextureRebuiltHandlerClass();

    Material* get_material();
    bool HasCharacter(char16_t character);
    bool get_dynamic();
    int32_t get_fontSize();

    // Safe from any thread: the static is swapped in with a compare-and-exchange.
    static void add_textureRebuilt(KestromObject* handler);
    static void remove_textureRebuilt(KestromObject* handler);
    static void InvokeTextureRebuilt_Internal(Font* font);
};

struct GUIText : Behaviour
{
    static KestromClass* ManagedClass();
    Material* get_material();
};

struct TextMesh : Component
{
    static KestromClass* ManagedClass();
    void set_text(KestromString* value);
};
} // namespace OrvixEngine
