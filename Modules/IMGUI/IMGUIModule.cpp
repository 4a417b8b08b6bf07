// The OnGUI dispatcher (see IMGUIModule.h).
#include "Modules/IMGUI/IMGUIModule.h"

#include <algorithm>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingModuleCalls.h"
#include "Runtime/Objects/BaseClasses/ObjectEventCallbackPool.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

namespace
{
// Runs the OnGUI code of registered behaviours for input events and repaints, one display at a
// time. ProcessInputEvents and RepaintDisplay both feed Dispatch, which copies the behaviour list,
// runs behaviours without layout directly, sends the others a layout event to learn their depth,
// and then sends them the real event in depth order. DoBehaviourGUI wraps one managed OnGUI call
// in its clip, container and begin and end steps. Container records are kept by instance ID
// between events, and a destroy callback counts deaths, so that walked pointers can be reused
// while nothing has died. CreateIMGUIModule must run first, since it makes the display states.
IMGUIModule* s_Module = nullptr;
// OnGUI takes no arguments: one empty list serves every call.
ScriptingArguments s_NoArguments;

// The live behaviour of the instance ID, or null once it is gone.
MonoBehaviour* FindLiveBehaviour(int32_t instanceID)
{
    InstanceIDMap* map = GetInstanceIDMap();
    Object* object = map != nullptr ? map->Find(instanceID) : nullptr;
    // The ID may map to an object of another class, so the type is tested before the cast.
    if (object == nullptr || !object->IsDerivedFrom(MonoBehaviour::GetClassTypeRecord()))
        return nullptr;
    return static_cast<MonoBehaviour*>(object);
}
} // namespace

IMGUIModule::IMGUIModule()
{
    m_Behaviours.MakeEmptyHead();
    for (int32_t i = 0; i < kGUIDisplayCount; ++i)
        m_DisplayEvents[i] = InputEvent(i);
}

IMGUIModule::~IMGUIModule()
{
    // The callbacks carry this module's address, so they are taken off before the module goes
    // away.
    UnwatchAll();
    m_Behaviours.DetachAll();
}

// Removing the node first lets a behaviour be added again without being listed twice. The list is
// a ring, so inserting before the head appends at the end, and behaviours are walked in the order
// they were added.
void IMGUIModule::AddGUIBehaviour(BehaviourListNode& node)
{
    node.RemoveFromList();
    node.InsertBefore(&m_Behaviours);
    Watch(*node.GetOwner());
}

void IMGUIModule::OnWatchedObjectEvent(void* module, Object* object, int32_t eventKind)
{
    // The destroy event comes while the object still has its instance ID.
    if (eventKind != kObjectEventDestroy)
        return;
    IMGUIModule& self = *static_cast<IMGUIModule*>(module);
    self.m_Watched.erase(object->GetInstanceID());
    // Counted rather than flagged: a walk or sweep notes the number and later compares it, so
    // several users can each tell whether something died since their own start.
    ++self.m_WatchedDeaths;
}

// Once one behaviour cannot be watched, m_AllWatched turns false and stays so, because a death
// could then go uncounted. From there on, ResolveWalked looks up each ID again.
void IMGUIModule::Watch(Object& object)
{
    if (!m_AllWatched || Object::HasEventCallback(&object, &OnWatchedObjectEvent, this))
        return;
    const int32_t instanceID = object.GetInstanceID();
    if (IsEventCallbackPoolCreated() && instanceID != 0)
        Object::AddEventCallback(&object, &OnWatchedObjectEvent, this);
    // Asks whether the callback is really there instead of assuming the add worked; it is skipped
    // when the pool does not exist or the object has no ID.
    if (Object::HasEventCallback(&object, &OnWatchedObjectEvent, this))
        m_Watched.insert(instanceID);
    else
        m_AllWatched = false;
}

void IMGUIModule::UnwatchAll()
{
    for (int32_t instanceID : m_Watched)
    {
        InstanceIDMap* map = GetInstanceIDMap();
        if (Object* object = map != nullptr ? map->Find(instanceID) : nullptr)
            Object::RemoveEventCallback(object, &OnWatchedObjectEvent, this);
    }
    m_Watched.clear();
}

