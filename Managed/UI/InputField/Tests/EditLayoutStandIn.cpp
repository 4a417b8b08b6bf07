/*
 * Answers the text generator's internal calls from a fixed grid, so a field can be laid out
 * without a real font. Populate does the work: it rebuilds the record kept for its generator, and
 * the vertex, character, line, count and extent calls read that record back. They therefore
 * describe the last Populate of the same generator. RegisterEditLayoutStandIns ties the functions
 * to the engine's call names, and has to run before a generator can be answered from here.
 */
#include "Managed/UI/InputField/Tests/EditLayoutStandIn.h"

#include "Runtime/Mono/ManagedApi/TextRenderingModule/Font.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedText.h"
#include "Runtime/Mono/ScriptingClassApi.h"

namespace UITest
{
namespace InputFieldNatives
{
using namespace OrvixEngine;

std::map<const TextGenerator*, EditLayout>& EditLayouts()
{
    static std::map<const TextGenerator*, EditLayout> s_Layouts;
    return s_Layouts;
}

// Indexing the map makes an empty record for a generator it has not met, so the readers give no
// characters and no lines before the first Populate. Map entries keep their address as others are
// added, so the pointer stays good.
EditLayout* LayoutOf(TextGenerator* generator)
{
    return &EditLayouts()[generator];
}

// Font, size, wrapping and overflow settings are ignored: a line breaks at a line feed and nowhere
// else, and the extents are stored without cutting the text.
bool Populate(TextGenerator* generator, KestromString* text, Font*, OrvixEngine::Color*, int32_t, float, float,
              OrvixEngine::FontStyle, bool, bool, int32_t, int32_t, int32_t, int32_t, bool, TextAnchor, float extentsX,
              float extentsY, float, float, bool, bool, uint32_t* error)
{
    auto* layout = LayoutOf(generator);
    layout->text = std::u16string(TextUnits(text));
    layout->width = extentsX;
    layout->height = extentsY;
    layout->characters.clear();
    layout->lines.clear();
    float top = 0.0f;
    int32_t column = 0;
    layout->lines.push_back(UILineInfo{0, 20, top, 0.0f});
    for (size_t i = 0; i < layout->text.size(); ++i)
    {
        // A line feed takes a cell of its own. For "ab\ncd" the cells start at x 0, 10, 20 and
        // then 0, 10 one line down, and the lines start at indices 0 and 3.
        layout->characters.push_back(UICharInfo{Vector2{10.0f * float(column++), top}, 10.0f});
        if (layout->text[i] == u'\n')
        {
            top -= 20.0f;
            column = 0;
            layout->lines.push_back(UILineInfo{int32_t(i) + 1, 20, top, 0.0f});
        }
    }
    // The closing character of no width makes the count the text's length plus one; an empty text
    // still has one line and one character.
    layout->characters.push_back(UICharInfo{Vector2{10.0f * float(column), top}, 0.0f});
    *error = 0;
    return true;
}

void Vertices(TextGenerator* generator, KestromObject* list)
{
    auto* vertices = static_cast<ManagedValueList<UIVertex>*>(list);
    vertices->Clear();
    for (const UICharInfo& character : LayoutOf(generator)->characters)
        for (int32_t corner = 0; corner < 4; ++corner)
        {
            UIVertex vertex = UIVertex::simpleVert();
            // Corners run left top, right top, right bottom, left bottom, and the closing
            // character gets a full cell too.
            vertex.position = Vector3{character.cursorPos.x + (corner == 1 || corner == 2 ? 10.0f : 0.0f),
                                      character.cursorPos.y - (corner >= 2 ? 20.0f : 0.0f), 0.0f};
            vertices->Add(vertex);
        }
}

void Characters(TextGenerator* generator, KestromObject* list)
{
    auto* characters = static_cast<ManagedValueList<UICharInfo>*>(list);
    characters->Clear();
    for (const UICharInfo& character : LayoutOf(generator)->characters)
        characters->Add(character);
}

void Lines(TextGenerator* generator, KestromObject* list)
{
    auto* lines = static_cast<ManagedValueList<UILineInfo>*>(list);
    lines->Clear();
    for (const UILineInfo& line : LayoutOf(generator)->lines)
        lines->Add(line);
}

int32_t CharacterCount(TextGenerator* generator)
{
    return int32_t(LayoutOf(generator)->characters.size());
}

int32_t LineCount(TextGenerator* generator)
{
    return int32_t(LayoutOf(generator)->lines.size());
}

void Extents(TextGenerator* generator, Rect* out)
{
    auto* layout = LayoutOf(generator);
    *out = Rect{0.0f, 0.0f, layout->width, layout->height};
}

bool HasCharacter(Font*, char16_t ch)
{
    return ch >= u' ';
}

void RegisterEditLayoutStandIns()
{
    // The function's type is dropped on registration, so the compiler does not check a signature
    // against the call it answers.
    RegisterStandInCall("OrvixEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp", &Populate);
    RegisterStandInCall("OrvixEngine.TextGenerator::GetVerticesInternal", &Vertices);
    RegisterStandInCall("OrvixEngine.TextGenerator::GetCharactersInternal", &Characters);
    RegisterStandInCall("OrvixEngine.TextGenerator::GetLinesInternal", &Lines);
    RegisterStandInCall("OrvixEngine.TextGenerator::INTERNAL_get_rectExtents", &Extents);
    RegisterStandInCall("OrvixEngine.TextGenerator::get_characterCount", &CharacterCount);
    RegisterStandInCall("OrvixEngine.TextGenerator::get_lineCount", &LineCount);
    RegisterStandInCall("OrvixEngine.Font::HasCharacter", &HasCharacter);
}
} // namespace InputFieldNatives
} // namespace UITest
