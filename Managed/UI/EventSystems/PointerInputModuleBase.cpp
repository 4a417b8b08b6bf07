#include "Managed/UI/EventSystems/PointerInputModuleBase.h"

#include "Managed/UI/EventSystems/EventDispatch.h"
#include "Managed/UI/EventSystems/EventSystem.h"
#include "Managed/UI/EventSystems/TextForm.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Cursor.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::EventSystems
{
namespace
{
const char* const kNamespace = "OrvixEngine.EventSystems";
const uint32_t kPrivate = 0x1;
const int32_t kPhaseBegan = 0, kPhaseEnded = 3, kPhaseCanceled = 4;
const int32_t kIndirectTouch = 1;
// Presses on the same object closer than this in unscaled time count as one more click.
const float kDoubleClickSeconds = 0.3f;

Vector2 Minus(Vector2 a, Vector2 b)
{
    return Vector2{a.x - b.x, a.y - b.y};
}
} // namespace

bool CursorLocked()
{
    return Cursor::IsLocked();
}

KestromClass* FramePressStateClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = KestromDefineEnum(UIImage(), kNamespace, "FramePressState", KestromCorlib().int32Class);
        const char* names[] = {"Pressed", "Released", "PressedAndReleased", "NotChanged"};
        for (int32_t i = 0; i < 4; ++i)
            KestromAddEnumValue(klass, names[i], i);
        return klass;
    }();
    return s_Class;
}

KestromClass* MouseButtonEventInfo::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<MouseButtonEventInfo>(UIImage(), kNamespace, "MouseButtonEventInfo", nullptr)
            .Field<&MouseButtonEventInfo::buttonState>("buttonState")
            .Field<&MouseButtonEventInfo::buttonData>("buttonData")
            .Method<&MouseButtonEventInfo::PressedThisFrame>("PressedThisFrame")
            .Method<&MouseButtonEventInfo::ReleasedThisFrame>("ReleasedThisFrame")
            .Done();
    return s_Class;
}

MouseButtonEventInfo* MouseButtonEventInfo::New()
{
    return static_cast<MouseButtonEventInfo*>(KestromAllocateObject(ManagedClass()));
}

KestromClass* MouseButtonState::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<MouseButtonState>(UIImage(), kNamespace, "MouseButtonState", nullptr)
            .Field<&MouseButtonState::m_Button>("m_Button", kPrivate)
            .Field<&MouseButtonState::m_EventData>("m_EventData", kPrivate)
            .Method<&MouseButtonState::get_button>("get_button")
            .Method<&MouseButtonState::get_eventData>("get_eventData")
            .Done();
    return s_Class;
}

KestromClass* MouseFrameState::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<MouseFrameState>(UIImage(), kNamespace, "MouseFrameState", nullptr)
            .Field<&MouseFrameState::m_TrackedButtons>("m_TrackedButtons", kPrivate)
            .Method<&MouseFrameState::AnyPressesThisFrame>("AnyPressesThisFrame")
            .Method<&MouseFrameState::AnyReleasesThisFrame>("AnyReleasesThisFrame")
            .Method<&MouseFrameState::GetButtonState>("GetButtonState")
            .Method<&MouseFrameState::SetButtonState>("SetButtonState")
            .Done();
    return s_Class;
}

MouseFrameState* MouseFrameState::New()
{
    auto* state = static_cast<MouseFrameState*>(KestromAllocateObject(ManagedClass()));
    state->m_TrackedButtons = ManagedList<MouseButtonState>::New();
    return state;
}

bool MouseFrameState::AnyPressesThisFrame()
{
    for (int32_t i = 0; i < m_TrackedButtons->Count(); ++i)
        if ((*m_TrackedButtons)[i]->m_EventData->PressedThisFrame())
            return true;
    return false;
}

bool MouseFrameState::AnyReleasesThisFrame()
{
    for (int32_t i = 0; i < m_TrackedButtons->Count(); ++i)
        if ((*m_TrackedButtons)[i]->m_EventData->ReleasedThisFrame())
            return true;
    return false;
}

MouseButtonState* MouseFrameState::GetButtonState(PointerButton button)
{
    for (int32_t i = 0; i < m_TrackedButtons->Count(); ++i)
        if ((*m_TrackedButtons)[i]->m_Button == button)
            return (*m_TrackedButtons)[i];
    auto* entry = static_cast<MouseButtonState*>(KestromAllocateObject(MouseButtonState::ManagedClass()));
    entry->m_Button = button;
    entry->m_EventData = MouseButtonEventInfo::New();
    m_TrackedButtons->Add(entry);
    return entry;
}

void MouseFrameState::SetButtonState(PointerButton button, FramePressState state, PointerEventInfo* data)
{
    MouseButtonEventInfo* info = GetButtonState(button)->m_EventData;
    info->buttonState = state;
    info->buttonData = data;
}