// The shortcut saves a map lookup per call. deathsAtWalk must be the count taken when the pointers
// were collected; with a later count, a pointer that died in between would pass as live.
MonoBehaviour* IMGUIModule::ResolveWalked(int32_t instanceID, MonoBehaviour* walked, uint32_t deathsAtWalk) const
{
    // Every behaviour of the walk entered the list watched: while none of them died its pointer is
    // what the instance ID maps to.
    return m_AllWatched && m_WatchedDeaths == deathsAtWalk ? walked : FindLiveBehaviour(instanceID);
}

int32_t IMGUIModule::GetGUIBehaviourCount() const
{
    int32_t count = 0;
    for (const BehaviourListNode* node = m_Behaviours.GetNext(); node != &m_Behaviours; node = node->GetNext())
        ++count;
    return count;
}

// Bit n of the result stands for display n, as Dispatch tests it with 1 << display. A missing
// class or method, an exception and the value -1 all give 1, which is display 0 alone; a value of
// 5 would select displays 0 and 2.
int32_t IMGUIModule::GetTargetDisplayMask(ScriptingClassPtr klass)
{
    ScriptingMethodPtr method = GetIMGUIScriptingClasses().guiTargetAttributeGetGUITargetAttrValue;
    if (klass == nullptr || method == nullptr)
        return 1;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(GetScriptingSystemTypeOfClass(klass));
    invocation.arguments.AddString("OnGUI");
    invocation.logException = false;
    ScriptingExceptionPtr exception = nullptr;
    const int32_t value = invocation.InvokeReturnInt(&exception);
    return exception != nullptr || value == -1 ? 1 : value;
}

GUIObjectState& IMGUIModule::GetContainerState(int32_t instanceID)
{
    auto [it, created] = m_Containers.try_emplace(instanceID);
    // The death of an unwatched behaviour is not counted, so its record forces the sweep in
    // RepaintDisplay to look at the records again.
    if (created && m_Watched.count(instanceID) == 0)
        m_RecordsAllWatched = false;
    return it->second;
}

GUIObjectState* IMGUIModule::FindContainerState(int32_t instanceID)
{
    auto found = m_Containers.find(instanceID);
    return found != m_Containers.end() ? &found->second : nullptr;
}

// Returns whether the GUI code used the event. The instance ID picks the container record, and the
// record and the clip are both opened before managed code runs and closed on every path after it.
bool IMGUIModule::DoBehaviourGUI(int32_t display, MonoBehaviour& behaviour, int32_t useLayout, ScriptingObjectPtr,
                                 ScriptingMethodPtr onGUI, int32_t instanceID)
{
    GUIDisplayState* state = GetGUIDisplayState(display);
    ScriptingObjectPtr instance = behaviour.GetInstance();
    if (state == nullptr || instance == nullptr)
        return false;
    ContainerHint& hint = m_ContainerHint;
    // CallLayoutGUI leaves a hint with the ID it is calling and perhaps a known record. The IDs
    // are compared because a call for another behaviour can arrive while the hint is set.
    const bool hinted = hint.instanceID != 0 && hint.instanceID == instanceID;
    GUIObjectState* container = hinted ? hint.state : nullptr;
    if (container == nullptr)
        container = &GetContainerState(instanceID);
    // Hands the record back through the hint, so CallLayoutGUI can pass it to the next call
    // without a lookup.
    if (hinted)
        hint.state = container;
    state->clipStack.BeginClip(state->GetEvent());
    state->BeginContainer(*container);

    // A missing method is not prepared as a call at all.
    const ManagedMethods methods = m_DispatchDepth > 0 ? m_Managed : FindManagedMethods();
    ScriptingExceptionPtr exception = nullptr;
    if (methods.beginGUI)
        GUIUtilityBeginGUI(0, instanceID, useLayout, &exception);
    // The exception is handled below.
    if (exception == nullptr)
        InvokeScriptingMethod(onGUI, instance, s_NoArguments, &exception);
    if (exception != nullptr)
    {
        const bool handled = GUIUtilityEndGUIFromException(exception);
        // GUI code that threw may have left clips of its own open, so the whole stack is cleared,
        // where the normal path closes just the one clip opened above.
        state->clipStack.ClearClips();
        state->EndContainer();
        // An exception that the managed side reports as handled is not logged, and the event's
        // type still decides the result.
        if (!handled)
        {
            LogManagedException(exception, instanceID, nullptr);
            return false;
        }
    }
    else
    {
        if (methods.endGUI)
            GUIUtilityEndGUI(useLayout);
        state->EndContainer();
        state->clipStack.EndClip(state->GetEvent());
    }
    return state->GetEvent().type == kGUIEventUsed;
}

