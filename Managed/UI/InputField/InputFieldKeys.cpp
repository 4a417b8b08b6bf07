// Editing a focused input field from queued key events, where the platform has no touch keyboard:
// the key table, typing through the field's rules and limit, deletion, the copy buffer and the
// caret moves. The label is refreshed once after each batch of events.
#include <string>

#include "Managed/UI/InputField/EditingKeys.h"
#include "Managed/UI/InputField/InputField.h"
#include "Managed/UI/InputField/TextLayoutView.h"
#include "Managed/UI/InputField/WordMoves.h"
#include "Managed/UI/Text/Text.h"
#include "Runtime/Mono/ManagedApi/CoreModule/SystemInfo.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/Event.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIUtility.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedText.h"

namespace OrvixEngine::UI
{
namespace
{
// Drains the event queue into one reused scratch event and turns raw key-downs into editing
// actions or typed characters. Typing and pasting both pass through TypeCharacter, which applies
// the character rule, and InsertCharacter, which replaces the selection and applies the field's
// limit. The caret index is the fixed end of a selection and the selection index the moving one;
// setting both to one place collapses it. Edits assign the new m_Value before they move these
// indexes.
enum : int32_t
{
    kRawKeyDown = 4,
    kValidateCommand = 13,
    kExecuteCommand = 14,
    // Operating-system family of macOS, where the command key is Ctrl.
    kMacFamily = 1,
    // The value stops growing at this many units.
    kLongestTypedValue = 16382,
};
const char16_t kSelectAllCommand[] = u"SelectAll";

// Removes the half-open range from start to end: "abcde" with 1 and 3 gives "ade". Both must lie
// within the text, start first, since substr throws beyond the end; callers clamp or check them.
std::u16string WithoutRange(std::u16string_view text, int32_t start, int32_t end)
{
    std::u16string result(text.substr(0, static_cast<size_t>(start)));
    result.append(text.substr(static_cast<size_t>(end)));
    return result;
}
} // namespace

void InputField::OnUpdateSelected(EventSystems::UIEventData* eventData)
{
    // An unfocused field leaves the queue and the event data untouched.
    if (!m_Focused)
        return;
    bool consumed = false;
    while (Event::PopEvent(m_EventScratch))
    {
        if (m_EventScratch->get_rawType() == kRawKeyDown)
        {
            consumed = true;
            if (HandleKey(m_EventScratch))
            {
                // A key that ends editing also ends the loop, leaving later events in the queue.
                // The refresh below still runs, now unfocused, and so shows the value from its
                // start.
                EndEditing();
                break;
            }
        }
        const int32_t type = m_EventScratch->get_type();
        if ((type == kValidateCommand || type == kExecuteCommand) &&
            TextUnits(m_EventScratch->get_commandName()) == kSelectAllCommand)
        {
            SelectEverything();
            consumed = true;
        }
    }
    if (consumed)
        RefreshLabel();
    eventData->Use();
}

// Returns true when the key ends editing; OnUpdateSelected then calls EndEditing. Keys that are
// not actions fall out of the switch to the typing code.
bool InputField::HandleKey(Event* event)
{
    const bool commandIsCtrl = SystemInfo::get_operatingSystemFamily() == kMacFamily;
    const EditingKey key = DecodeEditingKey(event->get_keyCode(), event->get_modifiers(), commandIsCtrl, m_LineMode);
    switch (key.action)
    {
    case EditingKeyAction::DeleteBackward:
        DeleteBackward();
        return false;
    case EditingKeyAction::DeleteForward:
        DeleteForward();
        return false;
    case EditingKeyAction::MoveToStart:
        MoveToStart(key.shift);
        return false;
    case EditingKeyAction::MoveToEnd:
        MoveToEnd(key.shift);
        return false;
    case EditingKeyAction::SelectAll:
        SelectEverything();
        return false;
    case EditingKeyAction::Copy:
    case EditingKeyAction::Cut:
        // A masked value never leaves the field.
        GUIUtility::set_systemCopyBuffer(m_EntryKind == InputEntryKind::Masked ? NewText(u"") : SelectedText());
        // Cut shares the copy above and deletes afterwards, while the selected text can still be
        // read.
        if (key.action == EditingKeyAction::Cut)
        {
            DeleteSelection();
            NotifyValueChangedAndRefresh();
        }
        return false;
    case EditingKeyAction::Paste:
        TypeText(GUIUtility::get_systemCopyBuffer());
        return false;
    case EditingKeyAction::MoveLeft:
        MoveLeft(key.shift, key.ctrl);
        return false;
    case EditingKeyAction::MoveRight:
        MoveRight(key.shift, key.ctrl);
        return false;
    case EditingKeyAction::MoveUp:
        MoveUp(key.shift, true);
        return false;
    case EditingKeyAction::MoveDown:
        MoveDown(key.shift, true);
        return false;
    case EditingKeyAction::StopEditing:
        return true;
    case EditingKeyAction::CancelEditing:
        // Set before returning, so that the EndEditing that follows restores the text from the
        // start of the session.
        m_Cancelled = true;
        return true;
    case EditingKeyAction::Type:
        break;
    }
    char16_t ch = event->get_character();
    if (!TakeTypedCharacter(ch, m_LineMode))
        return false;
    if (AcceptsCharacter(ch))
        TypeCharacter(ch);
    // Composition text is not yet in the value, so nothing was inserted to show; RefreshLabel
    // draws it at the caret.
    if (ch == 0 && CompositionLength() > 0)
        RefreshLabel();
    return false;
}

// Applies to keystrokes only; pasted text skips it. Tab and line feed pass without asking the
// font, and other characters need a font that has them.
bool InputField::AcceptsCharacter(char16_t ch)
{
    if (ch == 127)
        return false;
    if (ch == u'\t' || ch == u'\n')
        return true;
    return Object::op_Implicit(m_TextDisplay) && Object::op_Implicit(m_TextDisplay->get_font()) &&
           m_TextDisplay->get_font()->HasCharacter(ch);
}

// Pastes one character at a time, so the rule and the limit apply to each and the value event is
// raised for each one inserted. Control characters below the space are skipped, apart from tab,
// line feed and carriage return.
void InputField::TypeText(KestromString* text)
{
    if (m_ReadOnly || TouchScreenKeyboard::get_isSupported())
        return;
    for (char16_t ch : TextUnits(text))
        if (ch >= u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r')
            TypeCharacter(ch);
}

void InputField::TypeCharacter(char16_t ch)
{
    if (m_ReadOnly || TextLength(m_Value) >= kLongestTypedValue || TouchScreenKeyboard::get_isSupported())
        return;
    // The lower end is where the character lands once the selection is gone: ends 5 and 2 give 2.
    // The rule still sees the value with the selection in it.
    const int32_t at = std::min(get_focusIndex(), get_anchorIndex());
    const char16_t accepted = ValidatesCharacters() ? CheckCharacter(TextUnits(m_Value), at, ch) : ch;
    if (accepted != 0)
        InsertCharacter(accepted);
}

void InputField::InsertCharacter(char16_t ch)
{
    // The length is tested before the selection is deleted: with a limit of 3 and "b" selected in
    // "abc", typing x leaves "ac". A limit of 0 or less means none.
    if (m_ReadOnly)
        return;
    // A full field takes nothing, not even over a selection: the selection goes, nothing comes in
    // and nothing is raised (the caller still refreshes the label).
    const bool full = m_MaxLength > 0 && TextLength(m_Value) >= m_MaxLength;
    DeleteSelection();
    if (full)
        return;
    std::u16string value(TextUnits(m_Value));
    // Any selection is gone by now, so the anchor marks the insertion point; the clamp keeps
    // insert from throwing on an index past the end.
    value.insert(static_cast<size_t>(ClampIndex(m_AnchorIndex)), 1, ch);
    m_Value = NewText(value);
    const int32_t caret = CaretIndexInternal() + 1;
    // Both ends move behind the new character: b typed at 1 in "ac" gives "abc" with both at 2.
    SetCaretIndexInternal(caret);
    SetSelectionIndexInternal(caret);
    NotifyValueChanged();
}

// Raises no event itself, so callers can combine the deletion with an insertion and notify once.
void InputField::DeleteSelection()
{
    if (m_ReadOnly || !HasSelection())
        return;
    const int32_t caret = CaretIndexInternal(), selection = SelectionIndexInternal();
    const int32_t start = ClampIndex(std::min(caret, selection)), end = ClampIndex(std::max(caret, selection));
    m_Value = NewText(WithoutRange(TextUnits(m_Value), start, end));
    // Only the end behind the removed range moves. With caret 1 and selection 4, "abcde" becomes
    // "ae" and the selection index drops to 1, where the caret already is.
    if (caret < selection)
        SetSelectionIndexInternal(start);
    else
        SetCaretIndexInternal(start);
}

// With a selection, removes just that; otherwise the unit before the caret: "abc" with the caret
// at 2 becomes "ac" with it at 1. At the start nothing changes and no event is raised.
void InputField::DeleteBackward()
{
    if (m_ReadOnly)
        return;
    if (HasSelection())
        DeleteSelection();
    else
    {
        const int32_t caret = ClampIndex(CaretIndexInternal());
        if (caret == 0)
            return;
        m_Value = NewText(WithoutRange(TextUnits(m_Value), caret - 1, caret));
        const int32_t moved = CaretIndexInternal() - 1;
        SetCaretIndexInternal(moved);
        SetSelectionIndexInternal(moved);
    }
    NotifyValueChangedAndRefresh();
}

// Removes the unit after the caret, so the indexes stay: "abc" with the caret at 1 becomes "ac".
// At the end of the text it does nothing.
void InputField::DeleteForward()
{
    if (m_ReadOnly)
        return;
    if (HasSelection())
        DeleteSelection();
    else
    {
        const int32_t caret = CaretIndexInternal();
        if (caret < 0 || caret >= TextLength(m_Value))
            return;
        m_Value = NewText(WithoutRange(TextUnits(m_Value), caret, caret + 1));
    }
    NotifyValueChangedAndRefresh();
}

KestromString* InputField::SelectedText()
{
    if (!HasSelection())
        return NewText(u"");
    // The selection may run either way, so the ends are ordered first: caret 4 and selection 1 in
    // "abcde" give "bcd".
    const int32_t caret = CaretIndexInternal(), selection = SelectionIndexInternal();
    const int32_t start = ClampIndex(std::min(caret, selection)), end = ClampIndex(std::max(caret, selection));
    return NewText(TextUnits(m_Value).substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}

// Does not refresh the label; BeginEditing and OnUpdateSelected do that afterwards.
void InputField::SelectEverything()
{
    SetCaretIndexInternal(TextLength(m_Value));
    SetSelectionIndexInternal(0);
}

void InputField::MoveToEnd(bool shift)
{
    const int32_t length = TextLength(m_Value);
    if (shift)
        SetSelectionIndexInternal(length);
    else
    {
        SetCaretIndexInternal(length);
        // Read back rather than reusing length, so both ends hold whatever the setter stored.
        SetSelectionIndexInternal(CaretIndexInternal());
    }
    RefreshLabel();
}

void InputField::MoveToStart(bool shift)
{
    if (shift)
        SetSelectionIndexInternal(0);
    else
    {
        SetCaretIndexInternal(0);
        SetSelectionIndexInternal(CaretIndexInternal());
    }
    RefreshLabel();
}

void InputField::MoveLeft(bool shift, bool word)
{
    // Without shift a selection collapses to its left edge and the key moves no further: ends 2
    // and 5 both become 2.
    if (HasSelection() && !shift)
    {
        const int32_t start = std::min(CaretIndexInternal(), SelectionIndexInternal());
        SetCaretIndexInternal(start);
        SetSelectionIndexInternal(start);
        return;
    }
    // Steps from the moving end, and the target is not clamped here: from 0 it is -1, which the
    // index setters have to handle.
    const int32_t target =
        word ? PreviousWordStart(TextUnits(m_Value), SelectionIndexInternal()) : SelectionIndexInternal() - 1;
    if (!shift)
        SetCaretIndexInternal(target);
    SetSelectionIndexInternal(target);
}

// The mirror of MoveLeft: a selection without shift collapses to its right edge, so ends 2 and 5
// both become 5.
void InputField::MoveRight(bool shift, bool word)
{
    if (HasSelection() && !shift)
    {
        const int32_t end = std::max(CaretIndexInternal(), SelectionIndexInternal());
        SetCaretIndexInternal(end);
        SetSelectionIndexInternal(end);
        return;
    }
    const int32_t target =
        word ? NextWordStart(TextUnits(m_Value), SelectionIndexInternal()) : SelectionIndexInternal() + 1;
    if (!shift)
        SetCaretIndexInternal(target);
    SetSelectionIndexInternal(target);
}

// Unlike MoveLeft, collapsing a selection does not end the move: the caret goes on up from the
// selection's start.
void InputField::MoveUp(bool shift, bool toEdge)
{
    if (HasSelection() && !shift)
    {
        const int32_t start = std::min(CaretIndexInternal(), SelectionIndexInternal());
        SetCaretIndexInternal(start);
        SetSelectionIndexInternal(start);
    }
    // With one line, or before the first layout exists, up means the start of the text.
    int32_t target = 0;
    if (m_LineMode != InputLineMode::OneLine && m_InputGenerator != nullptr)
        target = TextLayoutView::Of(m_InputGenerator).CharacterAbove(SelectionIndexInternal(), toEdge);
    if (!shift)
        SetCaretIndexInternal(target);
    SetSelectionIndexInternal(target);
}

void InputField::MoveDown(bool shift, bool toEdge)
{
    // Collapses to the selection's end first and goes on down from there.
    if (HasSelection() && !shift)
    {
        const int32_t end = std::max(CaretIndexInternal(), SelectionIndexInternal());
        SetCaretIndexInternal(end);
        SetSelectionIndexInternal(end);
    }
    const int32_t length = TextLength(m_Value);
    // The end of the text is the fallback where there is no line below to look for, as with a
    // one-line field.
    int32_t target = length;
    if (m_LineMode != InputLineMode::OneLine && m_InputGenerator != nullptr)
        target = TextLayoutView::Of(m_InputGenerator).CharacterBelow(SelectionIndexInternal(), toEdge, length);
    if (!shift)
        SetCaretIndexInternal(target);
    SetSelectionIndexInternal(target);
}
} // namespace OrvixEngine::UI
