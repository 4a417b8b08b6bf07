#pragma once
// The small textures the engine creates once graphics start: plain colours, a
// flat normal map, lighting lookups, shadow-filter noise, dither masks and one
// default texture per dimension, bound to the device's built-in properties.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

class Texture2D;
class Cubemap;
class StaticVertexFormat;

// Once per run (later calls return at once); the render settings' class
// initialiser calls it after the device exists.
void InitializeBuiltinTextures();
// Tests: forget the textures (destroying them) and start the noise generator afresh.
void CleanupBuiltinTextures();

Texture2D* GetBuiltinWhiteTexture();
Texture2D* GetBuiltinBlackTexture();
Texture2D* GetBuiltinAttenuationTexture();
// The curve that texture holds at x, the squared distance over the squared range: 1 / (1 + 25x),
// faded out linearly from x = 0.64 to 0 at 1.
float BuiltinLightAttenuation(float x);
Texture2D* GetBuiltinHaloTexture();
Cubemap* GetBuiltinBlackCubeTexture();
TextureID GetBuiltinBlackTextureID();
TextureID GetBuiltinBlackCubeTextureID();
// Dimension 0-6; 0 outside.
TextureID GetBuiltinDefaultTextureID(int dimension);
const ShaderTextureProperty& GetBuiltinDefaultTexEnv(int dimension);
// Named built-in textures, for tests and tools; null when absent.
class Texture;
Texture* FindBuiltinTexture(const char* name);
// Position and texture coordinate 0 (channel mask 9), filled in when graphics start.
const StaticVertexFormat& GetBlitVertexFormat();