IMGUIModule::ManagedMethods IMGUIModule::FindManagedMethods()
{
    const IMGUIScriptingClasses& classes = GetIMGUIScriptingClasses();
    return {classes.guiUtilityBeginGUI != nullptr, classes.guiUtilityEndGUI != nullptr};
}

// container goes in as a known record or null and comes out as the record used, so the layout pass
// finds it and the event pass reuses it. A behaviour that has died by now is skipped and counts as
// not having used the event.
bool IMGUIModule::CallLayoutGUI(int32_t instanceID, MonoBehaviour* walked, GUIObjectState*& container, int32_t display,
                                uint32_t deathsAtWalk)
{
    MonoBehaviour* behaviour = ResolveWalked(instanceID, walked, deathsAtWalk);
    if (behaviour == nullptr)
        return false;
    m_ContainerHint = {instanceID, container};
    const bool used = behaviour->DoGUI(1, nullptr, display);
    // A dispatch started from inside the GUI code resets the hint; the ID then no longer matches
    // and the caller's container is left as it was.
    if (m_ContainerHint.instanceID == instanceID)
        container = m_ContainerHint.state;
    m_ContainerHint = ContainerHint();
    return used;
}

void IMGUIModule::ProcessInputEvents(GUIEventManager& queue)
{
    // The newest event of each display is kept because RepaintDisplay builds its repaint event
    // from it, also in frames without input.
    for (int32_t display = 0; display < kGUIDisplayCount; ++display)
        if (const InputEvent* latest = queue.FindLastEventForDisplay(display))
            m_DisplayEvents[display] = *latest;
    std::vector<int32_t> used;
    for (int32_t j = 0; j < queue.GetEventCount(); ++j)
    {
        // Works on a copy, since GUI code may change the queue during the call. Dispatch writes
        // the outcome into the copy's type.
        InputEvent copy = queue.GetEvent(j);
        if (copy.type == kInputEventMouseMove)
            continue;
        Dispatch(copy, false);
        if (copy.type == kGUIEventUsed)
            used.push_back(j);
    }
    // GUI code may pop events while it runs: an index the queue no longer holds removes nothing.
    std::sort(used.begin(), used.end());
    // Removes from the back so that earlier indices stay right: with events 1 and 3 used, removing
    // 1 first would move event 3 to index 2.
    for (auto it = used.rbegin(); it != used.rend(); ++it)
        if (*it < queue.GetEventCount())
            queue.RemoveEvent(*it);
}

