/*
 * Gives concrete input modules their shared groundwork, leaving Process abstract. Enabling finds
 * the EventSystem on the same object and has it rebuild its module list, and disabling asks for
 * the same rebuild. OnEnable has to run before the record getters, because they pass m_EventSystem
 * to the records they create. Those records are reused and reset on each request, so a caller must
 * be done with one before asking again. Hover state lives in the pointer record rather than in the
 * module, and UpdateHover compares it with the new target to send exits and enters.
 */
#include "Managed/UI/EventSystems/InputModuleBase.h"

#include <cmath>

#include "Managed/UI/EventSystems/EventDispatch.h"
#include "Managed/UI/EventSystems/EventSystem.h"
#include "Managed/UI/EventSystems/TextForm.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/AttributeHelperEngine.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::EventSystems
{
namespace
{
const uint32_t kPrivate = 0x1;
} // namespace

// Marked abstract to agree with Process, which is registered without a body of its own.
// ManagedClass() completes this same class object.
KestromClass* InputModuleBase::DeclaredClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<InputModuleBase>::Declare(UIImage(), "OrvixEngine.EventSystems", "InputModuleBase",
                                                         ManagedClassOf<UIComponentBehaviour>(), kKestromClassAbstract);
    return s_Class;
}

KestromClass* InputModuleBase::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    typedef MoveDirection (*Classify)(float, float, float);
    // The attribute names EventSystem as required because OnEnable looks for one on the same
    // object and throws when there is none.
    static KestromClass* s_Class = ManagedClassDefinition<InputModuleBase>(DeclaredClass())
                                       .Attribute(RequiredComponentsAttribute::New(TypeOf<EventSystem>()))
                                       .Field<&InputModuleBase::m_RaycastCache>("m_RaycastCache", kPrivate)
                                       .Field<&InputModuleBase::m_MoveEventInfo>("m_MoveEventInfo", kPrivate)
                                       .Field<&InputModuleBase::m_EventSystem>("m_EventSystem", kPrivate)
                                       .Field<&InputModuleBase::m_SharedEventData>("m_SharedEventData", kPrivate)
                                       .Field<&InputModuleBase::m_InputOverride>("m_InputOverride", kPrivate)
                                       .Field<&InputModuleBase::m_DefaultInputSource>("m_DefaultInputSource", kPrivate)
                                       .Method<&InputModuleBase::Construct>(".ctor")
                                       .Method<&InputModuleBase::get_eventSystem>("get_eventSystem")
                                       .Method<&InputModuleBase::get_inputSource>("get_inputSource")
                                       .Method<&InputModuleBase::Process>("Process", kVirtual | kKestromMethodAbstract)
                                       .Method<&InputModuleBase::GetMoveEventInfo>("GetMoveEventInfo", kVirtual)
                                       .Method<&InputModuleBase::GetSharedEventData>("GetSharedEventData", kVirtual)
                                       .Method<&InputModuleBase::IsPointerOverObject>("IsPointerOverObject", kVirtual)
                                       .Method<&InputModuleBase::ShouldActivate>("ShouldActivate", kVirtual)
                                       .Method<&InputModuleBase::Deactivate>("Deactivate", kVirtual)
                                       .Method<&InputModuleBase::Activate>("Activate", kVirtual)
                                       .Method<&InputModuleBase::UpdateState>("UpdateState", kVirtual)
                                       .Method<&InputModuleBase::IsSupported>("IsSupported", kVirtual)
                                       .Method<&InputModuleBase::ToString>("ToString", kVirtual)
                                       .Method<&InputModuleBase::OnEnable>("OnEnable", kVirtual)
                                       .Overriding()
                                       .Method<&InputModuleBase::OnDisable>("OnDisable", kVirtual)
                                       .Overriding()
                                       .Method<&InputModuleBase::FirstValidRaycast>("FirstValidRaycast")
                                       .Method<static_cast<Classify>(&InputModuleBase::ClassifyMove)>("ClassifyMove")
                                       .Method<&InputModuleBase::FindCommonAncestor>("FindCommonAncestor")
                                       .Method<&InputModuleBase::UpdateHover>("UpdateHover")
                                       .Done();
    return s_Class;
}

