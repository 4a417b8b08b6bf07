#pragma once
// The GUI text: a legacy screen-space text element drawn by a camera's GUI layer, either in whole
// screen pixels (pixel correct) or scaled in screen units, placed by its transform, anchor,
// alignment and pixel offset.
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Graphics/GUI/GUIElement.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class CachedTextMesh;
class Material;
namespace TextRendering
{
class Font;
}

namespace TextRenderingPrivate
{
class GUIText : public GUIElement
{
    DECLARE_OBJECT_CLASS(GUIText)
    // The behaviour's fields, then text, anchor, alignment, pixel offset, line spacing, tab size,
    // font, material, font size, font style, colour, pixel correct and rich text; version 3.
    DECLARE_OBJECT_SERIALIZE()
public:
    GUIText(MemoryLabel label, ObjectCreationMode mode);

    void SetDefaultValues() override;
    void Render(const Rectf& screenRect, uint32_t channels) override;
    // The screen size comes from the cameras' screen, not from the argument.
    Rectf GetScreenRect(const Rectf& screenRect) override;

    // The font and material to draw with: the element's, else the font's default material, else
    // the built-in "Arial.ttf" and its material. False (both null) when none can be had.
    bool GetFontAndMaterial(TextRendering::Font*& font, Material*& material);
    // Stores the material's instance ID; the text mesh is not generated again.
    void SetMaterial(Material* material);
    // The material the managed getter hands out: the drawing material (or the built-in "Font.mat"),
    // copied once into an instance this element owns, which then becomes its material.
    Material* GetInstantiatedMaterial();

    // The cached text mesh for the current fields; null without text or font.
    CachedTextMesh* GetTextMesh(TextRendering::Font& font);

    core::string m_Text;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    bool m_PixelCorrect = true;
    bool m_RichText = true;
    Vector2f m_PixelOffset = Vector2f(0.0f, 0.0f);
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    PackedColorRGBA m_Color = PackedColorRGBA(255, 255, 255, 255);
    PPtr<Object> m_Font;
    PPtr<Object> m_Material;

protected:
    ~GUIText() override = default;

private:
    // The element's position in whole pixels for a W x H screen (pixel correct).
    Vector2f PixelOrigin(float width, float height) const;
    // The text offset o with the alignment's shift, and the mesh's bounds size.
    Vector2f TextOffset(const CachedTextMesh& mesh) const;
};
} // namespace TextRenderingPrivate

// Tests: forgets the kept built-in font and the one-time material message.
void ResetGUITextBuiltinFont();

void RegisterGUITextClass();