void IMGUIModule::RepaintDisplay(int32_t display)
{
    if (display < 0 || display >= kGUIDisplayCount)
    {
        ErrorString("GUI display index is outside 0 to 7");
        return;
    }
    if (InputManager* input = GetInputManager())
        input->SetInputResetRequest(false);
    // Once a frame the records of behaviours destroyed since are dropped.
    // While every record belongs to a watched behaviour and none of them died since the last sweep,
    // no record can be dropped and the records are not looked at.
    const bool nothingDied = m_AllWatched && m_RecordsAllWatched && m_WatchedDeaths == m_DeathsAtSweep;
    // The records are shared by all displays, so one sweep, on display 0, is enough for the frame.
    if (display == 0 && !nothingDied)
    {
        m_RecordsAllWatched = true;
        for (auto it = m_Containers.begin(); it != m_Containers.end();)
            if (FindLiveBehaviour(it->first) == nullptr)
            {
                it = m_Containers.erase(it);
                // A changed count tells Dispatch that the record pointers kept in
                // m_LayoutContainers may no longer hold.
                ++m_ContainerErasures;
            }
            else
            {
                // The flag was set before the loop and is worked out afresh, so it can become true
                // again once the unwatched behaviours are gone.
                if (m_Watched.count(it->first) == 0)
                    m_RecordsAllWatched = false;
                ++it;
            }
        m_DeathsAtSweep = m_WatchedDeaths;
    }
    // Takes the other fields from the display's latest input event and replaces just the type and
    // the display index.
    InputEvent repaint = m_DisplayEvents[display];
    repaint.type = kGUIEventRepaint;
    repaint.displayIndex = display;
    Dispatch(repaint, true);
}

