// Texture hooks with their defaults: nothing to clear, nothing procedural, gamma space.
#include "Runtime/Graphics/Texture/TextureHooks.h"

#include "Runtime/Player/FileSystem/FileSystem.h"

// Needs external linkage, because the inline TextureHookActiveColorSpace in the header reads it
// directly.
TextureHooks texture_hooks_detail::g_Hooks;

namespace
{
// An alias, not a second table: a hook installed through GetTextureHooks is seen by the inline
// reader too.
TextureHooks& s_Hooks = texture_hooks_detail::g_Hooks;

// These three macros are the input of the include below, so they must be defined before it.
#define ENGINE_HOOK_TABLE TextureHooks
#define ENGINE_HOOK_TABLE_OBJECT s_Hooks
#define ENGINE_HOOK_TABLE_LIST "Runtime/Graphics/Texture/TextureHooks.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"
} // namespace

TextureHooks& GetTextureHooks()
{
    return s_Hooks;
}

void ResetTextureHooks()
{
    // Assigns in place, so references handed out by GetTextureHooks stay valid and see the cleared
    // hooks.
    s_Hooks = TextureHooks();
}

void TextureHookClearGlobalTextureID(TextureID texture)
{
    if (s_Hooks.clearGlobalTextureID != nullptr)
        s_Hooks.clearGlobalTextureID(texture);
}

bool TextureHookIsProcedural(const Texture& texture)
{
    // Without a hook the test stops at the null check and answers false.
    return s_Hooks.isProceduralTexture != nullptr && s_Hooks.isProceduralTexture(texture);
}

void TextureHookReloadProceduralMaterials(bool unload, bool reload)
{
    if (s_Hooks.reloadProceduralMaterials != nullptr)
        s_Hooks.reloadProceduralMaterials(unload, reload);
}

void TextureHookMarkAllSpritesDirty()
{
    if (s_Hooks.markAllSpritesDirty != nullptr)
        s_Hooks.markAllSpritesDirty();
}

int TextureHookAsyncUploadTimeSlice()
{
    // The fallback lives here and not in the table, so a null entry still means that nothing is
    // installed.
    return s_Hooks.asyncUploadTimeSlice != nullptr ? s_Hooks.asyncUploadTimeSlice() : 2;
}

int TextureHookAsyncUploadBufferSize()
{
    return s_Hooks.asyncUploadBufferSize != nullptr ? s_Hooks.asyncUploadBufferSize() : 4;
}

core::string TextureHookStreamingDataFolder()
{
    // The fallback asks for the current directory on each call, so it follows later changes of
    // that directory.
    return s_Hooks.streamingDataFolder != nullptr ? s_Hooks.streamingDataFolder() : FileSystem::GetCurrentDirectory();
}

bool TextureHookIsObjectOnDisk(const Object& object)
{
    return s_Hooks.isObjectOnDisk != nullptr && s_Hooks.isObjectOnDisk(object);
}

bool TextureHookReloadObjectFromDisk(Object& object)
{
    return s_Hooks.reloadObjectFromDisk != nullptr && s_Hooks.reloadObjectFromDisk(object);
}
