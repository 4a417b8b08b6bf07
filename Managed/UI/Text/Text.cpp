/*
 * Draws a string as glyph quads and reports its preferred size to the layout system. A setter that
 * sees a real change stores it and marks vertices, layout or both dirty; the later rebuild reaches
 * OnPopulateMesh, which has the drawing generator lay out the string and copies the quads into the
 * vertex helper. A second generator serves the size queries, so measuring with other extents
 * leaves the drawn result alone. Both get their input from GetGenerationSettings, and their
 * results are divided by get_pixelsPerUnit. OnEnable and OnDisable add the text to the font
 * tracker and take it out again.
 */
#include "Managed/UI/Text/Text.h"

#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Managed/UI/Layout/LayoutInterfaces.h"
#include "Managed/UI/Text/FontRebuildTracker.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Resources.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::UI
{
namespace
{
const uint32_t kPrivate = 0x1;
const uint32_t kVirtual = kKestromMethodVirtual;

// Null counts as length 0, so callers can treat a missing string and an empty one alike.
int32_t LengthOf(const KestromString* text)
{
    return text != nullptr ? text->length : 0;
}

// Compares by content, so two string objects that both hold "abc" are the same text. Null and
// empty both have length 0 and get past the loop, but the last line tells them apart and returns
// false; two nulls are already caught by the pointer test.
bool SameText(const KestromString* a, const KestromString* b)
{
    if (a == b)
        return true;
    if (LengthOf(a) != LengthOf(b))
        return false;
    for (int32_t i = 0; i < LengthOf(a); ++i)
        if (a->chars[i] != b->chars[i])
            return false;
    return a != nullptr && b != nullptr;
}

// The cast depends on ManagedClass listing ITrackedText among the implemented interfaces. The font
// tracker takes a text in that form only.
ITrackedText* AsTracked(Text* text)
{
    return ManagedCastTo<ITrackedText>(text);
}
} // namespace

KestromClass* Text::ManagedClass()
{
    // The chain runs on the first call; later calls return the same class. The strings are the
    // managed names, and four fields carry one unlike their C++ member, such as "m_TextCache" for
    // m_DrawGenerator, so renaming a member must leave its string as it is. Overriding belongs to
    // the method registered just before it.
    static KestromClass* s_Class =
        ManagedClassDefinition<Text>(UIImage(), "OrvixEngine.UI", "Text", ManagedClassOf<MaskableGraphic>())
            .Field<&Text::m_FontData>("m_FontData")
            .Field<&Text::m_Text>("m_Text")
            .Field<&Text::m_DrawGenerator>("m_TextCache", kPrivate)
            .Field<&Text::m_LayoutGenerator>("m_TextCacheForLayout", kPrivate)
            .Field<&Text::m_SuppressFontRebuildCallback>("m_DisableFontTextureRebuiltCallback", kPrivate)
            .Field<&Text::m_QuadBuffer>("m_TempVerts", kPrivate)
            .Method<&Text::Construct>(".ctor")
            .Method<&Text::get_cachedTextGenerator>("get_cachedTextGenerator")
            .Method<&Text::get_cachedTextGeneratorForLayout>("get_cachedTextGeneratorForLayout")
            .Method<&Text::get_mainTexture>("get_mainTexture", kVirtual)
            .Overriding()
            .Method<&Text::FontTextureChanged>("FontTextureChanged", kVirtual)
            .Method<&Text::get_font>("get_font", kVirtual)
            .Method<&Text::set_font>("set_font")
            .Method<&Text::get_text>("get_text", kVirtual)
            .Method<&Text::set_text>("set_text", kVirtual)
            .Method<&Text::get_supportRichText>("get_supportRichText")
            .Method<&Text::set_supportRichText>("set_supportRichText")
            .Method<&Text::get_resizeTextForBestFit>("get_resizeTextForBestFit")
            .Method<&Text::set_resizeTextForBestFit>("set_resizeTextForBestFit")
            .Method<&Text::get_resizeTextMinSize>("get_resizeTextMinSize")
            .Method<&Text::set_resizeTextMinSize>("set_resizeTextMinSize")
            .Method<&Text::get_resizeTextMaxSize>("get_resizeTextMaxSize")
            .Method<&Text::set_resizeTextMaxSize>("set_resizeTextMaxSize")
            .Method<&Text::get_alignment>("get_alignment")
            .Method<&Text::set_alignment>("set_alignment")
            .Method<&Text::get_alignByGeometry>("get_alignByGeometry")
            .Method<&Text::set_alignByGeometry>("set_alignByGeometry")
            .Method<&Text::get_fontSize>("get_fontSize")
            .Method<&Text::set_fontSize>("set_fontSize")
            .Method<&Text::get_horizontalOverflow>("get_horizontalOverflow")
            .Method<&Text::set_horizontalOverflow>("set_horizontalOverflow")
            .Method<&Text::get_verticalOverflow>("get_verticalOverflow")
            .Method<&Text::set_verticalOverflow>("set_verticalOverflow")
            .Method<&Text::get_lineSpacing>("get_lineSpacing")
            .Method<&Text::set_lineSpacing>("set_lineSpacing")
            .Method<&Text::get_fontStyle>("get_fontStyle")
            .Method<&Text::set_fontStyle>("set_fontStyle")
            .Method<&Text::get_pixelsPerUnit>("get_pixelsPerUnit")
            .Method<&Text::GetGenerationSettings>("GetGenerationSettings")
            .Method<&Text::GetTextAnchorPivot>("GetTextAnchorPivot")
            .Method<&Text::AssignDefaultFont>("AssignDefaultFont")
            .Method<&Text::OnEnable>("OnEnable", kVirtual)
            .Overriding()
            .Method<&Text::OnDisable>("OnDisable", kVirtual)
            .Overriding()
            .Method<&Text::RefreshGeometry>("RefreshGeometry", kVirtual)
            .Overriding()
            .Method<&Text::OnPopulateMesh>("OnPopulateMesh", kVirtual)
            .Overriding()
            .Method<&Text::PrepareHorizontal>("PrepareHorizontal", kVirtual)
            .Method<&Text::PrepareVertical>("PrepareVertical", kVirtual)
            .Method<&Text::get_minWidth>("get_minWidth", kVirtual)
            .Method<&Text::get_preferredWidth>("get_preferredWidth", kVirtual)
            .Method<&Text::get_flexibleWidth>("get_flexibleWidth", kVirtual)
            .Method<&Text::get_minHeight>("get_minHeight", kVirtual)
            .Method<&Text::get_preferredHeight>("get_preferredHeight", kVirtual)
            .Method<&Text::get_flexibleHeight>("get_flexibleHeight", kVirtual)
            .Method<&Text::get_layoutPriority>("get_layoutPriority", kVirtual)
            .Implementing(ManagedClassOf<ILayoutMetrics>())
            .Implementing(ManagedClassOf<ITrackedText>())
            .Done();
    return s_Class;
}

void Text::Construct()
{
    // get_font and the setters go through m_FontData without a null test, so it has to be filled
    // before they are used.
    m_FontData = TextFontSettings::DefaultSettings();
    m_Text = KestromStringFromUTF8("");
    m_QuadBuffer = ManagedArray<UIVertex>::New(4);
    MaskableGraphic::Construct();
    // Set after the base constructor has run, so this is the value that stays.
    m_LegacyMeshPath = false;
}

TextGenerator* Text::get_cachedTextGenerator()
{
    // The text length matters only at creation: a generator made for 5 characters is kept when the
    // string later grows to 500.
    if (m_DrawGenerator == nullptr)
        m_DrawGenerator = LengthOf(m_Text) != 0 ? TextGenerator::New(m_Text->length) : TextGenerator::New();
    return m_DrawGenerator;
}

TextGenerator* Text::get_cachedTextGeneratorForLayout()
{
    if (m_LayoutGenerator == nullptr)
        m_LayoutGenerator = TextGenerator::New();
    return m_LayoutGenerator;
}

// Looks for a texture in the font's material first, then in the graphic's own material, and last
// in the base class. A font without a material, or whose material has no texture, falls through to
// the next choice.
Texture* Text::get_mainTexture()
{
    Font* font = get_font();
    if (Object::op_Implicit(font))
        if (Material* material = font->get_material(); Object::op_Implicit(material))
            if (Texture* texture = material->GetMainTexture(); Object::op_Implicit(texture))
                return texture;
    if (Object::op_Implicit(m_Material))
        return m_Material->GetMainTexture();
    return Graphic::get_mainTexture();
}

void Text::FontTextureChanged()
{
    // While OnPopulateMesh runs, its own layout can make the font re-pack its texture. Without the
    // flag that would invalidate the generator in the middle of being read.
    if (!Object::op_Implicit(this) || m_SuppressFontRebuildCallback)
        return;
    // Done before the active test, so an inactive text also drops glyph coordinates that point
    // into the old texture.
    get_cachedTextGenerator()->Invalidate();
    if (!IsActiveVirtual())
        return;
    // In the middle of a canvas rebuild the geometry is refreshed at once, through the virtual
    // call so that an override runs; at other times the text is marked dirty and waits for the
    // next rebuild.
    if (CanvasRebuildRegistry::IsRebuildingGraphics() || CanvasRebuildRegistry::IsRebuildingLayout())
        ManagedVirtualOf<&Graphic::RefreshGeometry>(this);
    else
        MarkAllDirtyVirtual();
}

void Text::set_font(Font* value)
{
    if (Object::op_Equality(m_FontData->get_font(), value))
        return;
    // The tracker is told to let go while get_font still returns the old font, and told to track
    // once it returns the new one. Changing the font first would show the tracker the wrong font
    // on removal.
    FontRebuildTracker::UntrackText(AsTracked(this));
    m_FontData->set_font(value);
    FontRebuildTracker::TrackText(AsTracked(this));
    MarkAllDirtyVirtual();
}

void Text::set_text(KestromString* value)
{
    if (LengthOf(value) == 0)
    {
        // A stored null also counts as empty here, so clearing an already empty text marks
        // nothing.
        if (LengthOf(m_Text) == 0)
            return;
        m_Text = KestromStringFromUTF8("");
        MarkVerticesDirtyVirtual();
        return;
    }
    // Assigning an equal string costs no rebuild, even when it is a different object.
    if (SameText(m_Text, value))
        return;
    m_Text = value;
    MarkLayoutChanged();
}

// For changes that can alter the preferred size as well as the quads.
void Text::MarkLayoutChanged()
{
    MarkVerticesDirtyVirtual();
    MarkLayoutDirtyVirtual();
}

// Each setter stores into the font settings only a value that differs.
#define TEXT_SETTING(Setter, Type, Get, Set, Then)                                                                     \
    void Text::Setter(Type value)                                                                                      \
    {                                                                                                                  \
        if (m_FontData->Get() == value)                                                                                \
            return;                                                                                                    \
        m_FontData->Set(value);                                                                                        \
        Then();                                                                                                        \
    }
// alignByGeometry marks only the vertices dirty; the other settings here also mark the layout,
// since their setters go through MarkLayoutChanged. Sizes are stored as given, without clamping.
TEXT_SETTING(set_supportRichText, bool, get_richText, set_richText, MarkLayoutChanged)
TEXT_SETTING(set_resizeTextForBestFit, bool, get_bestFit, set_bestFit, MarkLayoutChanged)
TEXT_SETTING(set_resizeTextMinSize, int32_t, get_minSize, set_minSize, MarkLayoutChanged)
TEXT_SETTING(set_resizeTextMaxSize, int32_t, get_maxSize, set_maxSize, MarkLayoutChanged)
TEXT_SETTING(set_alignment, TextAnchor, get_alignment, set_alignment, MarkLayoutChanged)
TEXT_SETTING(set_alignByGeometry, bool, get_alignByGeometry, set_alignByGeometry, MarkVerticesDirtyVirtual)
TEXT_SETTING(set_fontSize, int32_t, get_fontSize, set_fontSize, MarkLayoutChanged)
TEXT_SETTING(set_horizontalOverflow, HorizontalWrapMode, get_horizontalOverflow, set_horizontalOverflow,
             MarkLayoutChanged)
TEXT_SETTING(set_verticalOverflow, VerticalWrapMode, get_verticalOverflow, set_verticalOverflow, MarkLayoutChanged)
TEXT_SETTING(set_lineSpacing, float, get_lineSpacing, set_lineSpacing, MarkLayoutChanged)
TEXT_SETTING(set_fontStyle, FontStyle, get_fontStyle, set_fontStyle, MarkLayoutChanged)
#undef TEXT_SETTING

float Text::get_pixelsPerUnit()
{
    Canvas* canvas = get_canvas();
    if (!Object::op_Implicit(canvas))
        return 1.0f;
    Font* font = get_font();
    if (!Object::op_Implicit(font) || font->get_dynamic())
        return canvas->get_scaleFactor();
    // Keeps a zero or negative size out of the division below, and keeps the result above zero for
    // the callers that divide by it.
    if (m_FontData->get_fontSize() <= 0 || font->get_fontSize() <= 0)
        return 1.0f;
    // A static font of size 16 asked for at size 32 gives 0.5. OnPopulateMesh then scales the
    // quads by 1 / 0.5 = 2, which brings the fixed glyphs up to the asked size.
    return float(font->get_fontSize()) / float(m_FontData->get_fontSize());
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents)
{
    // Zeroed first, so the three sizes stay 0 for a static font or for none; such glyphs are
    // scaled through get_pixelsPerUnit instead.
    TextGenerationSettings settings = {};
    settings.generationExtents = extents;
    Font* font = get_font();
    if (Object::op_Implicit(font) && font->get_dynamic())
    {
        settings.fontSize = m_FontData->get_fontSize();
        settings.resizeTextMinSize = m_FontData->get_minSize();
        settings.resizeTextMaxSize = m_FontData->get_maxSize();
    }
    settings.textAnchor = m_FontData->get_alignment();
    settings.alignByGeometry = m_FontData->get_alignByGeometry();
    settings.scaleFactor = get_pixelsPerUnit();
    settings.color = ColorVirtual();
    settings.font = font;
    settings.pivot = get_rectTransform()->get_pivot();
    settings.richText = m_FontData->get_richText();
    settings.lineSpacing = m_FontData->get_lineSpacing();
    settings.fontStyle = m_FontData->get_fontStyle();
    settings.resizeTextForBestFit = m_FontData->get_bestFit();
    settings.updateBounds = false;
    settings.horizontalOverflow = m_FontData->get_horizontalOverflow();
    settings.verticalOverflow = m_FontData->get_verticalOverflow();
    return settings;
}

// Turns an anchor into a pivot with x from 0 (left) to 1 (right) and y from 0 (bottom) to 1 (top).
// Value 5 has column 5 % 3 = 2 and row 5 / 3 = 1, which gives (1, 0.5). Values outside 0 to 8 give
// (0, 0).
Vector2 Text::GetTextAnchorPivot(TextAnchor anchor)
{
    const int32_t value = int32_t(anchor);
    if (value < 0 || value > 8)
        return Vector2{0.0f, 0.0f};
    // Columns left to right, rows top to bottom.
    return Vector2{float(value % 3) * 0.5f, 1.0f - float(value / 3) * 0.5f};
}

void Text::AssignDefaultFont()
{
    set_font(Resources::GetBuiltinResource<Font>(KestromStringFromUTF8("Arial.ttf")));
}

void Text::OnEnable()
{
    MaskableGraphic::OnEnable();
    // The font texture may have been re-packed while the text was not tracked, so the old layout
    // cannot be reused.
    get_cachedTextGenerator()->Invalidate();
    FontRebuildTracker::TrackText(AsTracked(this));
}

void Text::OnDisable()
{
    // Leaves the tracker before the base class disables the graphic, the reverse of the order in
    // OnEnable.
    FontRebuildTracker::UntrackText(AsTracked(this));
    MaskableGraphic::OnDisable();
}

void Text::RefreshGeometry()
{
    if (Object::op_Inequality(get_font(), nullptr))
        Graphic::RefreshGeometry();
}

void Text::OnPopulateMesh(VertexHelper* toFill)
{
    if (Object::op_Equality(get_font(), nullptr))
        return;
    // Set only after the early return above, so that path cannot leave the callback suppressed. It
    // must be cleared again at the end, or later texture rebuilds would be ignored.
    m_SuppressFontRebuildCallback = true;
    const Rect rect = get_rectTransform()->get_rect();
    const TextGenerationSettings settings = GetGenerationSettings(Vector2{rect.m_Width, rect.m_Height});
    get_cachedTextGenerator()->PopulateWithErrors(ManagedVirtualOf<&Text::get_text>(this), settings, get_gameObject());

    ManagedValueList<UIVertex>* verts = get_cachedTextGenerator()->get_verts();
    // The generator works in font pixels. With 2 pixels per unit a vertex at x = 30 lands at 15 in
    // the rect.
    const float unitsPerPixel = 1.0f / get_pixelsPerUnit();
    // The generator's last quad is never drawn.
    const int32_t vertCount = verts->get_Count() - 4;
    // Cleared even when there is nothing to draw, so an emptied text does not keep its old quads.
    toFill->Clear();
    if (vertCount > 0)
    {
        // Only the first vertex is snapped, and the shift it needs is applied to all quads, so
        // glyph spacing is kept. If it lies at x = 10.3 and snaps to 10, everything moves by -0.3.
        const UIVertex& first = verts->_items->Elements()[0];
        Vector2 roundingOffset{first.position.x * unitsPerPixel, first.position.y * unitsPerPixel};
        const Vector2 snapped = SnapPointToPixels(roundingOffset);
        roundingOffset = Vector2{snapped.x - roundingOffset.x, snapped.y - roundingOffset.y};
        // Scaled, then moved onto the pixel grid, quad by quad as they are added.
        toFill->AddUIVertexQuads(verts->_items->Elements(), vertCount, unitsPerPixel, roundingOffset);
    }
    m_SuppressFontRebuildCallback = false;
}

float Text::get_preferredWidth()
{
    // Zero extents, because the width is asked for without a limit from the current rect.
    const TextGenerationSettings settings = GetGenerationSettings(Vector2{0.0f, 0.0f});
    return get_cachedTextGeneratorForLayout()->GetPreferredWidth(m_Text, settings) / get_pixelsPerUnit();
}

float Text::get_preferredHeight()
{
    // The height depends on where lines wrap, so the rect's current width goes in and must be
    // settled before this is asked. Zero height sets no vertical extent.
    const TextGenerationSettings settings = GetGenerationSettings(Vector2{GetPixelSnappedRect().m_Width, 0.0f});
    return get_cachedTextGeneratorForLayout()->GetPreferredHeight(m_Text, settings) / get_pixelsPerUnit();
}

namespace
{
// Hands over a function that builds the class. If other code has already called ManagedClass, the
// static inside it makes this a plain lookup.
const KestromImageRegistrar s_TextRegistrar([] { Text::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::UI
