// When a script behaviour's callbacks run: Awake and OnEnable on activation,
// Start once before its first per-frame call, the update passes, OnDisable
// and OnDestroy on the way out.
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Modules/ModuleSlot.h"
#include "Runtime/Mono/Behaviours/IIMGUI.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Behaviours/MonoBehaviourImageFilters.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "Runtime/Objects/Behaviours/BehaviourManager.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

namespace
{
// Fixed-step, frame and start-up passes: Start runs in the first of them.
const int32_t kDelayedStartMode = kRunFixedFrameRate | kRunDynamicFrameRate | kRunStartupFrame;
const float kDelayedStartDelay = -10.0f;
// List head shared by all behaviours. While it is null, AddToManagerLists leaves the render-object
// list alone.
BehaviourListNode* s_RenderObjectList = nullptr;
} // namespace

void MonoBehaviour::CallAwake()
{
    // Set before any script code runs, so that a registration or load caused by Awake itself does
    // not awaken the behaviour a second time.
    m_DidAwake = 1;
    CallMethodInactive(GetMethod(kSlotInternalAwake));
    // Script code may destroy its own object. This is why the instance is checked again after
    // calls into scripts throughout these methods.
    if (!IsInstanceAlive())
        return;
    // A failed Awake disables the behaviour. RegisterWithManager then sees that through GetEnabled
    // and skips OnEnable.
    if (!CallMethodInactive(GetMethod(kSlotAwake)) && IsInstanceAlive())
        SetEnabled(false);
}

// Reached from the delayed call, the update passes, OnRenderObject and OnGUI; whichever comes
// first runs Start, and the others find the flag set. The flag is raised before the calls so that
// re-entry cannot repeat them.
void MonoBehaviour::StartIfNeeded()
{
    if (m_DidStart)
        return;
    m_DidStart = 1;
    // Main goes before Start, and either may be a coroutine. If Main destroys the instance, Start
    // is not called.
    InvokeMethodOrCoroutineChecked(GetMethod(kSlotCoroutineMain), nullptr);
    if (IsInstanceAlive())
        InvokeMethodOrCoroutineChecked(GetMethod(kSlotCoroutineStart), nullptr);
}

int MonoBehaviour::DelayedStartCall(Object* object, void* userData)
{
    (void)userData;
    // The object may be gone when the delayed call comes due, hence the null test.
    if (object != nullptr && object->Is<MonoBehaviour>())
        static_cast<MonoBehaviour*>(object)->StartIfNeeded();
    return 1;
}

void MonoBehaviour::CallUpdateMethod(int32_t slot)
{
    if (IsStateMachineBehaviour() || GetInstance() == nullptr)
        return;
    StartIfNeeded();
    // Start may have destroyed the instance or deactivated the game object, so both are tested
    // after it, the second in CallWhileGameObjectActive.
    if (IsInstanceAlive())
        CallWhileGameObjectActive(GetMethod(slot));
}

void MonoBehaviour::CallWhileGameObjectActive(ScriptingMethodPtr method)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (method != nullptr && gameObject != nullptr && gameObject->IsActive())
        CallMethodInactive(method);
}

// Joins just the lists for which the script has a method, so a script without Update costs nothing
// in the update pass. A lower-level list manager that is absent is skipped.
void MonoBehaviour::AddToManagerLists()
{
    const int32_t order = m_ScriptCache != nullptr ? m_ScriptCache->executionOrder : 0;
    if (GetMethod(kSlotUpdate) != nullptr)
        if (BehaviourManager* manager = GetBehaviourManager())
            manager->AddBehaviour(m_UpdateNode, order);
    if (GetMethod(kSlotFixedUpdate) != nullptr)
        if (FixedBehaviourManager* manager = GetFixedBehaviourManager())
            manager->AddBehaviour(m_FixedUpdateNode, order);
    if (GetMethod(kSlotLateUpdate) != nullptr)
        if (LateBehaviourManager* manager = GetLateBehaviourManager())
            manager->AddBehaviour(m_LateUpdateNode, order);
    if (GetMethod(kSlotRenderObject) != nullptr && s_RenderObjectList != nullptr)
    {
        // Taken out first, so that registering again cannot link the node twice.
        m_RenderObjectNode.RemoveFromList();
        // Inserting before the head's successor puts the node at the front: head, A becomes head,
        // new, A.
        m_RenderObjectNode.InsertBefore(s_RenderObjectList->GetNext());
    }
    if (GetMethod(kSlotRenderImage) != nullptr)
        if (auto add = GetMonoBehaviourImageFilterHooks().add)
            add(*this);
    if (GetMethod(kSlotGUI) != nullptr)
    {
        IIMGUI* gui = ModuleSlot<IIMGUI>::Get();
        if (gui == nullptr)
            PrintConsole("OnGUI function detected on MonoBehaviour, but not called, because IMGUI module is stripped.\n");
        else
        {
            // The display mask is stored before the node joins the GUI list, so it is already
            // there when the list is first walked.
            m_GUITargetDisplayMask = gui->GetTargetDisplayMask(GetClass());
            gui->AddGUIBehaviour(m_GUINode);
        }
    }
}

