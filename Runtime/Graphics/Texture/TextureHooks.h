#pragma once
// What the texture classes ask of layers above them (shaders, quality settings,
// sprites, procedural materials, player settings). Each hook has a harmless
// default until its owner installs the real one; tests reset them.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Texture;

struct TextureHooks
{
    // Sets every global texture property holding the ID back to 0.
    void (*clearGlobalTextureID)(TextureID texture) = nullptr;
    // Procedural textures are reloaded by their materials, not by the texture walk.
    bool (*isProceduralTexture)(const Texture& texture) = nullptr;
    void (*reloadProceduralMaterials)(bool unload, bool reload) = nullptr;
    void (*markAllSpritesDirty)() = nullptr;
    // 1 when the player renders in linear colour space.
    int (*activeColorSpace)() = nullptr;
    // The active quality level's streamed-upload budget (ms) and staging ring size (MiB).
    int (*asyncUploadTimeSlice)() = nullptr;
    int (*asyncUploadBufferSize)() = nullptr;
    // Copies a rectangle of the active render target into an image; the device
    // interface has no such read-back yet. False when nothing was read.
    bool (*readPixelsIntoImage)(uint8_t* pixels, int imageWidth, int imageHeight, int format, int sourceX, int sourceY,
                                int width, int height, int destinationX, int destinationY) = nullptr;
};

TextureHooks& GetTextureHooks();
void ResetTextureHooks();

// Call-through helpers that apply the defaults.
void TextureHookClearGlobalTextureID(TextureID texture);
bool TextureHookIsProcedural(const Texture& texture);
void TextureHookReloadProceduralMaterials(bool unload, bool reload);
void TextureHookMarkAllSpritesDirty();
int TextureHookActiveColorSpace();
int TextureHookAsyncUploadTimeSlice();
int TextureHookAsyncUploadBufferSize();