KestromClass* PointerInputModuleBase::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    typedef MouseFrameState* (PointerInputModuleBase::*MouseData)(int32_t);
    static KestromClass* s_Class =
        ManagedClassDefinition<PointerInputModuleBase>(UIImage(), kNamespace, "PointerInputModuleBase",
                                                       ManagedClassOf<InputModuleBase>(), kKestromClassAbstract)
            .Field<&PointerInputModuleBase::m_PointerData>("m_PointerData", kPrivate)
            .Field<&PointerInputModuleBase::m_MouseState>("m_MouseState", kPrivate)
            .Method<&PointerInputModuleBase::Construct>(".ctor")
            .Method<static_cast<MouseData>(&PointerInputModuleBase::GetMousePointerEventData)>(
                "GetMousePointerEventData", kVirtual)
            .Method<&PointerInputModuleBase::ProcessMove>("ProcessMove", kVirtual)
            .Method<&PointerInputModuleBase::ProcessDrag>("ProcessDrag", kVirtual)
            .Method<&PointerInputModuleBase::IsPointerOverObject>("IsPointerOverObject", kVirtual)
            .Overriding()
            .Method<&PointerInputModuleBase::ToString>("ToString", kVirtual)
            .Overriding()
            .Method<&PointerInputModuleBase::GetPointerData>("GetPointerData")
            .Method<&PointerInputModuleBase::RemovePointerData>("RemovePointerData")
            .Method<&PointerInputModuleBase::GetLastPointerEventData>("GetLastPointerEventData")
            .Method<&PointerInputModuleBase::GetTouchPointerEventData>("GetTouchPointerEventData")
            .Method<&PointerInputModuleBase::CopyPointerState>("CopyPointerState")
            .Method<&PointerInputModuleBase::StateForMouseButton>("StateForMouseButton")
            .Method<&PointerInputModuleBase::ShouldStartDrag>("ShouldStartDrag")
            .Method<&PointerInputModuleBase::ClearSelection>("ClearSelection")
            .Method<&PointerInputModuleBase::DeselectIfSelectionChanged>("DeselectIfSelectionChanged")
            .Method<&PointerInputModuleBase::ProcessTouchPress>("ProcessTouchPress")
            .Method<&PointerInputModuleBase::ProcessTouchEvents>("ProcessTouchEvents")
            .Done();
    return s_Class;
}

void PointerInputModuleBase::Construct()
{
    InputModuleBase::Construct();
    m_PointerData = ManagedList<PointerEventInfo>::New();
    m_MouseState = MouseFrameState::New();
}

bool PointerInputModuleBase::GetPointerData(int32_t id, PointerEventInfo** data, bool create)
{
    *data = GetLastPointerEventData(id);
    if (*data != nullptr || !create)
        return false;
    *data = PointerEventInfo::New(m_EventSystem);
    (*data)->m_PointerId = id;
    m_PointerData->Add(*data);
    return true;
}

void PointerInputModuleBase::RemovePointerData(PointerEventInfo* data)
{
    for (int32_t i = 0; i < m_PointerData->Count(); ++i)
        if ((*m_PointerData)[i]->m_PointerId == data->m_PointerId)
        {
            m_PointerData->RemoveAt(i);
            return;
        }
}

PointerEventInfo* PointerInputModuleBase::GetLastPointerEventData(int32_t id)
{
    for (int32_t i = 0; i < m_PointerData->Count(); ++i)
        if ((*m_PointerData)[i]->m_PointerId == id)
            return (*m_PointerData)[i];
    return nullptr;
}

PointerEventInfo* PointerInputModuleBase::GetTouchPointerEventData(Touch touch, bool* pressed, bool* released)
{
    PointerEventInfo* data = nullptr;
    const bool created = GetPointerData(touch.get_fingerId(), &data, true);
    data->Reset();
    *pressed = created || touch.get_phase() == kPhaseBegan;
    *released = touch.get_phase() == kPhaseCanceled || touch.get_phase() == kPhaseEnded;
    if (created)
        data->m_Position = touch.get_position();
    data->m_Delta = *pressed ? Vector2{0.0f, 0.0f} : Minus(touch.get_position(), data->m_Position);
    data->m_Position = touch.get_position();
    data->m_Button = PointerButton::Left;
    m_EventSystem->RaycastAll(data, m_RaycastCache);
    data->m_PointerCurrentRaycast = FirstValidRaycast(m_RaycastCache);
    m_RaycastCache->Clear();
    return data;
}

