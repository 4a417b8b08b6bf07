#pragma once
// What the texture classes ask of layers above them (shaders, quality settings,
// sprites, procedural materials, player settings). Each hook has a harmless
// default until its owner installs the real one; tests reset them.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Object;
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
    // The persistent manager, which this layer does not link: whether it still finds
    // the object in its serialized file, and reading the object from it again.
    bool (*isObjectOnDisk)(const Object& object) = nullptr;
    bool (*reloadObjectFromDisk)(Object& object) = nullptr;
    // The folder streamed texture files must lie in (outside mounted archives).
    core::string (*streamingDataFolder)() = nullptr;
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
// Without hooks no object is on disk and nothing reloads.
bool TextureHookIsObjectOnDisk(const Object& object);
bool TextureHookReloadObjectFromDisk(Object& object);
// Without a hook: the file system's current directory, where the player starts in its data folder.
core::string TextureHookStreamingDataFolder();
int TextureHookAsyncUploadTimeSlice();
int TextureHookAsyncUploadBufferSize();
