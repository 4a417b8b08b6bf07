// Writes the GUI element fuzzer's seed corpus with the objects' own writers: a bordered GUI
// texture, a GUI text with a rich-text string, and a GUI layer, each for both readers.
// Usage: GUIElementReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Modules/TextRendering/Fuzz/GUIElementFuzzSupport.h"
#include "Modules/TextRendering/GUIText.h"
#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Graphics/GUI/GUITexture.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// Fills in one object of each kind and saves it twice, once per reader. The object is serialized a
// single time and only the leading mode byte differs, so both seeds share the same payload. That
// byte comes from GUIElementFuzzMode, whose bits the fuzzer takes apart again: texture gives 0 and
// 1, text 2 and 3, layer 4 and 5.
void WriteSeeds(const std::string& folder, const std::string& name, GUIElementFuzzKind kind, Object& object)
{
    const dynamic_array<uint8_t> bytes = WriteObjectBytes(object, 0);
    for (bool safe : {false, true})
    {
        dynamic_array<uint8_t> seed(kMemTempAlloc);
        seed.push_back(GUIElementFuzzMode(safe, kind));
        seed.insert(seed.end(), bytes.begin(), bytes.end());
        WriteFuzzSeed(folder, name + (safe ? "-tree" : "-binary"), seed);
    }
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
    GUIElementFuzzScope scope;

    GUITexture* texture = static_cast<GUITexture*>(scope.NewElement(kFuzzGUITexture));
    texture->SetDefaultValues();
    // The inset is 16 by 16 and centred on its origin, from -8 to 8. Borders of 4 on each side
    // leave 8 in the middle, so the bordered grid has a centre cell.
    texture->m_PixelInset = Rectf(-8.0f, -8.0f, 16.0f, 16.0f);
    texture->m_LeftBorder = texture->m_RightBorder = texture->m_TopBorder = texture->m_BottomBorder = 4;
    WriteSeeds(folder, "texture", kFuzzGUITexture, *texture);

    TextRenderingPrivate::GUIText* text = static_cast<TextRenderingPrivate::GUIText*>(scope.NewElement(kFuzzGUIText));
    text->SetDefaultValues();
    // Two lines with one bold and one colour tag give the fuzzer nested markup characters, a line
    // break and a tag value to mutate.
    text->m_Text = "Score <b>0</b>\n<color=#ff0000>x</color>";
    text->m_Anchor = 4;
    text->m_Alignment = 1;
    text->m_PixelOffset = Vector2f(2.0f, -3.0f);
    WriteSeeds(folder, "text", kFuzzGUIText, *text);

    Object* layer = scope.NewElement(kFuzzGUILayer);
    WriteSeeds(folder, "layer", kFuzzGUILayer, *layer);

    // The scope was declared first and is destroyed last, so the registry is still there for these
    // calls.
    scope.Destroy(layer);
    scope.Destroy(text);
    scope.Destroy(texture);
    return 0;
}
