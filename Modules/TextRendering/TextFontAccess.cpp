// Text layout's reads of a font, over the font's glyph table and glyph cache.
#include "Modules/TextRendering/TextFontAccess.h"

#include <algorithm>

#include "Modules/TextRendering/Font.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Objects/References/PPtr.h"

using TextRendering::Font;
using TextRendering::FontImpl;
using TextRendering::KerningEntry;

FontLayoutMetrics GetFontLayoutMetrics(const Font& font)
{
    const FontImpl& impl = font.GetImpl();
    FontLayoutMetrics metrics;
    metrics.fontSize = font.GetFontSize();
    metrics.ascent = impl.m_Ascent;
    metrics.descent = impl.m_Descent;
    metrics.lineSpacing = font.GetLineSpacing();
    metrics.characterPadding = impl.m_CharacterPadding;
    // Only unpadded fonts widen their cells by half a texel, so only they look the texture up.
    if (impl.m_CharacterPadding == 0)
    {
        if (const Texture* texture = PPtr<Texture>(font.GetTextureInstanceID()))
        {
            metrics.textureWidth = texture->GetDataWidth();
            metrics.textureHeight = texture->GetDataHeight();
        }
    }
    return metrics;
}

bool GetFontIsDynamic(const Font& font)
{
    return font.GetImpl().IsDynamic();
}

void CacheFontCharacters(Font& font, const uint16_t* text, int32_t length, int32_t size, int32_t style,
                         const dynamic_array<TextFormatChange>* changes, float scale)
{
    font.GetImpl().CacheCharacters(text, length, size, style, changes != nullptr ? changes->data() : nullptr,
                                   changes != nullptr ? int32_t(changes->size()) : 0, scale);
}

void GetFontCharacterRenderInfo(Font& font, uint16_t c, int32_t size, int32_t style, Rectf& vert, Rectf& uv,
                                bool& flipped, uint32_t* errorWord, float scale)
{
    font.GetImpl().GetCharacterRenderInfo(c, size, style, vert, uv, flipped, errorWord, scale);
}

float GetFontCharacterAdvance(Font& font, uint16_t c, int32_t size, int32_t style, uint32_t* errorWord, float scale)
{
    return font.GetImpl().GetCharacterAdvance(c, size, style, errorWord, scale);
}

bool FindFontKerning(const Font& font, uint16_t left, uint16_t right, float& value)
{
    const dynamic_array<KerningEntry>& table = font.GetImpl().m_KerningValues;
    if (table.empty())
        return false;
    // The table is stored ascending by (left, right): the first entry not below the pair is the
    // only candidate.
    const std::pair<uint16_t, uint16_t> key(left, right);
    const KerningEntry* found =
        std::lower_bound(table.begin(), table.end(), key,
                         [](const KerningEntry& e, const std::pair<uint16_t, uint16_t>& k) { return e.first < k; });
    if (found == table.end() || found->first != key)
        return false;
    value = found->second;
    return true;
}
