/*
 * Registers the module's managed class and runs its per-frame input work. UpdateState records the
 * mouse position, ShouldActivate compares it with the one before, Activate sets up the selection,
 * and Process sends navigation events first and pointer events after them. The navigation steps
 * share one event record from GetSharedEventData and read its used flag to decide whether the next
 * step runs. Pointer work goes to touches first and to ProcessMouseEvent when no touch was
 * handled. UpdateState has to run before ShouldActivate, because mouse movement is the difference
 * between the two stored positions.
 */
#include "Managed/UI/EventSystems/StandaloneInputModule.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Managed/UI/EventSystems/EventDispatch.h"
#include "Managed/UI/EventSystems/EventSystem.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/SystemInfo.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::EventSystems
{
namespace
{
// Passed for the fields that hold state between frames; the axis and button names, the two repeat
// settings and the force flag are registered without it.
const uint32_t kPrivate = 0x1;
// Handed to GetMoveEventInfo. When the record comes back with MoveDirection::None,
// SendMoveEventToSelected sends nothing and resets the repeat count.
const float kMoveDeadZone = 0.6f;

// Approximately equal to 0: within the larger of a millionth of the value and eight of the
// smallest float steps.
bool NearlyZero(float value)
{
    const float magnitude = std::abs(value);
    // A normal magnitude is never below a millionth of itself, so the second term decides: 0
    // passes, while 0.001 is compared with 1e-9 and fails. This is a test for zero, not a dead
    // zone.
    return magnitude < std::max(1e-6f * magnitude, 8.0f * std::numeric_limits<float>::denorm_min());
}

bool NearlyZero(Vector2 v)
{
    return NearlyZero(v.x) && NearlyZero(v.y);
}
} // namespace

KestromClass* StandaloneInputModule::ManagedClass()
{
    // The base class is fetched while the definition is being built, so it exists before this one.
    // The static keeps the result, and later calls return the same class.
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    // ProcessMouseEvent has two overloads; the cast to this type picks the one taking an id, since
    // the bare name would be ambiguous as a template argument.
    typedef void (StandaloneInputModule::*MouseEvent)(int32_t);
    static KestromClass* s_Class =
        ManagedClassDefinition<StandaloneInputModule>(UIImage(), "OrvixEngine.EventSystems", "StandaloneInputModule",
                                                      ManagedClassOf<PointerInputModuleBase>())
            .Field<&StandaloneInputModule::m_LastMoveTime>("m_LastMoveTime", kPrivate)
            .Field<&StandaloneInputModule::m_LastMoveVector>("m_LastMoveVector", kPrivate)
            .Field<&StandaloneInputModule::m_RepeatCount>("m_RepeatCount", kPrivate)
            .Field<&StandaloneInputModule::m_PreviousMousePosition>("m_PreviousMousePosition", kPrivate)
            .Field<&StandaloneInputModule::m_MousePosition>("m_MousePosition", kPrivate)
            .Field<&StandaloneInputModule::m_FocusedObject>("m_FocusedObject", kPrivate)
            .Field<&StandaloneInputModule::m_HorizontalAxisName>("m_HorizontalAxisName")
            .Field<&StandaloneInputModule::m_VerticalAxisName>("m_VerticalAxisName")
            .Field<&StandaloneInputModule::m_SubmitButtonName>("m_SubmitButtonName")
            .Field<&StandaloneInputModule::m_CancelButtonName>("m_CancelButtonName")
            .Field<&StandaloneInputModule::m_ActionsPerSecond>("m_ActionsPerSecond")
            .Field<&StandaloneInputModule::m_RepeatDelay>("m_RepeatDelay")
            .Field<&StandaloneInputModule::m_ForceModuleActive>("m_ForceModuleActive")
            .Method<&StandaloneInputModule::Construct>(".ctor")
            .Method<&StandaloneInputModule::get_forceModuleActive>("get_forceModuleActive")
            .Method<&StandaloneInputModule::set_forceModuleActive>("set_forceModuleActive")
            .Method<&StandaloneInputModule::get_allowActivationOnMobileDevice>("get_allowActivationOnMobileDevice")
            .Method<&StandaloneInputModule::set_allowActivationOnMobileDevice>("set_allowActivationOnMobileDevice")
            .Method<&StandaloneInputModule::get_inputMode>("get_inputMode")
            .Method<&StandaloneInputModule::GetFocusedObject>("GetFocusedObject")
            .Method<&StandaloneInputModule::ForcesAutoSelect>("ForcesAutoSelect")
            .Method<&StandaloneInputModule::UpdateState>("UpdateState", kVirtual)
            .Overriding()
            .Method<&StandaloneInputModule::IsSupported>("IsSupported", kVirtual)
            .Overriding()
            .Method<&StandaloneInputModule::ShouldActivate>("ShouldActivate", kVirtual)
            .Overriding()
            .Method<&StandaloneInputModule::Activate>("Activate", kVirtual)
            .Overriding()
            .Method<&StandaloneInputModule::Deactivate>("Deactivate", kVirtual)
            .Overriding()
            .Method<&StandaloneInputModule::Process>("Process", kVirtual)
            .Overriding()
            .Method<&StandaloneInputModule::ShouldIgnoreEventsOnNoFocus>("ShouldIgnoreEventsOnNoFocus")
            .Method<&StandaloneInputModule::SendUpdateEventToSelected>("SendUpdateEventToSelected")
            .Method<&StandaloneInputModule::SendMoveEventToSelected>("SendMoveEventToSelected")
            .Method<&StandaloneInputModule::SendSubmitEventToSelected>("SendSubmitEventToSelected")
            .Method<&StandaloneInputModule::GetRawMoveVector>("GetRawMoveVector")
            .Method<static_cast<MouseEvent>(&StandaloneInputModule::ProcessMouseEvent)>("ProcessMouseEvent")
            .Method<&StandaloneInputModule::ProcessMousePress>("ProcessMousePress")
            .Done();
    return s_Class;
}

// The defaults are stored before the base constructor runs, the same order in which C# runs field
// initialisers.
void StandaloneInputModule::Construct()
{
    // The input manager's default axes and buttons.
    m_HorizontalAxisName = KestromStringFromUTF8("Horizontal");
    m_VerticalAxisName = KestromStringFromUTF8("Vertical");
    m_SubmitButtonName = KestromStringFromUTF8("Submit");
    m_CancelButtonName = KestromStringFromUTF8("Cancel");
    // With these values a held direction repeats for the first time after 0.5 seconds and then
    // about every 0.1 seconds (1 / 10).
    m_ActionsPerSecond = 10.0f;
    m_RepeatDelay = 0.5f;
    PointerInputModuleBase::Construct();
}

// True for the family values 1 to 3. For any other value Unfocused stays false, and the module
// goes on handling input without focus.
bool StandaloneInputModule::ShouldIgnoreEventsOnNoFocus()
{
    const int32_t family = SystemInfo::get_operatingSystemFamily();
    return family >= 1 && family <= 3;
}

// UpdateState, Activate and Process return early on this. The platform is queried only once focus
// is lost.
bool StandaloneInputModule::Unfocused()
{
    return !m_EventSystem->get_hasFocus() && ShouldIgnoreEventsOnNoFocus();
}

void StandaloneInputModule::UpdateState()
{
    if (Unfocused())
        return;
    // The old position must be saved before the new one is read, or ShouldActivate would see no
    // movement. While unfocused neither changes, so the first update after focus returns spans the
    // whole distance moved in between.
    m_PreviousMousePosition = m_MousePosition;
    m_MousePosition = InputReads::MousePosition(get_inputSource());
}

bool StandaloneInputModule::IsSupported()
{
    InputSource* source = get_inputSource();
    // The force flag is enough by itself; otherwise a mouse or touch support is needed.
    return m_ForceModuleActive || InputReads::MousePresent(source) || InputReads::TouchSupported(source);
}

bool StandaloneInputModule::ShouldActivate()
{
    if (!InputModuleBase::ShouldActivate())
        return false;
    InputSource* source = get_inputSource();
    // Every term is read, so every input read happens each frame.
    bool wish = m_ForceModuleActive;
    wish |= InputReads::ButtonDown(source, m_SubmitButtonName);
    wish |= InputReads::ButtonDown(source, m_CancelButtonName);
    wish |= !NearlyZero(InputReads::AxisRaw(source, m_HorizontalAxisName));
    wish |= !NearlyZero(InputReads::AxisRaw(source, m_VerticalAxisName));
    const Vector2 moved{m_MousePosition.x - m_PreviousMousePosition.x, m_MousePosition.y - m_PreviousMousePosition.y};
    // The squared length avoids a root and counts any movement: going from (10, 10) to (13, 14)
    // gives 9 + 16 = 25, which is above 0.
    wish |= moved.x * moved.x + moved.y * moved.y > 0.0f;
    wish |= InputReads::MouseButtonDown(source, 0);
    wish |= InputReads::TouchCount(source) > 0;
    return wish;
}

void StandaloneInputModule::Activate()
{
    if (Unfocused())
        return;
    InputSource* source = get_inputSource();
    m_MousePosition = InputReads::MousePosition(source);
    // Both positions start out equal, so the mouse's place at activation does not count as
    // movement.
    m_PreviousMousePosition = InputReads::MousePosition(source);
    GameObject* target = m_EventSystem->get_selectedObject();
    // An existing selection is kept; the event system's initial selection is used only when there
    // is none.
    if (!Object::op_Implicit(target))
        target = m_EventSystem->get_initialSelection();
    m_EventSystem->SetSelection(target, GetSharedEventData());
}

void StandaloneInputModule::Process()
{
    if (Unfocused())
        return;
    // Sent even with navigation disabled. Once a step reports its event as used, the later
    // navigation steps are skipped for this frame, so a selected object that consumes the update
    // gets no move or submit. Pointer events go out either way.
    bool used = SendUpdateEventToSelected();
    if (m_EventSystem->get_navigationEnabled())
    {
        if (!used)
            used = SendMoveEventToSelected();
        if (!used)
            SendSubmitEventToSelected();
    }
    // Touches take precedence: the mouse is processed only when ProcessTouchEvents returns false
    // and a mouse is present.
    if (!ProcessTouchEvents() && InputReads::MousePresent(get_inputSource()))
        ProcessMouseEvent(0);
}

bool StandaloneInputModule::SendUpdateEventToSelected()
{
    // Without a selection the result is false, so Process carries on with the move step.
    if (!Object::op_Implicit(m_EventSystem->get_selectedObject()))
        return false;
    UIEventData* data = GetSharedEventData();
    Send<IUpdateSelectedReceiver>(m_EventSystem->get_selectedObject(), data);
    return data->get_used();
}

bool StandaloneInputModule::SendSubmitEventToSelected()
{
    if (!Object::op_Implicit(m_EventSystem->get_selectedObject()))
        return false;
    UIEventData* data = GetSharedEventData();
    InputSource* source = get_inputSource();
    if (InputReads::ButtonDown(source, m_SubmitButtonName))
        Send<ISubmitReceiver>(m_EventSystem->get_selectedObject(), data);
    // Submit and cancel can both go out in one frame with the same record. The selection is read
    // again here because the submit receiver may have changed it.
    if (InputReads::ButtonDown(source, m_CancelButtonName))
        Send<ICancelReceiver>(m_EventSystem->get_selectedObject(), data);
    return data->get_used();
}

Vector2 StandaloneInputModule::GetRawMoveVector()
{
    InputSource* source = get_inputSource();
    Vector2 move{InputReads::AxisRaw(source, m_HorizontalAxisName), InputReads::AxisRaw(source, m_VerticalAxisName)};
    if (InputReads::ButtonDown(source, m_HorizontalAxisName))
        move.x = move.x < 0.0f ? -1.0f : (move.x > 0.0f ? 1.0f : move.x);
    if (InputReads::ButtonDown(source, m_VerticalAxisName))
        move.y = move.y < 0.0f ? -1.0f : (move.y > 0.0f ? 1.0f : move.y);
    return move;
}

// Sends a move at once on a fresh press and at timed intervals while the direction is held. With
// the default settings, a press at 10.0 sends immediately and sets the count to 1, the next move
// waits until after 10.5, and later ones follow at 0.1 second steps.
bool StandaloneInputModule::SendMoveEventToSelected()
{
    const float time = Time::get_unscaledTime();
    const Vector2 move = GetRawMoveVector();
    if (NearlyZero(move))
    {
        m_RepeatCount = 0;
        return false;
    }
    InputSource* source = get_inputSource();
    bool allow = InputReads::ButtonDown(source, m_HorizontalAxisName);
    allow |= InputReads::ButtonDown(source, m_VerticalAxisName);
    // A positive dot product means less than 90 degrees from the last sent move. From (1, 0), the
    // move (1, 1) gives 1 and is similar; (0, 1) gives 0 and (-1, 0) gives -1, and neither is.
    const bool similar = move.x * m_LastMoveVector.x + move.y * m_LastMoveVector.y > 0.0f;
    if (!allow)
    {
        // The long delay applies only between the first and second move in one direction. A turn,
        // or a count reset to 0, uses the shorter interval.
        if (similar && m_RepeatCount == 1)
            allow = time > m_LastMoveTime + m_RepeatDelay;
        else
            allow = time > m_LastMoveTime + 1.0f / m_ActionsPerSecond;
    }
    if (!allow)
        return false;
    MoveEventInfo* data = GetMoveEventInfo(move.x, move.y, kMoveDeadZone);
    if (data->m_MoveDirection != MoveDirection::None)
    {
        // The selection is not checked first, because Send delivers nothing to a null target. The
        // repeat state below advances regardless.
        Send<IMoveReceiver>(m_EventSystem->get_selectedObject(), data);
        // A new direction starts counting again, so after the increment the count is 1 and the
        // long delay applies to it.
        if (!similar)
            m_RepeatCount = 0;
        ++m_RepeatCount;
        m_LastMoveTime = time;
        m_LastMoveVector = move;
    }
    else
        m_RepeatCount = 0;
    return data->get_used();
}

void StandaloneInputModule::ProcessMouseEvent(int32_t id)
{
    // The cast selects the overload taking an id. The call goes through the managed virtual, so an
    // override in a derived class takes effect.
    MouseFrameState* state = ManagedVirtualOf<static_cast<MouseFrameState* (PointerInputModuleBase::*)(int32_t)>(
        &PointerInputModuleBase::GetMousePointerEventData)>(this, id);
    MouseButtonEventInfo* left = state->GetButtonState(PointerButton::Left)->m_EventData;
    m_FocusedObject = left->buttonData->m_PointerCurrentRaycast.m_GameObject;
    // The left button's press comes before the move and drag steps, which use the same record.
    // Right and middle get press and drag but no move step, so hover follows the left record
    // alone.
    ProcessMousePress(left);
    ManagedVirtualOf<&PointerInputModuleBase::ProcessMove>(this, left->buttonData);
    ManagedVirtualOf<&PointerInputModuleBase::ProcessDrag>(this, left->buttonData);
    for (PointerButton button : {PointerButton::Right, PointerButton::Middle})
    {
        MouseButtonEventInfo* info = state->GetButtonState(button)->m_EventData;
        ProcessMousePress(info);
        ManagedVirtualOf<&PointerInputModuleBase::ProcessDrag>(this, info->buttonData);
    }
    PointerEventInfo* leftData = left->buttonData;
    // Scroll is read from the left record only. Squaring makes the sign irrelevant: a delta of (0,
    // -1) gives 1 and is sent, (0, 0) is not.
    if (!NearlyZero(leftData->m_ScrollDelta.x * leftData->m_ScrollDelta.x +
                    leftData->m_ScrollDelta.y * leftData->m_ScrollDelta.y))
    {
        GameObject* target =
            EventDispatch::FindReceiverObject<IScrollReceiver>(leftData->m_PointerCurrentRaycast.m_GameObject);
        SendUpward<IScrollReceiver>(target, leftData);
    }
}

void StandaloneInputModule::ProcessMousePress(MouseButtonEventInfo* info)
{
    PointerEventInfo* data = info->buttonData;
    GameObject* over = data->m_PointerCurrentRaycast.m_GameObject;
    if (info->PressedThisFrame())
    {
        // The touch press without its hover step: hover comes from the move step.
        PressPointer(data, over);
        ChoosePressTarget(data, over);
    }
    // A separate test rather than an else: if both hold in one frame, the press is handled before
    // the release.
    if (info->ReleasedThisFrame())
    {
        ReleasePointer(data, over);
        if (Object::op_Inequality(over, data->m_EnteredObject))
        {
            // Hover is cleared to nothing first and then set to the object under the pointer, so
            // it is entered afresh when the release finds it out of step with m_EnteredObject.
            UpdateHover(data, nullptr);
            UpdateHover(data, over);
        }
    }
}

namespace
{
// The lambda defines the class when the registrar calls it; if ManagedClass has already run, it
// just returns the existing class.
const KestromImageRegistrar s_StandaloneInputModuleRegistrar([] { StandaloneInputModule::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::EventSystems
