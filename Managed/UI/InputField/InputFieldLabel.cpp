// The input field's label: the part of the value that fits around the caret, masked where the
// entry is, handed to the text component; the field itself draws nothing of the text.
#include <algorithm>
#include <string>

#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Managed/UI/InputField/InputField.h"
#include "Managed/UI/InputField/TextLayoutView.h"
#include "Managed/UI/InputField/VisibleRange.h"
#include "Managed/UI/Text/Text.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Input.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedText.h"

namespace OrvixEngine::UI
{
namespace
{
// Builds the shown text from the value and any pending composition, masks it if needed, lays it
// out with the field's own generator and hands the display the visible slice. The slice is kept in
// m_VisibleStart and m_VisibleEnd, which KeepCaretVisible adjusts from that layout, so the
// generator must be filled first. The preferred sizes are measured separately, from the plain
// value with the display's layout generator.
KestromString* CompositionOf(EventSystems::InputSource* source)
{
    return source != nullptr ? source->get_compositionString() : Input::get_compositionString();
}
} // namespace

void InputField::RefreshLabel()
{
    // The flag stops recursion: if changing the display's text leads back here, the nested call
    // returns at once.
    if (!Object::op_Implicit(m_TextDisplay) || !Object::op_Implicit(m_TextDisplay->get_font()) || m_LabelUpdating)
        return;
    m_LabelUpdating = true;

    const std::u16string_view value = TextUnits(m_Value);
    const std::u16string_view composition = TextUnits(CompositionOf(get_inputSource()));
    // Copies only when the shown text differs from the value: a long value is laid out as it is.
    std::u16string composed;
    std::u16string_view full = value;
    if (!composition.empty())
    {
        composed.assign(value);
        // Goes into a copy, never into m_Value: "ab" with the anchor at 1 and composition "x"
        // shows "axb".
        composed.insert(static_cast<size_t>(ClampIndex(m_AnchorIndex)), composition);
        full = composed;
    }
    std::u16string masked;
    std::u16string_view shown = full;
    if (m_EntryKind == InputEntryKind::Masked)
    {
        // One mask character per unit keeps caret indexes valid for the masked text.
        masked.assign(full.size(), m_MaskChar);
        shown = masked;
    }
    const bool showsValue = composition.empty() && m_EntryKind != InputEntryKind::Masked;

    if (Object::op_Implicit(m_Placeholder))
        m_Placeholder->set_enabled(full.empty());
    if (!m_Focused)
    {
        m_VisibleStart = 0;
        m_VisibleEnd = static_cast<int32_t>(value.size());
    }
    if (!full.empty())
    {
        const Rect rect = m_TextDisplay->get_rectTransform()->get_rect();
        TextGenerationSettings settings = m_TextDisplay->GetGenerationSettings(Vector2{rect.m_Width, rect.m_Height});
        // Characters outside the rectangle are laid out too, because KeepCaretVisible may need the
        // position of a caret that is not yet in view.
        settings.generateOutOfBounds = true;
        if (m_InputGenerator == nullptr)
            m_InputGenerator = TextGenerator::New();
        m_InputGenerator->PopulateWithErrors(showsValue ? m_Value : NewText(shown), settings, get_gameObject());
        KeepCaretVisible(SelectionIndexInternal());
        const int32_t length = static_cast<int32_t>(shown.size());
        // The stored range can be stale after the text gets shorter: 3 to 9 on 5 units becomes 3
        // to 5. Clamping the end from start upwards keeps the slice length from going negative.
        const int32_t start = std::clamp(m_VisibleStart, 0, length);
        const int32_t end = std::clamp(m_VisibleEnd, start, length);
        shown = shown.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
        ShowCaretNow();
    }
    // Outside the test above, so that empty text reaches the display too and clears it.
    m_TextDisplay->set_text(NewText(shown));
    MarkCaretDirty();
    m_LabelUpdating = false;
}

void InputField::KeepCaretVisible(int32_t caret)
{
    const TextLayoutView layout = TextLayoutView::Of(m_InputGenerator);
    const Rect extents = m_InputGenerator->get_rectExtents();
    VisibleRange range{m_VisibleStart, m_VisibleEnd};
    // One line scrolls sideways and is measured by width, several lines scroll vertically and are
    // measured by height.
    if (m_LineMode == InputLineMode::OneLine)
        KeepCaretVisibleOnOneLine(layout, extents.m_Width, caret, range);
    else
        KeepCaretVisibleOnLines(layout, extents.m_Height, caret, range);
    m_VisibleStart = range.start;
    m_VisibleEnd = range.end;
}

void InputField::MarkCaretDirty()
{
    CanvasRebuildRegistry::RegisterForGraphicRebuild(this);
}

Transform* InputField::ElementTransform()
{
    return get_transform();
}

bool InputField::IsDestroyed()
{
    return UIComponentBehaviour::IsDestroyed();
}

float InputField::get_preferredWidth()
{
    if (!Object::op_Implicit(m_TextDisplay))
        return 0.0f;
    // No width is given, as the width is what is being asked for; dividing by pixels per unit
    // turns 200 pixels at 2 per unit into 100 units.
    const TextGenerationSettings settings = m_TextDisplay->GetGenerationSettings(Vector2{0.0f, 0.0f});
    return m_TextDisplay->get_cachedTextGeneratorForLayout()->GetPreferredWidth(m_Value, settings) /
           m_TextDisplay->get_pixelsPerUnit();
}

float InputField::get_preferredHeight()
{
    if (!Object::op_Implicit(m_TextDisplay))
        return 0.0f;
    const Rect rect = m_TextDisplay->get_rectTransform()->get_rect();
    // The real width is passed here because wrapping decides how many lines there are, and so the
    // height.
    const TextGenerationSettings settings = m_TextDisplay->GetGenerationSettings(Vector2{rect.m_Width, 0.0f});
    return m_TextDisplay->get_cachedTextGeneratorForLayout()->GetPreferredHeight(m_Value, settings) /
           m_TextDisplay->get_pixelsPerUnit();
}
} // namespace OrvixEngine::UI