void InputModuleBase::Construct()
{
    m_RaycastCache = ManagedValueList<RaycastResult>::New(4);
}

// Tries the override, then the cached default, then a plain source already on the object, and adds
// a component only as the last resort.
InputSource* InputModuleBase::get_inputSource()
{
    // The test also fails for a destroyed component, so a dead override or cached default falls
    // through to the next step instead of being returned.
    if (Object::op_Implicit(m_InputOverride))
        return m_InputOverride;
    if (Object::op_Implicit(m_DefaultInputSource))
        return m_DefaultInputSource;
    // Only a plain source is the default: a derived one is someone's override.
    ManagedArray<InputSource*>* sources = get_gameObject()->GetComponentsArray<InputSource>();
    for (uint64_t i = 0; i < sources->Length(); ++i)
    {
        InputSource* source = sources->Elements()[i];
        if (Object::op_Implicit(source) && source->klass == ManagedClassOf<InputSource>())
        {
            m_DefaultInputSource = source;
            return source;
        }
    }
    // Reached when the object has no source or only derived ones. Caching the new component keeps
    // the next call from adding another.
    m_DefaultInputSource = get_gameObject()->AddComponent<InputSource>();
    return m_DefaultInputSource;
}

void InputModuleBase::OnEnable()
{
    m_EventSystem = get_gameObject()->GetComponent<EventSystem>();
    // A missing system surfaces as a managed exception here, before RefreshModules is called
    // through a null pointer.
    if (m_EventSystem == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    m_EventSystem->RefreshModules();
}

KestromString* InputModuleBase::ToString()
{
    // Uses the run-time class, so a derived module that does not override this prints its own
    // name.
    return TextForm().Text(ManagedClassFullName(klass).c_str()).Done();
}

// Works with the system found in OnEnable and does not search again. The rebuild drops this module
// once it no longer reports itself active.
void InputModuleBase::OnDisable()
{
    if (m_EventSystem == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    m_EventSystem->RefreshModules();
}

// Skips hits whose object is null or destroyed. On a list sorted by RaycastAll the first living
// hit is also the frontmost; an empty list or one with no living hit gives a default result.
RaycastResult InputModuleBase::FirstValidRaycast(ManagedValueList<RaycastResult>* candidates)
{
    for (int32_t i = 0; i < candidates->get_Count(); ++i)
        if (Object::op_Implicit(candidates->_items->Elements()[i].m_GameObject))
            return candidates->_items->Elements()[i];
    return RaycastResult{};
}

MoveDirection InputModuleBase::ClassifyMove(float x, float y, float deadZone)
{
    // Comparing squares avoids a square root. For (0.3, 0.4) and a dead zone of 0.6, 0.25 is less
    // than 0.36, so there is no move.
    if (x * x + y * y < deadZone * deadZone)
        return MoveDirection::None;
    // The longer axis wins: (-0.8, 0.3) is Left. On a tie the vertical axis decides, so (0.5,
    // -0.5) is Down.
    if (std::abs(x) > std::abs(y))
        return x > 0.0f ? MoveDirection::Right : MoveDirection::Left;
    return y > 0.0f ? MoveDirection::Up : MoveDirection::Down;
}

// Climbs from a and checks each step against the whole chain of b, so the first match is the
// nearest shared object. Both chains start at the objects themselves: if b is a child of a, the
// result is a. Separate hierarchies give null.
GameObject* InputModuleBase::FindCommonAncestor(GameObject* a, GameObject* b)
{
    if (!Object::op_Implicit(a) || !Object::op_Implicit(b))
        return nullptr;
    for (Transform* t1 = a->get_transform(); Object::op_Implicit(t1); t1 = t1->get_parent())
        for (Transform* t2 = b->get_transform(); Object::op_Implicit(t2); t2 = t2->get_parent())
            if (Object::op_Equality(t1, t2))
                return t1->get_gameObject();
    return nullptr;
}

// Sends messages only for the part of the hierarchy that changed. With B and C both children of A,
// moving from B to C exits B and enters C, while A hears nothing and stays in hoveredObjects.
void InputModuleBase::UpdateHover(PointerEventInfo* data, GameObject* newTarget)
{
    // Without a living old target there is no parent chain to climb, and without a new one
    // everything is left, so the exits come from the recorded list. If only the old target is
    // missing, the code goes on to the enters with an empty list.
    if (!Object::op_Implicit(newTarget) || !Object::op_Implicit(data->m_EnteredObject))
    {
        for (int32_t i = 0; i < data->hoveredObjects->Count(); ++i)
            Send<IPointerExitReceiver>((*data->hoveredObjects)[i], data);
        data->hoveredObjects->Clear();
        if (!Object::op_Implicit(newTarget))
        {
            data->m_EnteredObject = nullptr;
            return;
        }
    }
    if (Object::op_Equality(data->m_EnteredObject, newTarget) && Object::op_Implicit(newTarget))
        return;
    GameObject* ancestor = FindCommonAncestor(data->m_EnteredObject, newTarget);
    if (Object::op_Implicit(data->m_EnteredObject))
    {
        // A null stop means the two targets share no ancestor, and the exits then run all the way
        // to the root.
        Transform* stop = Object::op_Implicit(ancestor) ? ancestor->get_transform() : nullptr;
        for (Transform* t = data->m_EnteredObject->get_transform(); Object::op_Implicit(t); t = t->get_parent())
        {
            if (stop != nullptr && Object::op_Equality(t, stop))
                break;
            GameObject* leaving = t->get_gameObject();
            Send<IPointerExitReceiver>(leaving, data);
            data->hoveredObjects->Remove(leaving);
        }
    }
    // Changed between the two halves, so exit receivers still read the old target from the record
    // and enter receivers read the new one.
    data->m_EnteredObject = newTarget;
    if (Object::op_Implicit(newTarget))
        for (Transform* t = newTarget->get_transform(); Object::op_Implicit(t); t = t->get_parent())
        {
            GameObject* entering = t->get_gameObject();
            // The shared ancestor was never exited, so it is not entered again. Moving from a
            // child to its parent stops here at once, and the parent gets no second enter.
            if (Object::op_Equality(entering, ancestor))
                break;
            Send<IPointerEnterReceiver>(entering, data);
            data->hoveredObjects->Add(entering);
        }
}

// The dead zone affects only the direction: (0.3, 0.4) with a dead zone of 0.6 keeps its vector
// but is classed as None. Reset comes before the new values because the record may still carry
// those of the previous request.
MoveEventInfo* InputModuleBase::GetMoveEventInfo(float x, float y, float deadZone)
{
    if (m_MoveEventInfo == nullptr)
        m_MoveEventInfo = MoveEventInfo::New(m_EventSystem);
    m_MoveEventInfo->Reset();
    m_MoveEventInfo->m_MoveVector = Vector2{x, y};
    m_MoveEventInfo->m_MoveDirection = ClassifyMove(x, y, deadZone);
    return m_MoveEventInfo;
}

UIEventData* InputModuleBase::GetSharedEventData()
{
    if (m_SharedEventData == nullptr)
        m_SharedEventData = UIEventData::New(m_EventSystem);
    // Resetting on every request keeps the state left by an earlier event from reaching the next
    // receiver.
    m_SharedEventData->Reset();
    return m_SharedEventData;
}

namespace
{
const KestromImageRegistrar s_InputModuleBaseRegistrar([] { InputModuleBase::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::EventSystems
