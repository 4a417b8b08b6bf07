// The component that shows 3D text: it lays its text out through the text mesh cache, scales the
// cached mesh by the font's pixel scale and its character size into a mesh of its own, and hands
// that to the mesh renderer of its game object.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class Mesh;
namespace TextRendering
{
class Font;
}

class TextMesh final : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(TextMesh)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kClassID = kClassIDTextMesh,
    };

    TextMesh(MemoryLabel label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    void SetDefaultValues() override;

    // Regenerates only when the text changes.
    void SetText(const core::string& text);
    const core::string& GetText() const { return m_Text; }
    // Only the stored field, for tools that write text meshes without laying them out.
    void SetStoredText(const core::string& text);
    // Lays the text out again and shows it; draws nothing when there is no font at all.
    void ApplyToMesh();
    // Gives an active game object's mesh renderer the text's mesh, and the font's material when
    // its first slot is empty.
    void SetupMeshRenderer();
    // The font, else the built-in one; null when neither exists.
    TextRendering::Font* GetFont() const;
    // The text's own mesh, made on first use.
    Mesh* GetMesh();

    void SetFont(int32_t instanceID) { m_Font = PPtr<TextRendering::Font>(instanceID); }
    int32_t GetFontID() const { return m_Font.GetInstanceID(); }

    static void InitializeClass();

protected:
    ~TextMesh() override = default;

private:
    core::string m_Text;
    PPtr<TextRendering::Font> m_Font;

public:
    // Set these, then ApplyToMesh.
    float m_OffsetZ = 0.0f;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    PackedColorRGBA m_Color = PackedColorRGBA(255, 255, 255, 255);
    bool m_RichText = true;

private:
    Mesh* m_Mesh = nullptr;
};

void RegisterTextMeshClass();
// After a font texture was rebuilt: the cache goes and every text mesh is laid out again with the
// glyphs' new places.
void RefreshTextMeshes();
