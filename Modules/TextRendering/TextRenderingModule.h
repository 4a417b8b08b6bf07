#pragma once
// The text module: its interface object over the text mesh cache, and its life in the player
// (the per-frame sweep, the flushes after a scene load and at teardown).
#include "Modules/TextRendering/ITextRendering.h"

class ModuleRegistrar;

namespace TextRendering
{
class TextRenderingModule : public ITextRendering
{
public:
    CachedTextMesh* GetTextMeshGenerator(const uint16_t* text, int32_t length, Font* font, int32_t anchor,
                                         int32_t alignment, bool richText, bool pixelCorrect, PackedColorRGBA color,
                                         int32_t size, float wrapWidth, float tabSize, float lineSpacing,
                                         float pixelGrid, int32_t style) override;
    Vector2f GetCursorPosition(const CachedTextMesh& mesh, const Rectf& rect, int32_t index) override;
    int32_t GetCursorIndex(const CachedTextMesh& mesh, const Rectf& rect, const Vector2f& point) override;
    void FlushCache() override;
    int32_t GetCharacterCountInWidth(Font& font, const uint16_t* text, int32_t length, int32_t size, int32_t style,
                                     float width) override;
};

// Makes the module the engine's text interface and hooks the cache into the frame and the scene
// loads; DestroyTextRenderingModule undoes both and flushes the cache.
void CreateTextRenderingModule();
void DestroyTextRenderingModule();
} // namespace TextRendering

void RegisterTextRenderingModule(ModuleRegistrar& registrar);
