// Feeds arbitrary bytes to the font readers, wakes the font (a dynamic font opens its
// faces from the bytes it read), then asks for every glyph from 0 to 255 the way text
// does: cached into the texture, looked up, measured, and rendered once more straight.
#include <cstddef>
#include <cstdint>

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/Fuzz/FontFuzzSupport.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static FontFuzzScope* scope = new FontFuzzScope();
    // Bit 0: safe reader; bit 1: the other byte order; bits 2-3: style; bits 4-7: size step.
    const uint8_t mode = data[0];
    const uint32_t flags = (mode & 2) ? 0x200u : 0u;
    TextRendering::Font* font = scope->NewFont();
    ReadObjectBytes(*font, data + 1, size - 1, (mode & 1) != 0, flags);
    // The stored texture reference names nothing here; the font gets a texture of its own.
    Texture2D* texture = static_cast<Texture2D*>(ProduceFuzzObject(Texture2D::GetClassTypeRecord()));
    font->SetTexture(PPtr<Texture>(texture));
    font->AwakeAfterLoad(0);

    TextRendering::FontImpl& impl = font->GetImpl();
    const int32_t style = (mode >> 2) & 3;
    const int32_t sizeAsked = (mode >> 4) * 4;
    uint16_t text[256];
    for (int i = 0; i < 256; ++i)
        text[i] = uint16_t(i);
    impl.CacheCharacters(text, 256, sizeAsked, style, nullptr, 0, 1.0f);
    for (uint32_t c = 0; c < 256; ++c)
    {
        Rectf vert, uv;
        bool flipped = false;
        uint32_t limits = 0;
        impl.GetCharacterRenderInfo(c, sizeAsked, style, vert, uv, flipped, &limits, 1.0f);
        impl.GetCharacterAdvance(c, sizeAsked, style, &limits, 1.0f);
        impl.HasCharacter(c, sizeAsked, style);
    }
    impl.GetCharacterCountInWidth(text + 32, 64, sizeAsked, style, 200.0f);
    if (impl.IsDynamic())
        for (uint32_t c = 0; c < 256; c += 17)
        {
            int32_t width = 0, rows = 0, pitch = 0;
            Rectf vert;
            float advance = 0.0f;
            impl.RenderGlyph(width, rows, pitch, vert, advance, c, sizeAsked, 1.0f, style);
        }
    scope->Destroy(font);
    DestroyObjectImmediate(texture, true);
    return 0;
}