// Just stores the head. Behaviours that registered earlier are not added afterwards, so it has to
// be set before they register.
void MonoBehaviour::SetRenderObjectList(BehaviourListNode* head)
{
    s_RenderObjectList = head;
}

void MonoBehaviour::CallOnRenderObject()
{
    if (GetInstance() == nullptr)
        return;
    StartIfNeeded();
    if (IsInstanceAlive())
        CallWhileGameObjectActive(GetMethod(kSlotRenderObject));
}

// False means that there was nothing to call: no instance, no OnGUI, no IMGUI module, or an
// instance that Start destroyed. Otherwise the answer is the module's.
bool MonoBehaviour::DoGUI(int32_t useLayout, ScriptingObjectPtr skin, int32_t display)
{
    ScriptingMethodPtr onGUI = GetMethod(kSlotGUI);
    if (GetInstance() == nullptr || onGUI == nullptr)
        return false;
    StartIfNeeded();
    IIMGUI* gui = ModuleSlot<IIMGUI>::Get();
    if (!IsInstanceAlive() || gui == nullptr)
        return false;
    return gui->DoBehaviourGUI(display, *this, useLayout, skin, onGUI, GetInstanceID());
}

// The order is: queue Start, join the lists, Awake on the first registration, then OnEnable. State
// machine behaviours are turned away and get their Awake and OnEnable from AwakeAfterLoad.
void MonoBehaviour::RegisterWithManager()
{
    if (GetInstance() == nullptr || IsStateMachineBehaviour())
        return;
    SetAudioFilterBypass(false);
    // Gives Start a chance to run in scripts that have no update method. If an update call gets
    // there first, StartIfNeeded turns this delayed call into a no-op.
    if (GetMethod(kSlotCoroutineStart) != nullptr || GetMethod(kSlotCoroutineMain) != nullptr)
        if (DelayedCallManager* delayed = GetDelayedCallManager())
            delayed->CallDelayed(&MonoBehaviour::DelayedStartCall, GetInstanceID(), nullptr, nullptr,
                                 kDelayedStartMode, kDelayedStartDelay, 0.0f);
    AddToManagerLists();
    if (!m_DidAwake)
    {
        CallAwake();
        // Awake may have destroyed or disabled the behaviour, and then OnEnable must not follow.
        if (!IsInstanceAlive() || !GetEnabled())
            return;
    }
    GameObject* gameObject = GetGameObjectPtr();
    if (GetMethod(kSlotOnEnable) != nullptr && gameObject != nullptr && gameObject->IsActive())
    {
        CallMethodInactive(GetMethod(kSlotOnEnable));
        if (!IsInstanceAlive() || !GetEnabled())
            return;
    }
}

void MonoBehaviour::UnregisterFromManager()
{
    // The nodes leave the lists before OnDisable runs, so no update pass reaches a behaviour that
    // is being disabled.
    UnlinkNodes();
    // On the main thread, while the game object and its camera still live (not from the
    // destructor, which may run on the batch-delete thread).
    if (GetMethod(kSlotRenderImage) != nullptr)
        if (auto remove = GetMonoBehaviourImageFilterHooks().remove)
            remove(*this);
    SetAudioFilterBypass(true);
    if (IsStateMachineBehaviour() || GetInstance() == nullptr)
        return;
    // A behaviour that was never awoken had no OnEnable either, so it gets no OnDisable.
    if (IsInstanceAlive() && m_DidAwake)
        CallMethodInactive(GetMethod(kSlotOnDisable));
    if (IsInstanceAlive() && m_DidAwake)
        CallMethodInactive(GetMethod(kSlotOnDisableInternal));
    // A behaviour disabled before its first frame must not start. Its m_DidStart is still 0, and
    // the next RegisterWithManager queues the call again.
    if (IsInstanceAlive() && (GetMethod(kSlotCoroutineStart) != nullptr || GetMethod(kSlotCoroutineMain) != nullptr))
        if (DelayedCallManager* delayed = GetDelayedCallManager())
            delayed->CancelCallDelayed(GetInstanceID(), &MonoBehaviour::DelayedStartCall, nullptr, nullptr);
}

