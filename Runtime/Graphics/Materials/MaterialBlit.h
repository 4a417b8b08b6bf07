#pragma once
// Drawing a full-target quad with one pass of a material, the way textures are filled on the GPU.
class Material;
class RenderTexture;
class Texture;

// Sets the source (when given) as "_MainTex", makes the destination the target (when given, else the
// active target stays) and draws the unit quad with the pass. False when the pass cannot be applied.
bool BlitWithMaterial(Texture* source, RenderTexture* destination, Material& material, int pass);
