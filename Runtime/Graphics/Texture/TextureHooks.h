#pragma once
// What the texture classes ask of layers above them (shaders, quality settings,
// sprites, procedural materials, player settings). Each hook has a harmless
// default until its owner installs the real one; tests reset them.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Utilities/RectInt.h"

#include "Runtime/Core/Modules/HookCatalog.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Object;
class RenderTexture;
class Texture;
struct RenderTextureDesc;

struct TextureHooks
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Runtime/Graphics/Texture/TextureHooks.def"
#undef ENGINE_HOOK
};

TextureHooks& GetTextureHooks();
void ResetTextureHooks();

// Call-through helpers that apply the defaults.
void TextureHookClearGlobalTextureID(TextureID texture);
bool TextureHookIsProcedural(const Texture& texture);
void TextureHookReloadProceduralMaterials(bool unload, bool reload);
void TextureHookMarkAllSpritesDirty();
// Inline: colour writes ask per property, and without an installed answer (gamma space) that
// should cost no call.
inline int TextureHookActiveColorSpace();
// Without hooks no object is on disk and nothing reloads.
bool TextureHookIsObjectOnDisk(const Object& object);
bool TextureHookReloadObjectFromDisk(Object& object);
// Without a hook: the file system's current directory, where the player starts in its data folder.
core::string TextureHookStreamingDataFolder();
int TextureHookAsyncUploadTimeSlice();
int TextureHookAsyncUploadBufferSize();

namespace texture_hooks_detail
{
// The storage behind GetTextureHooks, named here only for the inline readers below.
extern TextureHooks g_Hooks;
} // namespace texture_hooks_detail

inline int TextureHookActiveColorSpace()
{
    int (*const hook)() = texture_hooks_detail::g_Hooks.activeColorSpace;
    return hook != nullptr ? hook() : 0;
}
