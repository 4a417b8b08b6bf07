// Style drawing on the device (see GUIStyleDrawing.h).
#include "Modules/IMGUI/GUIStyleDrawing.h"

#include <cmath>

#include "Modules/IMGUI/GUIResources.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Modules/TextRendering/TextMeshDrawing.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GUI/DrawGUITexture.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Texture/Texture.h"

namespace
{
// The GUI texture shaders draw the texture times twice the vertex colour, so an 8-bit tint of 128
// leaves the texture as it is: a tint of 1 is stored as half.
PackedColorRGBA GUITextureTint(const ColorRGBA& tint)
{
    return PackedColorRGBA::FromColorRGBA(ColorRGBA(tint.r * 0.5f, tint.g * 0.5f, tint.b * 0.5f, tint.a * 0.5f));
}

void DrawStyleTexture(const Rectf& rect, Texture* texture, const RectOffset& border, const ColorRGBA& tint,
                      Material* material)
{
    if (!IsGfxDevicePresent())
        return;
    DrawGUITexture(rect, texture, border.left, border.right, border.top, border.bottom, GUITextureTint(tint), material,
                   1.0f, -1);
}

// The mesh's vertices are laid out from the text's top-left in the GUI's y-down pixels; the view
// matrix moves them to the anchor point inside the rectangle. The tint is in the vertex colours.
void DrawStyleText(CachedTextMesh& generator, const Rectf& textRect, TextRendering::Font* font, const ColorRGBA&)
{
    Mesh* mesh = generator.GetMesh();
    Material* material = GetGUITextureClipTextMaterial();
    if (!IsGfxDevicePresent() || mesh == nullptr || material == nullptr)
        return;
    static FastPropertyName s_Color, s_MainTex;
    if (!s_Color.IsValid())
    {
        s_Color.Init("_Color");
        s_MainTex.Init("_MainTex");
    }
    material->SetColor(s_Color, ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));
    Texture* texture = font != nullptr ? static_cast<Texture*>(PPtr<Texture>(font->GetTextureInstanceID())) : nullptr;
    material->SetTexture(s_MainTex, texture);
    GfxDevice& device = GetGfxDevice();
    SavedDeviceMatrices saved(device);
    const Vector2f anchor = generator.GetTextOffset(textRect);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(std::floor(anchor.x + 0.5f), std::floor(anchor.y + 0.5f), 0.0f));
    device.SetViewMatrix(view);
    DrawTextMeshGeometry(*mesh, *material);
}
} // namespace

GUIStyleDrawHooks GetGUIStyleDeviceDrawHooks()
{
    GUIStyleDrawHooks hooks;
    hooks.drawTexture = &DrawStyleTexture;
    hooks.drawText = &DrawStyleText;
    return hooks;
}