void PointerInputModuleBase::CopyPointerState(PointerEventInfo* from, PointerEventInfo* to)
{
    to->m_Position = from->m_Position;
    to->m_Delta = from->m_Delta;
    to->m_ScrollDelta = from->m_ScrollDelta;
    to->m_PointerCurrentRaycast = from->m_PointerCurrentRaycast;
    to->m_EnteredObject = from->m_EnteredObject;
}

FramePressState PointerInputModuleBase::StateForMouseButton(int32_t buttonId)
{
    InputSource* source = get_inputSource();
    const bool pressed = InputReads::MouseButtonDown(source, buttonId);
    const bool released = InputReads::MouseButtonUp(source, buttonId);
    if (pressed && released)
        return FramePressState::PressedAndReleased;
    if (pressed)
        return FramePressState::Pressed;
    return released ? FramePressState::Released : FramePressState::NotChanged;
}

MouseFrameState* PointerInputModuleBase::GetMousePointerEventData(int32_t)
{
    InputSource* source = get_inputSource();
    PointerEventInfo* left = nullptr;
    const bool created = GetPointerData(-1, &left, true);
    left->Reset();
    if (created)
        left->m_Position = InputReads::MousePosition(source);
    const Vector2 position = InputReads::MousePosition(source);
    if (CursorLocked())
    {
        left->m_Position = Vector2{-1.0f, -1.0f};
        left->m_Delta = Vector2{0.0f, 0.0f};
    }
    else
    {
        left->m_Delta = Minus(position, left->m_Position);
        left->m_Position = position;
    }
    left->m_ScrollDelta = InputReads::MouseScrollDelta(source);
    left->m_Button = PointerButton::Left;
    m_EventSystem->RaycastAll(left, m_RaycastCache);
    left->m_PointerCurrentRaycast = FirstValidRaycast(m_RaycastCache);
    m_RaycastCache->Clear();
    PointerEventInfo* right = nullptr;
    GetPointerData(-2, &right, true);
    CopyPointerState(left, right);
    right->m_Button = PointerButton::Right;
    PointerEventInfo* middle = nullptr;
    GetPointerData(-3, &middle, true);
    CopyPointerState(left, middle);
    middle->m_Button = PointerButton::Middle;
    m_MouseState->SetButtonState(PointerButton::Left, StateForMouseButton(0), left);
    m_MouseState->SetButtonState(PointerButton::Right, StateForMouseButton(1), right);
    m_MouseState->SetButtonState(PointerButton::Middle, StateForMouseButton(2), middle);
    return m_MouseState;
}

bool PointerInputModuleBase::ShouldStartDrag(Vector2 pressPosition, Vector2 position, float threshold,
                                             bool applyThreshold)
{
    if (!applyThreshold)
        return true;
    const Vector2 d = Minus(pressPosition, position);
    return d.x * d.x + d.y * d.y >= threshold * threshold;
}

void PointerInputModuleBase::ProcessMove(PointerEventInfo* data)
{
    GameObject* target = CursorLocked() ? nullptr : data->m_PointerCurrentRaycast.m_GameObject;
    UpdateHover(data, target);
}

void PointerInputModuleBase::ProcessDrag(PointerEventInfo* data)
{
    if (!data->IsMoving() || CursorLocked() || !Object::op_Implicit(data->m_DragObject))
        return;
    if (!data->m_IsDragging &&
        ShouldStartDrag(data->m_PressPosition, data->m_Position, float(m_EventSystem->get_dragThresholdPixels()),
                        data->m_ApplyDragThreshold))
    {
        Send<IBeginDragReceiver>(data->m_DragObject, data);
        data->m_IsDragging = true;
    }
    if (!data->m_IsDragging)
        return;
    if (Object::op_Inequality(data->m_PressedObject, data->m_DragObject))
    {
        Send<IPointerUpReceiver>(data->m_PressedObject, data);
        data->m_CanClick = false;
        data->set_pressedObject(nullptr);
        data->m_RawPressedObject = nullptr;
    }
    Send<IDragReceiver>(data->m_DragObject, data);
}

KestromString* PointerInputModuleBase::ToString()
{
    TextForm text;
    text.Text("Pointer input module: ").Text(ManagedClassFullName(klass).c_str()).NewLine();
    for (int32_t i = 0; i < m_PointerData->Count(); ++i)
        if (PointerEventInfo* record = (*m_PointerData)[i])
            text.Line("Pointer: ", record->m_PointerId).Text(record->ToString());
    return text.Done();
}

bool PointerInputModuleBase::IsPointerOverObject(int32_t pointerId)
{
    PointerEventInfo* data = GetLastPointerEventData(pointerId);
    return data != nullptr && Object::op_Implicit(data->m_EnteredObject);
}

void PointerInputModuleBase::ClearSelection()
{
    UIEventData* shared = GetSharedEventData();
    for (int32_t i = 0; i < m_PointerData->Count(); ++i)
        UpdateHover((*m_PointerData)[i], nullptr);
    m_PointerData->Clear();
    m_EventSystem->SetSelection(nullptr, shared);
}

