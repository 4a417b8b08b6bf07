// When the input field starts and stops editing, and how it follows the touch keyboard: a
// selection asks for activation, the next late update opens the keyboard (or, without one, selects
// the whole text for editing in place), and every late update after copies the keyboard's text back
// through the field's rules until the keyboard is done.
#include <string>

#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Managed/UI/EventSystems/EventSystem.h"
#include "Managed/UI/EventSystems/InputModuleBase.h"
#include "Managed/UI/InputField/InputField.h"
#include "Managed/UI/InputField/ValueAssignment.h"
#include "Managed/UI/Text/Text.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedText.h"
#include "Runtime/Mono/ManagedApi/UIModule/CanvasRenderer.h"

namespace OrvixEngine::UI
{
using EventSystems::EventSystem;
using EventSystems::InputSource;
using EventSystems::PointerButton;
using EventSystems::PointerEventInfo;
using EventSystems::UIEventData;

namespace
{
// The platform whose selection does not activate a field (a click still does).
constexpr int32_t kPlatformWithoutActivationOnSelect = 31;

// Decides whether the field's own hide setting counts: on platform 8 get_hideTouchInput returns
// m_HideTouchInput, on platform 0 it returns true whatever is stored.
bool InputFieldHidesItsOwnLine(int32_t platform)
{
    return platform == 8 || platform == 11 || platform == 23 || platform == 31;
}

enum : int32_t
{
    kCompositionAuto = 0,
    kCompositionOn = 1,
};
} // namespace

// Null when there is no event system or no active input module; callers must test for it.
InputSource* InputField::get_inputSource()
{
    EventSystem* current = EventSystem::get_current();
    if (!Object::op_Implicit(current) || !Object::op_Implicit(current->get_activeInputModule()))
        return nullptr;
    return current->get_activeInputModule()->get_inputSource();
}

int32_t InputField::CompositionLength()
{
    InputSource* source = get_inputSource();
    KestromString* composition = source != nullptr ? source->get_compositionString() : Input::get_compositionString();
    return TextLength(composition);
}

bool InputField::get_hideTouchInput()
{
    return InputFieldHidesItsOwnLine(Application::get_platform()) ? m_HideTouchInput : true;
}

// Only requests editing: the flag makes the next LateUpdate call BeginEditing. A field without a
// text display or font, or one that is inactive or not interactable, ignores the request.
void InputField::ActivateField()
{
    if (!Object::op_Implicit(m_TextDisplay) || !Object::op_Implicit(m_TextDisplay->get_font()) || !IsActiveVirtual() ||
        !IsInteractableVirtual())
        return;
    // Already editing, but the keyboard was put away: bring it back and give it the current value,
    // so that FollowTouchKeyboard does not take older text from it as new input.
    if (m_Focused && m_TouchKeyboard != nullptr && !m_TouchKeyboard->get_active())
    {
        m_TouchKeyboard->set_active(true);
        m_TouchKeyboard->set_text(m_Value);
    }
    m_ActivateNextUpdate = true;
}

// LateUpdate calls this only while the field is unfocused. Without an event system nothing
// changes, and the request is dropped because LateUpdate clears the flag anyway.
void InputField::BeginEditing()
{
    EventSystem* current = EventSystem::get_current();
    if (!Object::op_Implicit(current))
        return;
    // If this selection reaches OnSelect, ActivateField sets the request flag again; LateUpdate
    // clears it after this method returns.
    if (!Object::op_Equality(current->get_selectedObject(), get_gameObject()))
        current->SetSelection(get_gameObject(), current->GetSharedEventData());
    InputSource* source = get_inputSource();
    if (TouchScreenKeyboard::get_isSupported())
    {
        if (source != nullptr && EventSystems::InputReads::TouchSupported(source))
            TouchScreenKeyboard::set_hideInput(get_hideTouchInput());
        const bool multiLine = m_LineMode != InputLineMode::OneLine;
        if (m_EntryKind == InputEntryKind::Masked)
            m_TouchKeyboard = TouchScreenKeyboard::Open(m_Value, m_KeyboardKind, false, multiLine, true);
        else
            m_TouchKeyboard = TouchScreenKeyboard::Open(m_Value, m_KeyboardKind,
                                                        m_EntryKind == InputEntryKind::AutoCorrect, multiLine);
        // Runs before m_Focused is set, so the label refresh inside it still resets the visible
        // range to the whole value.
        MoveToEnd(false);
    }
    else
    {
        // Without an input source editing still begins, just without composition mode (rather
        // than failing half-way, with the selection already moved).
        if (source != nullptr)
            source->set_imeCompositionMode(kCompositionOn);
        SelectEverything();
    }
    m_Focused = true;
    // Keeping the reference is enough to restore the text after a cancel, since typing and
    // deletion assign a new string to m_Value.
    m_TextAtFocus = m_Value;
    // Cleared here so that a cancel from an earlier session does not undo this one.
    m_Cancelled = false;
    ShowCaretNow();
    RefreshLabel();
}

void InputField::EndEditing()
{
    // Several paths can end the same session, for example OnDeselect and then OnDisable; this test
    // lets just the first one through, so the end event is not raised twice.
    if (!m_Focused)
        return;
    m_FocusTransitionDone = false;
    // Cleared before any event goes out: a listener that disables or deselects the field comes
    // back to EndEditing and returns at the test above.
    m_Focused = false;
    if (Object::op_Implicit(m_Placeholder))
        m_Placeholder->set_enabled(TextLength(m_Value) == 0);
    if (Object::op_Implicit(m_TextDisplay) && IsInteractableVirtual())
    {
        // The old text goes back before NotifyEndEdit, so listeners are called when the cancel has
        // already taken effect.
        if (m_Cancelled)
            set_text(m_TextAtFocus);
        if (m_TouchKeyboard != nullptr)
        {
            m_TouchKeyboard->set_active(false);
            // LateUpdate looks for this null after FollowTouchKeyboard, which may have ended
            // editing itself.
            m_TouchKeyboard = nullptr;
        }
        m_AnchorIndex = m_FocusIndex = 0;
        NotifyEndEdit();
        if (InputSource* source = get_inputSource())
            source->set_imeCompositionMode(kCompositionAuto);
    }
    MarkCaretDirty();
}

void InputField::OnSelect(UIEventData* eventData)
{
    Selectable::OnSelect(eventData);
    if (Application::get_platform() != kPlatformWithoutActivationOnSelect)
        ActivateField();
}

void InputField::OnPointerClick(PointerEventInfo* eventData)
{
    if (eventData->m_Button == PointerButton::Left)
        ActivateField();
}

// LateUpdate also calls this, with null event data, when the keyboard is done or missing, so that
// the base class sees the deselection as well.
void InputField::OnDeselect(UIEventData* eventData)
{
    EndEditing();
    Selectable::OnDeselect(eventData);
}

// Starts editing through the same flag as ActivateField; a field already being edited ignores the
// submit.
void InputField::OnSubmit(UIEventData*)
{
    if (IsActiveVirtual() && IsInteractableVirtual() && !m_Focused)
        m_ActivateNextUpdate = true;
}

// The call that brings Pressed still passes it on; later calls pass Highlighted whatever they are
// given, until EndEditing clears the flag.
void InputField::ApplyStateTransition(SelectionState state, bool instant)
{
    // From the first pressed look until editing ends the field looks highlighted.
    if (m_FocusTransitionDone)
        state = SelectionState::Highlighted;
    else if (state == SelectionState::Pressed)
        m_FocusTransitionDone = true;
    Selectable::ApplyStateTransition(state, instant);
}

void InputField::OnEnable()
{
    Selectable::OnEnable();
    // A null value becomes empty text before its length is taken for the visible range.
    if (m_Value == nullptr)
        m_Value = KestromStringFromUTF8("");
    m_VisibleStart = 0;
    m_VisibleEnd = TextLength(m_Value);
    if (m_CaretRenderer != nullptr)
        UpdateCaretMaterial();
    if (Object::op_Implicit(m_TextDisplay))
    {
        // OnDisable removes these three with the same listener objects, so the two lists must stay
        // matched.
        m_TextDisplay->AddVerticesDirtyListener(m_CaretDirtyListener);
        m_TextDisplay->AddVerticesDirtyListener(m_LabelDirtyListener);
        m_TextDisplay->AddMaterialDirtyListener(m_CaretMaterialListener);
        RefreshLabel();
    }
}

void InputField::OnDisable()
{
    m_BlinkRoutine = nullptr;
    m_DragRoutine = nullptr;
    // Must come before the unregistering below: EndEditing marks the caret dirty, which registers
    // the field for a rebuild again.
    EndEditing();
    if (Object::op_Implicit(m_TextDisplay))
    {
        m_TextDisplay->RemoveVerticesDirtyListener(m_CaretDirtyListener);
        m_TextDisplay->RemoveVerticesDirtyListener(m_LabelDirtyListener);
        m_TextDisplay->RemoveMaterialDirtyListener(m_CaretMaterialListener);
    }
    CanvasRebuildRegistry::UnregisterFromRebuild(this);
    if (m_CaretRenderer != nullptr)
        m_CaretRenderer->Clear();
    if (m_CaretMesh != nullptr)
    {
        Object::DestroyImmediate(m_CaretMesh);
        // The field destroys its caret mesh itself; the null keeps a later use from touching the
        // destroyed one.
        m_CaretMesh = nullptr;
    }
    Selectable::OnDisable();
}

// Drives a session on touch platforms: start on request, then poll the keyboard. Elsewhere it only
// starts editing, and OnUpdateSelected handles the keys.
void InputField::LateUpdate()
{
    if (m_ActivateNextUpdate)
    {
        if (!m_Focused)
        {
            BeginEditing();
            m_ActivateNextUpdate = false;
            // The keyboard just opened is first read on the next update.
            return;
        }
        m_ActivateNextUpdate = false;
    }
    if (!TouchScreenKeyboard::get_isSupported() || !m_Focused)
        return;
    if (m_TouchKeyboard == nullptr)
    {
        OnDeselect(nullptr);
        return;
    }
    if (m_TouchKeyboard->get_done())
    {
        // The final text is taken even when the keyboard was cancelled; m_Cancelled then makes
        // EndEditing put the text from the start of the session back.
        if (!m_ReadOnly)
            set_text(m_TouchKeyboard->get_text());
        if (m_TouchKeyboard->get_wasCanceled())
            m_Cancelled = true;
        OnDeselect(nullptr);
        return;
    }
    FollowTouchKeyboard();
    // A submitting Return inside FollowTouchKeyboard ends editing and drops the keyboard, hence
    // the null test. The state is asked for again because it may have become done since the check
    // above.
    if (m_TouchKeyboard != nullptr && m_TouchKeyboard->get_done())
    {
        if (m_TouchKeyboard->get_wasCanceled())
            m_Cancelled = true;
        OnDeselect(nullptr);
    }
}

// Rebuilds the value from the keyboard's whole text, one unit at a time, and writes the result
// back if the rules changed it. m_TouchKeyboard must not be null.
void InputField::FollowTouchKeyboard()
{
    KestromString* typed = m_TouchKeyboard->get_text();
    if (SameUnits(typed, m_Value))
    {
        if (TouchScreenKeyboard::get_canGetSelection())
            CaretFromTouchSelection();
        return;
    }
    if (m_ReadOnly)
    {
        m_TouchKeyboard->set_text(m_Value);
        return;
    }
    std::u16string value;
    for (char16_t unit : TextUnits(typed))
    {
        if (unit == u'\r' || unit == 3)
            unit = u'\n';
        // The rule sees the text accepted so far, not the raw input: if it refuses the letter in
        // "1a2", the 2 is checked at index 1 after "1", and the value becomes "12".
        const char16_t accepted =
            ValidatesCharacters() ? CheckCharacter(value, static_cast<int32_t>(value.size()), unit) : unit;
        if (accepted == u'\n' && m_LineMode == InputLineMode::LinesSubmitOnReturn)
        {
            // Return on a keyboard that submits: what came before it is the value.
            m_Value = NewText(value);
            m_TouchKeyboard->set_text(m_Value);
            OnDeselect(nullptr);
            return;
        }
        if (accepted != 0)
            value.push_back(accepted);
    }
    // The limit is applied after filtering, so refused characters use up none of it.
    m_Value = NewText(CutToLimit(value, m_MaxLength));
    if (TouchScreenKeyboard::get_canGetSelection())
        CaretFromTouchSelection();
    else
        m_AnchorIndex = m_FocusIndex = TextLength(m_Value);
    // Writing back makes both texts equal again, so the next update takes the short path at the
    // top unless something new is typed.
    if (!SameUnits(m_Value, typed))
        m_TouchKeyboard->set_text(m_Value);
    NotifyValueChangedAndRefresh();
}

void InputField::CaretFromTouchSelection()
{
    const IntRange selection = m_TouchKeyboard->get_selection();
    bool changed = false;
    // The keyboard reports a start and a length, the field keeps two ends: start 2 with length 3
    // gives caret 2 and selection 5.
    if (CaretIndexInternal() != selection.start)
    {
        SetCaretIndexInternal(selection.start);
        changed = true;
    }
    if (SelectionIndexInternal() != selection.start + selection.length)
    {
        SetSelectionIndexInternal(selection.start + selection.length);
        changed = true;
    }
    // An unchanged selection must not restart the blink, or the caret would never blink, as this
    // runs on each late update.
    if (changed)
    {
        m_BlinkStart = Time::get_unscaledTime();
        RefreshLabel();
    }
}
} // namespace OrvixEngine::UI