// Runs one event through the behaviours of its display and writes the resulting type back into
// event. Each return after the display has been pushed must store the state back and pop the
// display.
void IMGUIModule::Dispatch(InputEvent& event, bool repaint)
{
    const int32_t display = event.displayIndex;
    GUIDisplayState* state = GetGUIDisplayState(display);
    if (state == nullptr)
        return;
    // Without behaviours no GUI code runs, so the managed side (absent from a player without OnGUI
    // scripts) is not asked to make its event current.
    if (!m_Behaviours.IsEmptyHead())
        GUIEventMakeMasterEventCurrent(display);
    state->SetEvent(event);
    PushCurrentGUIDisplay(display);
    // Keyboard focus, windows and container states outlive a dispatch in m_Saved: they are loaded
    // here and written back by storeBack at the end.
    SavedDisplay& saved = m_Saved[display];
    state->keyboardControl = saved.keyboardControl;
    state->keyboardFocusHere = saved.keyboardFocusHere;
    state->windows = saved.windows;
    state->containerStates = saved.containerStates;
    state->pixelsPerPoint = 1.0f;
    auto storeBack = [&]
    {
        saved.keyboardControl = state->keyboardControl;
        saved.keyboardFocusHere = state->keyboardFocusHere;
        saved.windows = state->windows;
        saved.containerStates = state->containerStates;
    };
    if (m_Behaviours.IsEmptyHead())
    {
        storeBack();
        m_MouseUsedLast = 0;
        PopCurrentGUIDisplay();
        return;
    }
    // GUI code can cause a dispatch inside this one, so the outer answer is kept and put back at
    // the end.
    const ManagedMethods outerMethods = m_Managed;
    m_Managed = FindManagedMethods();
    ++m_DispatchDepth;
    const int32_t type = event.type;
    int32_t tab = 0;
    // A tab step is noted before any GUI code runs, because that code may change the event.
    // Characters 9 and 25 both count; bit 0 of the modifiers makes the step go backwards.
    if (type == kGUIEventKeyDown && (event.character == 9 || event.character == 25))
        tab = (event.modifiers & 1) != 0 ? -1 : 1;

    // The walk runs over a copy: GUI code may add, remove or destroy behaviours. The copy's storage
    // is kept for the next dispatch.
    std::vector<WalkEntry> behaviours, layout;
    behaviours.swap(m_SpareBehaviours);
    layout.swap(m_SpareLayout);
    behaviours.clear();
    layout.clear();
    for (BehaviourListNode* node = m_Behaviours.GetNext(); node != &m_Behaviours; node = node->GetNext())
    {
        Behaviour* owner = node->GetOwner();
        const int32_t instanceID = owner->GetInstanceID();
        // A destroyed object leaves the ID map (and loses its ID) before it leaves its lists.
        const bool live = instanceID != 0 && owner->IsDerivedFrom(MonoBehaviour::GetClassTypeRecord());
        behaviours.push_back({instanceID, live ? static_cast<MonoBehaviour*>(owner) : nullptr});
    }
    // Has to be read before the first GUI call below, so that a death caused by one behaviour is
    // noticed before the next is resolved.
    const uint32_t deathsAtWalk = m_WatchedDeaths;
    bool used = false;
    for (const WalkEntry& entry : behaviours)
    {
        MonoBehaviour* behaviour = ResolveWalked(entry.instanceID, entry.behaviour, deathsAtWalk);
        if (behaviour == nullptr || (behaviour->GetGUITargetDisplayMask() & (1 << display)) == 0)
            continue;
        if (behaviour->GetUseGUILayout() == 0)
        {
            // Once a behaviour has used the event, later ones without layout are skipped, but the
            // loop goes on so that the layout list is complete.
            if (!used)
                used = behaviour->DoGUI(0, nullptr, display);
        }
        else
            layout.push_back({entry.instanceID, behaviour});
    }

    m_DepthList.clear();
    if (!layout.empty())
    {
        // These behaviours get two calls: one with the type set to layout, which leaves their
        // depth in state->depth, and one with the real type, restored after the loop.
        InputEvent& current = state->GetEvent();
        const int32_t savedType = current.type;
        current.type = kGUIEventLayout;
        const bool known = m_LayoutContainersErasures == m_ContainerErasures;
        for (size_t i = 0; i < layout.size(); ++i)
        {
            const WalkEntry entry = layout[i];
            GUIObjectState* container = nullptr;
            // The previous dispatch's records are tried by position. They hold only if no record
            // was erased since and the same ID stands at the same index; otherwise null is passed
            // and the record is looked up.
            if (known && i < m_LayoutContainers.size() && m_LayoutContainers[i].instanceID == entry.instanceID)
                container = m_LayoutContainers[i].state;
            CallLayoutGUI(entry.instanceID, entry.behaviour, container, display, deathsAtWalk);
            // Stored field by field: a node assembled on the stack and copied whole right after the
            // call wrote part of it stalls on every behaviour.
            DepthNode& stored = m_DepthList.emplace_back();
            stored.depth = state->depth;
            stored.instanceID = entry.instanceID;
            stored.behaviour = entry.behaviour;
            stored.container = container;
        }
        m_LayoutContainers.clear();
        for (const DepthNode& node : m_DepthList)
            m_LayoutContainers.push_back({node.instanceID, node.container});
        m_LayoutContainersErasures = m_ContainerErasures;
        state->clipStack.BeginClip(state->GetEvent());
        state->clipStack.EndClip(state->GetEvent());
        auto ascending = [](const DepthNode& a, const DepthNode& b) { return a.depth < b.depth; };
        // Mostly every behaviour keeps the same depth: an ordered list is left as it is, which is
        // what the stable sort would leave, without its buffer.
        if (!std::is_sorted(m_DepthList.begin(), m_DepthList.end(), ascending))
            std::stable_sort(m_DepthList.begin(), m_DepthList.end(), ascending);
        state->GetEvent().type = savedType;
    }
    // Swapping the buffers back keeps their capacity, so the next dispatch need not allocate.
    m_SpareBehaviours.swap(behaviours);
    m_SpareLayout.swap(layout);

    if (!repaint)
    {
        state->mouseUsed = m_MouseUsedLast;
        if (!used)
            for (DepthNode& node : m_DepthList)
                if ((used = CallLayoutGUI(node.instanceID, node.behaviour, node.container, display, deathsAtWalk)))
                    break;
        // A press that no GUI code used takes the keyboard focus away.
        if (type == kInputEventMouseDown && !used)
            state->keyboardControl = 0;
        // Presses and releases add to the carried value instead of replacing it, so a used press
        // still counts after an unused release, until a repaint clears it.
        if (type == kInputEventMouseDown || type == kInputEventMouseUp)
            state->mouseUsed = state->mouseUsed || used;
    }
    else
    {
        state->mouseUsed = 0;
        m_MouseUsedLast = 0;
        bool clipped = false;
        // Drawing goes from the highest depth down, the reverse of input, so the lowest depth is
        // painted last and ends up on top.
        for (size_t i = m_DepthList.size(); i-- > 0;)
        {
            DepthNode& node = m_DepthList[i];
            CallLayoutGUI(node.instanceID, node.behaviour, node.container, display, deathsAtWalk);
            // Runs once, after the last behaviour before the depths drop below 1. With depths -1,
            // 1 and 2, that is after the one at depth 1. Testing i == 0 first keeps i - 1 from
            // wrapping round, and covers lists where no depth is below 1.
            if (!clipped && (i == 0 || m_DepthList[i - 1].depth < 1))
            {
                state->clipStack.BeginClip(state->GetEvent());
                state->clipStack.EndClip(state->GetEvent());
                clipped = true;
            }
        }
    }

    // Focus moves on only if no behaviour used the key, so GUI code can take a tab for itself.
    if (tab != 0 && !used && !m_DepthList.empty())
    {
        std::vector<const GUIObjectState*> states;
        for (const DepthNode& node : m_DepthList)
            states.push_back(node.container != nullptr ? node.container : &GetContainerState(node.instanceID));
        state->keyboardControl = FindNextKeyboardControl(states, tab);
    }

    storeBack();
    m_MouseUsedLast = state->mouseUsed != 0;
    if (m_MouseUsedLast)
        SendMouseEventsSetMouseMoved();
    // ProcessInputEvents reads this type to decide whether the event leaves the queue.
    event.type = used ? kGUIEventUsed : state->GetEvent().type;
    --m_DispatchDepth;
    m_Managed = outerMethods;
    PopCurrentGUIDisplay();
}

