/*
 * Declares an abstract class through which callers get a laid-out text mesh and ask questions
 * about it. The mesh returned by GetTextMeshGenerator is what the two cursor calls take, one
 * turning a character index into a point and the other a point into an index.
 * GetCharacterCountInWidth works from raw text and needs no mesh. Text is passed as UTF-16 with
 * its length.
 */
#pragma once
// The text module's interface: how other modules reach the text mesh cache without linking to it
// (GetITextRendering, Runtime/Core/Modules/ModuleInterfaces.h).
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

// Declared outside the namespace because the class is global. Inside, the name would mean a
// different type.
class CachedTextMesh;

namespace TextRendering
{
class Font;

class ITextRendering
{
public:
    virtual ~ITextRendering() {}
    virtual CachedTextMesh* GetTextMeshGenerator(const uint16_t* text, int32_t length, Font* font, int32_t anchor,
                                                 int32_t alignment, bool richText, bool pixelCorrect,
                                                 PackedColorRGBA color, int32_t size, float wrapWidth, float tabSize,
                                                 float lineSpacing, float pixelGrid, int32_t style) = 0;
    virtual Vector2f GetCursorPosition(const CachedTextMesh& mesh, const Rectf& rect, int32_t index) = 0;
    virtual int32_t GetCursorIndex(const CachedTextMesh& mesh, const Rectf& rect, const Vector2f& point) = 0;
    virtual void FlushCache() = 0;
    virtual int32_t GetCharacterCountInWidth(Font& font, const uint16_t* text, int32_t length, int32_t size,
                                             int32_t style, float width) = 0;
};
} // namespace TextRendering
