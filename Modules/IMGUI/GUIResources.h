#pragma once
// The resources every GUI draw shares, made on first use and kept for the process: the 16 x 16 clip
// texture, the texture-clip and text-clip materials, and the default font and skin references (a
// reference that stops resolving is looked up again on the next use).
#include <cstdint>

class Material;
class Texture2D;

Texture2D* EnsureGUIClipTexture();
Material* GetGUITextureClipMaterial();
Material* GetGUITextureClipTextMaterial();
// Tests: forget the cached references and the default-font warning (objects are the registry's).
void ResetGUIResourcesForTests();
