#pragma once
// The cache of generated text meshes that text meshes, screen texts and the immediate-mode GUI
// share: one layout per distinct request, kept while it is asked for and dropped five frames later.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

class Mesh;
namespace TextRendering
{
class Font;
}

// Anchor 9 asks for any anchor and alignment; alignment 3 takes the alignment from the anchor.
const int32_t kTextAnchorAny = 9;
const int32_t kTextAlignFromAnchor = 3;

struct TextMeshRequest
{
    const uint16_t* text = nullptr;
    int32_t length = 0;
    TextRendering::Font* font = nullptr; // null: the built-in font
    int32_t anchor = 0;
    int32_t alignment = 0;
    bool richText = true;
    bool pixelCorrect = false;
    PackedColorRGBA color = PackedColorRGBA(255, 255, 255, 255);
    int32_t fontSize = 0;
    float wrapWidth = 0.0f;
    float tabSize = 4.0f;
    float lineSpacing = 1.0f;
    float pixelGrid = 1.0f;
    int32_t fontStyle = 0;
};

class CachedTextMesh
{
public:
    ~CachedTextMesh();

    Mesh* GetMesh() const { return m_Mesh; }
    int32_t GetFontID() const { return m_Font; }
    const Rectf& GetBounds() const { return m_Bounds; }
    int32_t GetAnchor() const { return m_Anchor; }
    int32_t GetAlignment() const { return m_Alignment; }
    int32_t GetFontSize() const { return m_FontSize; }
    const dynamic_array<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    int32_t GetLastUsedFrame() const { return m_LastUsedFrame; }

    // Where the text's top-left goes inside the rectangle, by the entry's anchor.
    Vector2f GetTextOffset(const Rectf& rect) const;
    Vector2f GetCursorPosition(const Rectf& rect, int32_t index) const;
    int32_t GetCursorIndex(const Rectf& rect, const Vector2f& point) const;

    // The cache's own steps: whether a (normalised) request is this entry, and its layout.
    CachedTextMesh(const TextMeshRequest& request, int32_t fontID);
    bool Matches(const TextMeshRequest& request, int32_t fontID) const;
    // The hash of every setting Matches compares exactly (anchor and alignment left out, since a
    // request may take any): equal for an entry and every request it matches.
    uint64_t GetKey() const { return m_Key; }
    static uint64_t KeyOf(const TextMeshRequest& request, int32_t fontID);
    void Generate(TextRendering::Font& font);
    void Touch(int32_t frame) { m_LastUsedFrame = frame; }

private:
    float LineHeight() const;

    Mesh* m_Mesh = nullptr;
    TextRendering::Font* m_FontObject = nullptr;
    int32_t m_Font = 0;
    Rectf m_Bounds;
    int32_t m_Anchor = 0;
    bool m_PixelCorrect = false;
    float m_WrapWidth = 0.0f;
    int32_t m_Alignment = 0;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    bool m_RichText = true;
    int32_t m_FontSize = 0;
    float m_PixelGrid = 1.0f;
    int32_t m_FontStyle = 0;
    PackedColorRGBA m_Color;
    dynamic_array<uint16_t> m_Text;
    dynamic_array<Vector2f> m_CursorPositions;
    int32_t m_LastUsedFrame = 0;
    uint64_t m_Key = 0;
};

// The entry for the request, generated on a miss; null when there is no font at all (neither the
// request's nor the built-in one), in which case nothing is drawn.
CachedTextMesh* GetTextMeshGenerator(const TextMeshRequest& request);
// Drops entries unused for more than five frames; once per frame.
void SweepTextMeshCache();
void FlushTextMeshCache();
size_t GetTextMeshCacheSize();

// The built-in "Arial.ttf" font, looked up once and kept; null when the resources lack it.
TextRendering::Font* GetBuiltinFont();
