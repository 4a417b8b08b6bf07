// libFuzzer target: rich text. The first bytes pick the layout settings, the rest is the UTF-16 text
// (two bytes a unit). The text's tags are parsed, then laid out by the layout engine and by the
// managed generator's populate over a static font with a few glyphs and kerning pairs, or a dynamic
// font without faces. Parsed records must lie inside the text and balance; a layout must stay inside
// its vertex array with whole quads.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontFaces.h"
#include "Modules/TextRendering/NativeTextGenerator.h"
#include "Modules/TextRendering/RichTextTags.h"
#include "Modules/TextRendering/TestSupport/FontEngineSetup.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"
#include "Runtime/Core/Strings/UTF8.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

using TextRendering::Font;

namespace
{
// Turns each input into eight setting bytes and a text, then runs that text through the tag
// parser, TextMeshGenerator and NativeTextGenerator. The fonts are made once in
// LLVMFuzzerInitialize and shared by all later inputs. A broken rule ends in a trap, which the
// fuzzer reports as a crash; error values from the layouts are not treated as failures. Several
// setting bytes feed more than one field, so changing how one is decoded also changes what saved
// inputs mean.
const size_t kSettingBytes = 8;
Font* s_StaticFont = nullptr;
Font* s_DynamicFont = nullptr;

Font* MakeFont(bool dynamic)
{
    Font* font = static_cast<Font*>(
        Object::Produce(Font::GetClassTypeRecord(), Font::GetClassTypeRecord(), 0, kMemFont, kCreateObjectDefault));
    font->SetDefaultValues();
    font->SetFontSize(10);
    font->SetLineSpacing(12.0f);
    TextRendering::FontImpl& impl = font->GetImpl();
    impl.m_Ascent = 8.0f;
    impl.m_Descent = -2.0f;
    impl.m_CharacterPadding = 1;
    if (dynamic)
        impl.m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    const uint16_t characters[] = {'a', 'b', ' ', '<', '>', 'W'};
    // Advances grow by one per character, from 3 for 'a' to 8 for 'W', so each glyph has its own
    // width. Only 'W' is stored flipped.
    float advance = 3.0f;
    for (uint16_t c : characters)
    {
        impl.AddCharacterInfo(Rectf(0.0f, 0.0f, 0.25f, 0.25f), Rectf(0.0f, 8.0f, advance, -8.0f), c, c == 'W', 0, 0,
                              advance, 1.0f);
        advance += 1.0f;
    }
    impl.m_KerningValues.push_back(TextRendering::KerningEntry(std::make_pair(uint16_t(0), uint16_t('a')), -2.0f));
    impl.m_KerningValues.push_back(TextRendering::KerningEntry(std::make_pair(uint16_t('a'), uint16_t('b')), -1.0f));
    return font;
}

// Starts may repeat but not go backwards, and each record must end within the text: start 4 with
// length 4 fits a text of 8 units, length 5 traps. Opening records add one to the depth and
// closing ones take one away.
void CheckRecords(const dynamic_array<TextFormatChange>& changes, int32_t length)
{
    int32_t previous = 0;
    int32_t depth = 0;
    for (const TextFormatChange& change : changes)
    {
        // The sum is widened first, since a large start plus length could overflow 32 bits and
        // slip past the comparison.
        if (change.start < previous || change.start < 0 || change.length < 0 ||
            int64_t(change.start) + change.length > length)
            __builtin_trap();
        previous = change.start;
        depth += IsClosingFormat(change) ? -1 : 1;
        // A closing record came before any opening one it could match. Checking only the final
        // depth would miss a close followed by an open.
        if (depth < 0)
            __builtin_trap();
    }
    if (depth != 0)
        __builtin_trap();
}

// The low three bits pick the case and the whole byte gives the value: 65 (low bits 1) becomes
// -65, 13 (low bits 5) becomes 3.25. The default case spans 1.25 to 63.75.
float SettingFloat(uint8_t byte)
{
    // Mostly ordinary values, with the ones layout must survive: zero, negative, huge, not a number.
    switch (byte & 7)
    {
    case 0:
        return 0.0f;
    case 1:
        return -float(byte);
    case 2:
        return NAN;
    case 3:
        return INFINITY;
    case 4:
        return 1e30f;
    default:
        return float(byte) / 4.0f;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // libFuzzer calls this once before the first input. The registry, device and fonts are kept
    // for the life of the process.
    QuietFuzzConsole();
    new ObjectRegistryTestScope();
    StartFontClassesAndEngine();
    GfxDeviceNull* device = new GfxDeviceNull();
    SetBackendGfxDevice(device);
    SetGfxDevice(device);
    s_StaticFont = MakeFont(false);
    s_DynamicFont = MakeFont(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Exactly eight bytes pass and give an empty text.
    if (size < kSettingBytes)
        return 0;
    const uint8_t* s = data;
    // An odd last byte is dropped: 13 bytes leave 5 after the settings, which make 2 units.
    std::vector<uint16_t> text((size - kSettingBytes) / 2);
    if (!text.empty())
        std::memcpy(text.data(), data + kSettingBytes, text.size() * 2);
    const int32_t length = int32_t(text.size());

    dynamic_array<TextFormatChange> changes(kMemTempAlloc);
    // Tags are parsed whatever the rich text bit says, so each text long enough to get here has
    // its records checked.
    ParseRichTextTags(text.data(), length, changes);
    CheckRecords(changes, length);

    // Byte 0 is a set of flags, with alignment in bits 5 and 6 and best fit in bit 7. For example
    // 0xC5 means dynamic font, pixel snapping, alignment 2 and best fit.
    Font* font = (s[0] & 1) ? s_DynamicFont : s_StaticFont;
    TextMeshGeneratorSettings settings;
    settings.text = text.data();
    settings.length = length;
    settings.font = font;
    settings.richText = (s[0] & 2) != 0;
    settings.pixelSnapping = (s[0] & 4) != 0;
    settings.generateOutOfBounds = (s[0] & 8) != 0;
    settings.alignByGeometry = (s[0] & 16) != 0;
    settings.alignment = (s[0] >> 5) & 3;
    // Style takes the low two bits and size the upper six, so 0x29 is style 1 at size 10 and sizes
    // run from 0 to 63.
    settings.style = s[1] & 3;
    settings.pixelSize = s[1] >> 2;
    // An odd byte 3 means unlimited height. Only even bytes reach SettingFloat here, so the height
    // can be zero, not a number, 1e30 or ordinary, but not negative.
    settings.extents = Vector2f(SettingFloat(s[2]), (s[3] & 1) ? FLT_MAX : SettingFloat(s[3]));
    settings.scaleFactor = SettingFloat(s[4]);
    settings.lineSpacing = SettingFloat(s[5]);
    settings.pixelGrid = SettingFloat(s[6]);
    // The sign bit of the tab size is also the bit that selects the smaller room below, so a
    // negative tab size comes with the tight vertex array.
    settings.tabSize = int8_t(s[7]);

    // Some runs get less room than the text needs: the layout must keep inside it.
    const size_t room = (s[7] & 0x80) ? size_t(length) : size_t(length) * 4 + 4;
    dynamic_array<UIVertex> vertices(kMemTempAlloc);
    // For 10 units this is either 10 vertices, enough for two whole quads, or 44.
    vertices.resize_initialized(room, UIVertex());
    TextMeshGenerator generator(vertices, settings);
    generator.Prepare();
    uint32_t error = 0;
    generator.Layout(&error);
    generator.GetBounds();
    const int32_t written = generator.GetVertexCount();
    if (written < 0 || written % 4 != 0 || size_t(written) > vertices.size())
        __builtin_trap();
    if (generator.GetCharacterPositions().size() > size_t(generator.GetCharacterLimit()) + 1 ||
        generator.GetLines().size() > size_t(generator.GetCharacterLimit()) + 1)
        __builtin_trap();

    // The native generator takes UTF-8, so the same units are converted before the second layout.
    core::string utf8(kMemTempAlloc);
    UTF16ToUTF8(text.data(), text.size(), utf8);
    TextGenerationSettings populate;
    populate.font = font;
    populate.richText = settings.richText;
    populate.fontSize = settings.pixelSize;
    populate.fontStyle = settings.style;
    populate.scaleFactor = settings.scaleFactor;
    populate.lineSpacing = settings.lineSpacing;
    populate.bestFit = (s[0] & 0x80) != 0;
    // The two limits come from different bytes, so the minimum may exceed the maximum, such as 31
    // against 4.
    populate.bestFitMinSize = s[5] & 31;
    populate.bestFitMaxSize = s[6] & 63;
    populate.horizontalOverflow = s[2] & 1;
    populate.verticalOverflow = (s[3] >> 1) & 1;
    populate.updateBounds = (s[4] & 1) != 0;
    populate.anchor = s[4] % 10;
    populate.extents = settings.extents;
    populate.pivot = Vector2f(0.5f, 0.5f);
    populate.generateOutOfBounds = settings.generateOutOfBounds;
    populate.alignByGeometry = settings.alignByGeometry;
    NativeTextGenerator native;
    native.Populate(utf8, populate, &error);
    // Populate must finish as populated even for zero, infinite or not-a-number settings, and its
    // reported count must match the array it hands out.
    if (!native.IsPopulated() || native.GetVertices().size() != size_t(native.GetVertexCount()))
        __builtin_trap();
    return 0;
}
