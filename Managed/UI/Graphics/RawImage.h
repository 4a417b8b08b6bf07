#pragma once
// RawImage: a graphic drawing any texture as one quad over its rectangle, showing the part of the
// texture's UV space its UV rectangle names (not clamped: outside 0..1 the texture's wrap mode
// repeats or clamps it).
#include "Managed/UI/Graphics/MaskableGraphic.h"

namespace OrvixEngine::UI
{
struct RawImage : MaskableGraphic
{
    Texture* m_Texture;
    Rect m_UVRect;

    static KestromClass* ManagedClass();
    void Construct();

    // The texture, else the material's main texture, else the shared white texture.
    Texture* get_mainTexture();
    Texture* get_texture() { return m_Texture; }
    void set_texture(Texture* value);
    Rect get_uvRect() { return m_UVRect; }
    void set_uvRect(Rect value);
    // The element takes the texture's pixel size times the UV rectangle's (halves to even).
    void SizeToTexture();
    void OnPopulateMesh(VertexHelper* vh);
};
} // namespace OrvixEngine::UI
