#pragma once
// The native side of a managed text generator: it lays a text out into a box (anchor, pivot,
// overflow, best fit) and keeps the vertices, character cursors and lines for the managed lists.
#include <cstdint>

#include "Modules/TextRendering/TextVertex.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Strings/CoreString.h"

namespace TextRendering
{
class Font;
}

struct TextGenerationSettings
{
    TextRendering::Font* font = nullptr;
    PackedColorRGBA color = PackedColorRGBA(255, 255, 255, 255);
    int32_t fontSize = 0;
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    int32_t fontStyle = 0;
    bool richText = false;
    bool bestFit = false;
    int32_t bestFitMinSize = 0;
    int32_t bestFitMaxSize = 0;
    int32_t verticalOverflow = 0;   // 1: the text may overflow vertically
    int32_t horizontalOverflow = 0; // 1: no wrapping
    bool updateBounds = false;
    int32_t anchor = 0; // 0..8, three rows of three from the top left
    Vector2f extents;
    Vector2f pivot;
    bool generateOutOfBounds = false;
    bool alignByGeometry = false;
};

// The offset that places bounds inside a box of the given size at the anchor and pivot.
Vector3f GetTextAnchorOffset(const Vector2f& box, const Rectf& bounds, int32_t anchor, const Vector2f& pivot,
                             bool snap);

class NativeTextGenerator
{
public:
    NativeTextGenerator();

    // Lays text (UTF-8) out; errorWord (may be null) receives the font's override flags, or the
    // no-font flag when there is no font, in which case nothing else changes.
    void Populate(const core::string& text, const TextGenerationSettings& settings, uint32_t* errorWord);

    const dynamic_array<UIVertex>& GetVertices() const { return m_Vertices; }
    const dynamic_array<UICharInfo>& GetCharacters() const { return m_Characters; }
    const dynamic_array<UILineInfo>& GetLines() const { return m_Lines; }
    bool IsPopulated() const { return m_Populated; }
    float GetExtentsWidth() const { return m_ExtentsWidth; }
    float GetExtentsHeight() const { return m_ExtentsHeight; }
    int32_t GetVertexCount() const { return m_VertexCount; }
    int32_t GetFontSizeUsed() const { return m_FontSizeUsed; }

private:
    dynamic_array<UIVertex> m_Vertices;
    dynamic_array<UICharInfo> m_Characters;
    dynamic_array<UILineInfo> m_Lines;
    bool m_Populated = false;
    float m_ExtentsWidth = 0.0f;
    float m_ExtentsHeight = 0.0f;
    int32_t m_VertexCount = 0;
    int32_t m_FontSizeUsed = 0;
};
