#pragma once
// The GUI texture: a textured screen rectangle placed by its transform (screen units) and pixel
// inset, cut by its borders into a three-by-three grid of cells.
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Graphics/GUI/GUIElement.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class Texture;

class GUITexture : public GUIElement
{
    DECLARE_OBJECT_CLASS(GUITexture)
    // The behaviour's fields, then "m_Texture" (PPtr<Texture>), "m_Color" (ColorRGBA),
    // "m_PixelInset" (Rectf) and the left, right, top and bottom borders (int); no version.
    DECLARE_OBJECT_SERIALIZE()
public:
    GUITexture(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int32_t mode) override;
    void SetDefaultValues() override;

    void Render(const Rectf& screenRect, uint32_t channels) override;
    // x from (p.x - s.x / 2) * W + inset.x to (p.x + s.x / 2) * W + inset.x + inset.width, y alike,
    // for the transform's world position p and lossy scale s.
    Rectf GetScreenRect(const Rectf& screenRect) override;

    void SetTexture(Texture* texture);
    // Null when the reference does not resolve to a texture.
    Texture* GetTexture() const;
    // Takes effect in the vertex colours of the next draw.
    void SetColor(const ColorRGBA& color);
    const ColorRGBA& GetColor() const { return m_Color; }

    // The texture's "_MainTex" binding and scale on the GUI texture material.
    void UpdateMaterialProperties();

    int32_t m_LeftBorder = 0, m_RightBorder = 0, m_TopBorder = 0, m_BottomBorder = 0;
    PPtr<Object> m_Texture;
    ColorRGBA m_Color = ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f);
    Rectf m_PixelInset = Rectf(0.0f, 0.0f, 0.0f, 0.0f);

protected:
    ~GUITexture() override = default;

private:
    // The texture's state the material was set up for, to notice changes at draw time.
    int32_t m_ImageWidth = 0, m_ImageHeight = 0, m_MipLimit = 0;
};

void RegisterGUITextureClass();