void MonoBehaviour::AwakeAfterLoad(int32_t mode)
{
    GameObject* gameObject = GetGameObjectPtr();
    // Without a managed instance there is no script to call, so just the native part is done.
    if (GetInstance() == nullptr)
    {
        Behaviour::AwakeAfterLoad(mode);
        return;
    }
    const bool active = gameObject != nullptr && gameObject->IsActive();
    const bool stateMachine = IsStateMachineBehaviour();
    if ((mode & 16) != 0 && active && !stateMachine && GetMethod(kSlotDidApplyAnimationProperties) != nullptr)
        CallMethodInactive(GetMethod(kSlotDidApplyAnimationProperties));
    // An enabled component on an active game object is not awoken here: RegisterWithManager runs
    // Awake for it, directly followed by OnEnable.
    if (!stateMachine && GetEnabled() && active)
    {
        Behaviour::AwakeAfterLoad(mode);
        return;
    }
    // Enabled components on active game objects have returned above, so this is a disabled one: it
    // gets Awake now and OnEnable once it is enabled. All three flags are worked out before
    // CallAwake sets m_DidAwake, because the OnEnable test below still needs their earlier values.
    const bool awakeComponent = !stateMachine && !m_DidAwake && active;
    const bool scriptable = !m_DidAwake && IsScriptableObject() && !stateMachine;
    const bool machine = !m_DidAwake && stateMachine && GetEnabled() &&
                         (m_ScriptCache->sharedBetweenAnimators != 0 || !IsPersistent());
    if (awakeComponent || scriptable || machine)
    {
        CallAwake();
        if (!IsInstanceAlive())
            return;
    }
    // RegisterWithManager does not call OnEnable for these two kinds: it needs an active game
    // object, and it turns state machine behaviours away.
    if ((scriptable || machine) && GetMethod(kSlotOnEnable) != nullptr)
    {
        CallMethodInactive(GetMethod(kSlotOnEnable));
        if (!IsInstanceAlive())
            return;
    }
    Behaviour::AwakeAfterLoad(mode);
}

void MonoBehaviour::WillDestroy()
{
    if (m_DidDestroy)
    {
        LogMessage("DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour", 0,
                   "", 0, kLogModeError, GetInstanceID());
        return;
    }
    // Set before the callbacks, so that an OnDestroy which destroys the same object again ends in
    // the error above instead of recursing.
    m_DidDestroy = 1;
    if (GetInstance() == nullptr || !m_DidAwake)
        return;
    // Components get OnDisable from UnregisterFromManager; scriptable objects get it here, ahead
    // of OnDestroy.
    if (IsScriptableObject())
    {
        CallMethodInactive(GetMethod(kSlotOnDisable));
        if (IsInstanceAlive())
            CallMethodInactive(GetMethod(kSlotOnDisableInternal));
    }
    if (IsInstanceAlive())
        CallMethodInactive(GetMethod(kSlotOnDestroy));
}

bool MonoBehaviour::WillUnloadScriptableObject()
{
    if (GetInstance() == nullptr)
        return true;
    // The same condition as in AwakeAfterLoad, so that the machines which got OnEnable there get
    // OnDisable here.
    const bool machine = IsStateMachineBehaviour() && (m_ScriptCache->sharedBetweenAnimators != 0 || !IsPersistent());
    if (IsScriptableObject() || machine)
    {
        CallMethodInactive(GetMethod(kSlotOnDisable));
        if (IsInstanceAlive())
            CallMethodInactive(GetMethod(kSlotOnDisableInternal));
    }
    // Tells whether the instance survived its own callbacks.
    return IsInstanceAlive();
}

// UnregisterFromManager leaves coroutines alone, so this is where they end, before the base class
// deactivates.
void MonoBehaviour::Deactivate(int32_t mode)
{
    StopAllCoroutines();
    Behaviour::Deactivate(mode);
}
