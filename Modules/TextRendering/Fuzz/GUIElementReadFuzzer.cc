// Feeds arbitrary bytes to the GUI texture, GUI text and GUI layer readers, then uses what was read
// the way drawing and hit tests do: the texture's rectangle and bordered grid, the text's layout
// over a static font (any anchor, alignment, size and style) and its rectangles.
#include <cstddef>
#include <cstdint>

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/Fuzz/GUIElementFuzzSupport.h"
#include "Modules/TextRendering/GUIText.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Runtime/Graphics/GUI/GUITexture.h"
#include "Runtime/Graphics/GUI/GUITextureGeometry.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
TextRendering::Font* FuzzFont()
{
    static TextRendering::Font* font = nullptr;
    if (font == nullptr)
    {
        font = static_cast<TextRendering::Font*>(ProduceFuzzObject(TextRendering::Font::GetClassTypeRecord()));
        font->SetDefaultValues();
        font->SetFontSize(10);
        font->SetLineSpacing(12.0f);
        TextRendering::FontImpl& impl = font->GetImpl();
        impl.m_Ascent = 8.0f;
        impl.m_Descent = -2.0f;
        for (uint16_t c = 32; c < 127; ++c)
            impl.AddCharacterInfo(Rectf(0.0f, 0.0f, 0.1f, 0.1f), Rectf(0.0f, 8.0f, 5.0f, -8.0f), c, false, 0, 0, 6.0f,
                                  1.0f);
    }
    return font;
}

float UseTexture(GUITexture& texture)
{
    const Rectf r = texture.GetScreenRect(Rectf(0.0f, 0.0f, 64.0f, 64.0f));
    GUITextureMesh mesh;
    BuildBorderedGUITexture(r, texture.m_LeftBorder, texture.m_RightBorder, texture.m_TopBorder, texture.m_BottomBorder,
                            16, 16, PackedColorRGBA::FromColorRGBA(texture.m_Color), mesh);
    float sum = r.width + r.height;
    for (int i = 0; i < mesh.indexCount; ++i)
        sum += mesh.vertices[mesh.indices[i]].position.x;
    return sum;
}

float UseText(TextRenderingPrivate::GUIText& text)
{
    text.m_Font = PPtr<Object>(FuzzFont()->GetInstanceID());
    float sum = 0.0f;
    if (CachedTextMesh* mesh = text.GetTextMesh(*FuzzFont()))
        sum += mesh->GetBounds().width + mesh->GetTextOffset(Rectf(0.0f, 0.0f, 10.0f, 10.0f)).y;
    for (bool pixelCorrect : {true, false})
    {
        text.m_PixelCorrect = pixelCorrect;
        const Rectf r = text.GetScreenRect(Rectf(0.0f, 0.0f, 64.0f, 64.0f));
        sum += r.x + r.height;
    }
    return sum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static GUIElementFuzzScope* scope = new GUIElementFuzzScope();
    const bool safe = (data[0] & 1) != 0;
    const GUIElementFuzzKind kind = GUIElementFuzzKind((data[0] >> 1) % 3);
    Object* object = scope->NewElement(kind);
    ReadObjectBytes(*object, data + 1, size - 1, safe, 0);
    volatile float sink = 0.0f;
    if (kind == kFuzzGUITexture)
        sink = UseTexture(*static_cast<GUITexture*>(object));
    else if (kind == kFuzzGUIText)
        sink = UseText(*static_cast<TextRenderingPrivate::GUIText*>(object));
    (void)sink;
    scope->Destroy(object);
    // The cache keeps every distinct text for a few frames; a fuzz run has no frames.
    FlushTextMeshCache();
    return 0;
}