void PointerInputModuleBase::DeselectIfSelectionChanged(GameObject* overObject, UIEventData* data)
{
    GameObject* target = EventDispatch::FindReceiverObject<ISelectReceiver>(overObject);
    if (Object::op_Inequality(target, m_EventSystem->get_selectedObject()))
        m_EventSystem->SetSelection(nullptr, data);
}

void PointerInputModuleBase::PressPointer(PointerEventInfo* data, GameObject* over)
{
    data->m_CanClick = true;
    data->m_Delta = Vector2{0.0f, 0.0f};
    data->m_IsDragging = false;
    data->m_ApplyDragThreshold = true;
    data->m_PressPosition = data->m_Position;
    data->m_PointerPressRaycast = data->m_PointerCurrentRaycast;
    DeselectIfSelectionChanged(over, data);
}

void PointerInputModuleBase::ChoosePressTarget(PointerEventInfo* data, GameObject* over)
{
    GameObject* target = SendUpward<IPointerDownReceiver>(over, data);
    if (target == nullptr)
        target = EventDispatch::FindReceiverObject<IPointerClickReceiver>(over);
    const float now = Time::get_unscaledTime();
    if (Object::op_Equality(target, data->m_LastPressedObject))
    {
        data->m_ClickCount = now - data->m_LastClickTime < kDoubleClickSeconds ? data->m_ClickCount + 1 : 1;
        data->m_LastClickTime = now;
    }
    else
        data->m_ClickCount = 1;
    data->set_pressedObject(target);
    data->m_RawPressedObject = over;
    data->m_LastClickTime = now;
    data->m_DragObject = EventDispatch::FindReceiverObject<IDragReceiver>(over);
    if (Object::op_Implicit(data->m_DragObject))
        Send<IInitializePotentialDragReceiver>(data->m_DragObject, data);
}

void PointerInputModuleBase::ReleasePointer(PointerEventInfo* data, GameObject* over)
{
    Send<IPointerUpReceiver>(data->m_PressedObject, data);
    GameObject* clickTarget = EventDispatch::FindReceiverObject<IPointerClickReceiver>(over);
    if (Object::op_Equality(data->m_PressedObject, clickTarget) && data->m_CanClick)
        Send<IPointerClickReceiver>(data->m_PressedObject, data);
    else if (Object::op_Implicit(data->m_DragObject) && data->m_IsDragging)
        SendUpward<IDropReceiver>(over, data);
    data->m_CanClick = false;
    data->set_pressedObject(nullptr);
    data->m_RawPressedObject = nullptr;
    if (Object::op_Implicit(data->m_DragObject) && data->m_IsDragging)
        Send<IEndDragReceiver>(data->m_DragObject, data);
    data->m_IsDragging = false;
    data->m_DragObject = nullptr;
}

void PointerInputModuleBase::ProcessTouchPress(PointerEventInfo* data, bool pressed, bool released)
{
    GameObject* over = data->m_PointerCurrentRaycast.m_GameObject;
    if (pressed)
    {
        PressPointer(data, over);
        if (Object::op_Inequality(data->m_EnteredObject, over))
        {
            UpdateHover(data, over);
            data->m_EnteredObject = over;
        }
        ChoosePressTarget(data, over);
    }
    if (released)
    {
        ReleasePointer(data, over);
        SendUpward<IPointerExitReceiver>(data->m_EnteredObject, data);
        data->m_EnteredObject = nullptr;
    }
}

bool PointerInputModuleBase::ProcessTouchEvents()
{
    InputSource* source = get_inputSource();
    const int32_t count = InputReads::TouchCount(source);
    for (int32_t i = 0; i < count; ++i)
    {
        const Touch touch = InputReads::TouchAt(source, i);
        if (touch.get_type() == kIndirectTouch)
            continue;
        bool pressed = false, released = false;
        PointerEventInfo* data = GetTouchPointerEventData(touch, &pressed, &released);
        ProcessTouchPress(data, pressed, released);
        if (!released)
        {
            ManagedVirtualOf<&PointerInputModuleBase::ProcessMove>(this, data);
            ManagedVirtualOf<&PointerInputModuleBase::ProcessDrag>(this, data);
        }
        else
            RemovePointerData(data);
    }
    return InputReads::TouchCount(source) > 0;
}

namespace
{
const KestromImageRegistrar s_PointerInputModuleBaseRegistrar(
    []
    {
        FramePressStateClass();
        MouseButtonEventInfo::ManagedClass();
        MouseButtonState::ManagedClass();
        MouseFrameState::ManagedClass();
        PointerInputModuleBase::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::EventSystems
