// Placing the caret with the pointer and selecting by dragging; a drag that leaves the text keeps
// extending the selection, a unit (one line) every 0.05 s or a line (several lines) every 0.1 s of
// real time.
#include "Managed/UI/EventSystems/EventSystem.h"
#include "Managed/UI/InputField/InputField.h"
#include "Managed/UI/InputField/TextLayoutView.h"
#include "Managed/UI/Text/Text.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/CoreModule/WaitInstructions.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/UIModule/RectTransformUtility.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace OrvixEngine::UI
{
using EventSystems::EventSystem;
using EventSystems::PointerButton;
using EventSystems::PointerEventInfo;

namespace
{
// Enumerator behind the drag coroutine: MoveNext does one scroll step and leaves the wait before
// the next one in current, so the state between frames is just the field, the pointer event and
// that wait.
struct DragScrollRoutine : KestromObject
{
    InputField* owner;
    PointerEventInfo* pointer;
    KestromObject* current;

    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<DragScrollRoutine>(UIImage(), "OrvixEngine.UI", "DragScrollRoutine", nullptr)
                .Field<&DragScrollRoutine::owner>("owner", kKestromFieldPrivate)
                .Field<&DragScrollRoutine::pointer>("pointer", kKestromFieldPrivate)
                .Field<&DragScrollRoutine::current>("current", kKestromFieldPrivate)
                .Method<&DragScrollRoutine::MoveNext>("MoveNext")
                .Method<&DragScrollRoutine::get_Current>("get_Current")
                .Method<&DragScrollRoutine::Reset>("Reset")
                .Implementing(KestromCorlib().ienumerator)
                .Done();
        return s_Class;
    }
    bool MoveNext()
    {
        // The step itself decides when the drag is over. Clearing m_DragRoutine here is what lets
        // a later OnDrag start a new routine, as OnDrag starts one only while that field is null.
        if (!owner->StepDragOutside(pointer))
        {
            owner->m_DragRoutine = nullptr;
            return false;
        }
        current = WaitForRealtimeSeconds::New(owner->get_multiLine() ? 0.1f : 0.05f);
        return true;
    }
    KestromObject* get_Current() { return current; }
    void Reset() { KestromThrowCorlib("NotSupportedException", nullptr); }
};
} // namespace

// Shared gate of the press and the three drag handlers. An open touch keyboard closes it, since
// m_TouchKeyboard must be null.
bool InputField::MayDrag(PointerEventInfo* eventData)
{
    return IsActiveVirtual() && IsInteractableVirtual() && eventData->m_Button == PointerButton::Left &&
           Object::op_Implicit(m_TextDisplay) && m_TouchKeyboard == nullptr;
}

int32_t InputField::CharacterAtScreenPoint(PointerEventInfo* eventData)
{
    Vector2 local{0.0f, 0.0f};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(m_TextDisplay->get_rectTransform(), eventData->m_Position,
                                                             eventData->get_pressCamera(), &local);
    const TextLayoutView shown = TextLayoutView::Of(m_TextDisplay->get_cachedTextGenerator());
    // The layout holds the shown part of the value, so its index is moved on by m_VisibleStart:
    // unit 2 of a label that starts at 4 is index 6 of the value.
    return shown.CharacterAtLocalPoint(local, m_TextDisplay->get_pixelsPerUnit(), !get_multiLine()) + m_VisibleStart;
}

void InputField::OnPointerDown(PointerEventInfo* eventData)
{
    if (!MayDrag(eventData))
        return;
    EventSystem::get_current()->SetSelection(get_gameObject(), eventData);
    // Read before the base handler runs, so the caret is placed by a press on a field already
    // being edited and not by the press that gives it focus.
    const bool wasFocused = m_Focused;
    Selectable::OnPointerDown(eventData);
    if (TouchScreenKeyboard::get_isSupported() && (m_TouchKeyboard == nullptr || !m_TouchKeyboard->get_active()))
    {
        OnSelect(eventData);
        return;
    }
    if (wasFocused)
    {
        const int32_t index = CharacterAtScreenPoint(eventData);
        // Both ends go to the same index, which leaves a caret and no selection; a drag then moves
        // the selection end away from it.
        SetCaretIndexInternal(index);
        SetSelectionIndexInternal(index);
    }
    RefreshLabel();
    eventData->Use();
}

void InputField::OnBeginDrag(PointerEventInfo* eventData)
{
    if (MayDrag(eventData))
        m_DragActive = true;
}

void InputField::OnEndDrag(PointerEventInfo* eventData)
{
    if (MayDrag(eventData))
        m_DragActive = false;
}

void InputField::OnDrag(PointerEventInfo* eventData)
{
    if (!MayDrag(eventData))
        return;
    SetSelectionIndexInternal(CharacterAtScreenPoint(eventData));
    MarkCaretDirty();
    // Set anew by each drag event that passes the gate and read by StepDragOutside, so bringing
    // the pointer back inside ends the routine at its next step.
    m_DragOutside = !RectTransformUtility::RectangleContainsScreenPoint(
        m_TextDisplay->get_rectTransform(), eventData->m_Position, eventData->get_pressCamera());
    if (m_DragOutside && m_DragRoutine == nullptr)
    {
        auto* routine = static_cast<DragScrollRoutine*>(KestromAllocateObject(DragScrollRoutine::ManagedClass()));
        routine->owner = this;
        // The routine keeps the event object, not a copy of the position, so each step uses the
        // position the event holds by then.
        routine->pointer = eventData;
        m_DragRoutine = StartCoroutine(routine);
    }
    eventData->Use();
}

// Returning true keeps the routine alive even if nothing moved: with several lines, a pointer that
// is out only to the side scrolls nothing until it goes above or below.
bool InputField::StepDragOutside(PointerEventInfo* eventData)
{
    if (!m_DragActive || !m_DragOutside || !Object::op_Implicit(m_TextDisplay))
        return false;
    Vector2 local{0.0f, 0.0f};
    RectTransform* textRect = m_TextDisplay->get_rectTransform();
    RectTransformUtility::ScreenPointToLocalPointInRectangle(textRect, eventData->m_Position,
                                                             eventData->get_pressCamera(), &local);
    const Rect rect = textRect->get_rect();
    if (get_multiLine())
    {
        // Local y grows upwards, so yMin plus the height is the top edge. With one line the sides
        // count instead: in a rectangle from -17.5 to 17.5, a pointer at x 60 moves the selection
        // end right.
        if (local.y > rect.m_YMin + rect.m_Height)
            MoveUp(true, true);
        else if (local.y < rect.m_YMin)
            MoveDown(true, true);
    }
    else if (local.x < rect.m_XMin)
        MoveLeft(true, false);
    else if (local.x > rect.m_XMin + rect.m_Width)
        MoveRight(true, false);
    RefreshLabel();
    return true;
}
} // namespace OrvixEngine::UI
