/*
 * Registers a managed input module and drives pointer events from touches or, where the input
 * source reports no touch support, from the left mouse button. UpdateState keeps the last two
 * mouse positions, and ShouldActivate compares them to notice movement. Process then chooses
 * between the inherited touch handling and FakeTouches, which feeds the mouse record through the
 * same press, move and drag steps. UseFakeInput makes that choice afresh on each call, for
 * processing, activation and ToString alike.
 */
#include "Managed/UI/EventSystems/TouchInputModule.h"

#include "Managed/UI/EventSystems/TextForm.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::EventSystems
{
KestromClass* TouchInputModule::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    constexpr uint32_t kPrivate = 0x1;
    // Built on the first call and shared by later ones. Each Overriding() applies to the Method
    // entry just before it, so keep the two together when adding entries.
    static KestromClass* s_Class =
        ManagedClassDefinition<TouchInputModule>(UIImage(), "OrvixEngine.EventSystems", "TouchInputModule",
                                                 ManagedClassOf<PointerInputModuleBase>())
            .Field<&TouchInputModule::m_PreviousMousePosition>("m_PreviousMousePosition", kPrivate)
            .Field<&TouchInputModule::m_MousePosition>("m_MousePosition", kPrivate)
            .Field<&TouchInputModule::m_ForceModuleActive>("m_ForceModuleActive")
            .Method<&TouchInputModule::Construct>(".ctor")
            .Method<&TouchInputModule::get_forceModuleActive>("get_forceModuleActive")
            .Method<&TouchInputModule::set_forceModuleActive>("set_forceModuleActive")
            .Method<&TouchInputModule::UseFakeInput>("UseFakeInput")
            .Method<&TouchInputModule::UpdateState>("UpdateState", kVirtual)
            .Overriding()
            .Method<&TouchInputModule::IsSupported>("IsSupported", kVirtual)
            .Overriding()
            .Method<&TouchInputModule::ShouldActivate>("ShouldActivate", kVirtual)
            .Overriding()
            .Method<&TouchInputModule::Process>("Process", kVirtual)
            .Overriding()
            .Method<&TouchInputModule::Deactivate>("Deactivate", kVirtual)
            .Overriding()
            .Method<&TouchInputModule::ToString>("ToString", kVirtual)
            .Overriding()
            .Done();
    return s_Class;
}

KestromString* TouchInputModule::ToString()
{
    TextForm text;
    if (UseFakeInput())
    {
        text.Text("Touch input module, the mouse faking touches").NewLine();
        // Id -1 is the left mouse record; until one exists, only the heading is written.
        if (PointerEventInfo* left = GetLastPointerEventData(-1))
            text.Text(left->ToString());
        return text.Done();
    }
    text.Text("Touch input module").NewLine();
    for (int32_t i = 0; i < m_PointerData->Count(); ++i)
    {
        PointerEventInfo* record = (*m_PointerData)[i];
        text.Text("[").Value(record->m_PointerId).Text(", ").Text(record->ToString()).Text("]").NewLine();
    }
    return text.Done();
}

bool TouchInputModule::UseFakeInput()
{
    return !InputReads::TouchSupported(get_inputSource());
}

void TouchInputModule::UpdateState()
{
    // The old position must be saved before the new one is read, or the two would be equal and
    // ShouldActivate would see no movement.
    m_PreviousMousePosition = m_MousePosition;
    m_MousePosition = InputReads::MousePosition(get_inputSource());
}

bool TouchInputModule::IsSupported()
{
    return m_ForceModuleActive || InputReads::TouchSupported(get_inputSource());
}

bool TouchInputModule::ShouldActivate()
{
    // The base's refusal wins even over m_ForceModuleActive.
    if (!InputModuleBase::ShouldActivate())
        return false;
    if (m_ForceModuleActive)
        return true;
    InputSource* source = get_inputSource();
    if (UseFakeInput())
    {
        const bool pressed = InputReads::MouseButtonDown(source, 0);
        // Movement between the last two UpdateState calls: from (10, 10) to (13, 14) it is (3, 4),
        // whose squared length 25 is above 0, so the module asks to activate. A still mouse gives
        // 0 and needs a press.
        const Vector2 moved{m_MousePosition.x - m_PreviousMousePosition.x,
                            m_MousePosition.y - m_PreviousMousePosition.y};
        return pressed || moved.x * moved.x + moved.y * moved.y > 0.0f;
    }
    return InputReads::TouchCount(source) > 0;
}

void TouchInputModule::Process()
{
    if (UseFakeInput())
        FakeTouches();
    else
        ProcessTouchEvents();
}

void TouchInputModule::FakeTouches()
{
    // The cast picks the overload taking an id, and the dispatch goes through the managed record
    // so that a derived module's override is used.
    MouseFrameState* state = ManagedVirtualOf<static_cast<MouseFrameState* (PointerInputModuleBase::*)(int32_t)>(
        &PointerInputModuleBase::GetMousePointerEventData)>(this, 0);
    MouseButtonEventInfo* left = state->GetButtonState(PointerButton::Left)->m_EventData;
    // Mouse travel before the press is not part of the faked touch, so the touch starts with no
    // movement.
    if (left->PressedThisFrame())
        left->buttonData->m_Delta = Vector2{0.0f, 0.0f};
    ProcessTouchPress(left->buttonData, left->PressedThisFrame(), left->ReleasedThisFrame());
    // A lifted finger has no position, so move and drag run only while the button is held, unlike
    // the press step above, which runs every time.
    if (InputReads::MouseButton(get_inputSource(), 0))
    {
        ManagedVirtualOf<&PointerInputModuleBase::ProcessMove>(this, left->buttonData);
        ManagedVirtualOf<&PointerInputModuleBase::ProcessDrag>(this, left->buttonData);
    }
}

namespace
{
const KestromImageRegistrar s_TouchInputModuleRegistrar([] { TouchInputModule::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::EventSystems
