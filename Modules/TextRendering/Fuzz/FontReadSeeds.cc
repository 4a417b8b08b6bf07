// Writes the font fuzzer's seed corpus with the font writer: a static font with glyphs and
// kerning, and dynamic fonts over the bytes of DejaVu Serif (read from the fonts package now,
// not kept in the source tree) under both readers. Usage: FontReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/Fuzz/FontFuzzSupport.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// Builds a static and then a dynamic font in memory and saves each under several modes. A seed is
// the mode byte followed by the font's serialized bytes, which is how the font fuzzer splits its
// input. The names-only seed has to be written before ReadFile fills the font data, or it would
// carry the font bytes too. A seed file that cannot be opened is skipped.
void WriteSeed(const std::string& path, uint8_t mode, const dynamic_array<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fwrite(&mode, 1, 1, file);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Appends to what bytes already holds. An empty file still returns true; only a failed open
// returns false.
bool ReadFile(const char* path, dynamic_array<char>& bytes)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    char buffer[65536];
    size_t read;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        for (size_t i = 0; i < read; ++i)
            bytes.push_back(buffer[i]);
    std::fclose(file);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    FontFuzzScope scope;

    TextRendering::Font* fixed = scope.NewFont();
    fixed->SetDefaultValues();
    fixed->SetName("static");
    fixed->SetFontSize(12);
    fixed->SetLineSpacing(14.0f);
    TextRendering::FontImpl& impl = fixed->GetImpl();
    impl.m_AsciiStartOffset = 32;
    impl.m_ConvertCase = 1;
    for (int i = 0; i < 96; ++i)
    {
        TextRendering::CharacterInfo info;
        // Entries 3, 10, 17 and so on get index -1 in place of their own position.
        info.index = i % 7 == 3 ? -1 : i;
        // The cells form a grid 16 wide and 8 high, so entry 17 starts at (1/16, 1/8).
        info.uv = Rectf(float(i % 16) / 16.0f, float(i / 16) / 8.0f, 1.0f / 16.0f, -1.0f / 8.0f);
        info.vert = Rectf(0.0f, 10.0f, 7.0f, -12.0f);
        info.advance = 8.0f;
        info.flipped = i % 5 == 0;
        impl.m_CharacterRects.push_back(info);
    }
    impl.m_KerningValues.push_back(TextRendering::KerningEntry(std::make_pair(uint16_t('A'), uint16_t('V')), -1.0f));
    // The file name holds the mode in decimal: 0x15 gives static-mode21, which asks for style 1 at
    // size 4 with bit 0 set.
    for (uint8_t mode : {0, 1, 0x15})
        WriteSeed(folder + "/static-mode" + std::to_string(mode), mode, WriteObjectBytes(*fixed, 0));
    scope.Destroy(fixed);

    const char* kSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
    TextRendering::Font* dynamic = scope.NewFont();
    dynamic->SetDefaultValues();
    dynamic->SetName("dynamic");
    dynamic->SetFontSize(16);
    dynamic->GetImpl().m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    dynamic->GetImpl().m_FontNames.push_back(core::string("DejaVu Serif"));
    dynamic->GetImpl().m_FontNames.push_back(core::string("Serif Bold Italic"));
    WriteSeed(folder + "/names-only", 0x40, WriteObjectBytes(*dynamic, 0));
    // The modes vary style and size: 0x10 is style 0 at size 4, 0x25 style 1 at size 8, 0x38 style
    // 2 at size 12. Bit 1 stays clear in them because the bytes are written with flags 0.
    if (ReadFile(kSerif, dynamic->GetImpl().m_FontData))
        for (uint8_t mode : {0x10, 0x25, 0x38})
            WriteSeed(folder + "/serif-mode" + std::to_string(mode), mode, WriteObjectBytes(*dynamic, 0));
    else
        std::fprintf(stderr, "%s is missing: no seed with font bytes\n", kSerif);
    scope.Destroy(dynamic);
    return 0;
}