// Finds the control that gets focus after a tab step: first the neighbour inside the focused
// container, then the nearest container in that direction that has a control, wrapping round. A
// stored -1 means there is no such control, and a result of 0 means nothing can take focus.
int32_t FindNextKeyboardControl(const std::vector<const GUIObjectState*>& states, int32_t direction)
{
    const int32_t count = int32_t(states.size());
    int32_t focused = -1;
    for (int32_t i = 0; i < count && focused < 0; ++i)
        if (states[i]->hasKeyboardControl)
            focused = i;
    if (count == 0)
        return 0;
    if (direction > 0)
    {
        if (focused >= 0 && states[focused]->nextKeyboardControl != -1)
            return states[focused]->nextKeyboardControl;
        // With three containers and the focus in the last control of container 1, the search
        // visits 2, 0 and then 1, so a lone container wraps round to its own first control.
        const int32_t start = focused >= 0 ? focused + 1 : 0;
        for (int32_t k = 0; k < count; ++k)
        {
            const GUIObjectState* s = states[(start + k) % count];
            if (s->firstKeyboardControl != -1)
                return s->firstKeyboardControl;
        }
        return 0;
    }
    if (focused >= 0 && states[focused]->previousKeyboardControl != -1)
        return states[focused]->previousKeyboardControl;
    // Adding count keeps the start from going negative: with three containers and the focus in
    // container 0, it is 2 and the search visits 2, 1 and 0. Without focus the search starts at
    // the last container.
    const int32_t start = focused >= 0 ? focused - 1 + count : count - 1;
    for (int32_t k = 0; k < count; ++k)
    {
        const GUIObjectState* s = states[(start - k + count * 2) % count];
        if (s->lastKeyboardControl != -1)
            return s->lastKeyboardControl;
    }
    return 0;
}

IMGUIModule* GetIMGUIModule()
{
    return s_Module;
}

void CreateIMGUIModule()
{
    if (s_Module != nullptr)
        return;
    // The display states come before the module, and DestroyIMGUIModule removes them after it, so
    // they exist for as long as the module can dispatch.
    CreateGUIDisplayStates();
    s_Module = new IMGUIModule();
    SetIIMGUI(s_Module);
}

void DestroyIMGUIModule()
{
    if (s_Module == nullptr)
        return;
    // The interface slot is cleared before the delete, so it does not point at a module that is
    // being destroyed.
    SetIIMGUI(nullptr);
    delete s_Module;
    s_Module = nullptr;
    DestroyGUIDisplayStates();
}
