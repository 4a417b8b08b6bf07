#pragma once
// The immediate-mode GUI module: runs the behaviours' OnGUI for every queued input event (front to
// back, until one uses it) and once per display per frame for the repaint (back to front), with a
// layout pass first for behaviours using the automatic layout; events the GUI used leave the queue.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Modules/IMGUI/GUIState.h"
#include "Runtime/Mono/Behaviours/IIMGUI.h"
#include "Runtime/Player/Input/InputEvent.h"

class GUIEventManager;
class Object;

class IMGUIModule : public IIMGUI
{
public:
    IMGUIModule();
    ~IMGUIModule() override;

    bool DoBehaviourGUI(int32_t display, MonoBehaviour& behaviour, int32_t useLayout, ScriptingObjectPtr skin,
                        ScriptingMethodPtr onGUI, int32_t instanceID) override;
    void AddGUIBehaviour(BehaviourListNode& node) override;
    int32_t GetTargetDisplayMask(ScriptingClassPtr klass) override;

    // Once a frame: every queued event (but mouse moves) to the GUI; used ones leave the queue.
    void ProcessInputEvents(GUIEventManager& queue);
    // The repaint of one display, built from its latest event.
    void RepaintDisplay(int32_t display);
    // One event to the behaviours of its display; the event's type becomes 12 when the GUI used it.
    void Dispatch(InputEvent& event, bool repaint);

    int32_t GetGUIBehaviourCount() const;
    const InputEvent& GetDisplayEvent(int32_t display) const { return m_DisplayEvents[display]; }
    GUIObjectState* FindContainerState(int32_t instanceID);

private:
    // Every behaviour that enters the list is watched for its destruction, so that a dispatch in
    // which no watched behaviour died can call the behaviours it copied from the list without
    // looking each up by instance ID again. The watch is on the object, from the shared event-callback
    // pool; the module's end takes its watches off the behaviours still alive.
    static void OnWatchedObjectEvent(void* module, Object* object, int32_t eventKind);
    void Watch(Object& object);
    void UnwatchAll();

    struct SavedDisplay
    {
        int32_t keyboardControl = 0;
        int32_t keyboardFocusHere = 1;
        void* windows = nullptr;
        void* containerStates = nullptr;
        int32_t unused = -1;
    };
    struct DepthNode
    {
        int32_t depth;
        int32_t instanceID;
        MonoBehaviour* behaviour;
        // The behaviour's container record once its first GUI call of the dispatch found it.
        GUIObjectState* container;
    };
    // The container record the next DoBehaviourGUI of that instance ID uses and hands back, so a
    // behaviour's record is looked up once rather than once per GUI call. Records are erased only by
    // the sweep before a repaint's dispatch, which counts its erasures: a record found since the last
    // erasure is still the one the map holds.
    struct ContainerHint
    {
        int32_t instanceID = 0;
        GUIObjectState* state = nullptr;
    };

    GUIObjectState& GetContainerState(int32_t instanceID);
    // Which of the managed begin and end methods the module's managed half has (a player without
    // OnGUI scripts has neither): read once per dispatch, and by each GUI call outside one.
    struct ManagedMethods
    {
        bool beginGUI = false;
        bool endGUI = false;
    };
    static ManagedMethods FindManagedMethods();

    // A registered behaviour as the dispatch's walk copied it from the list; null when it was not
    // a live script behaviour then.
    struct WalkEntry
    {
        int32_t instanceID;
        MonoBehaviour* behaviour;
    };

    // One GUI call of the layout pass or the delivery (layout flag 1), skipped for a dead behaviour;
    // the container record it used is handed back through the reference.
    bool CallLayoutGUI(int32_t instanceID, MonoBehaviour* walked, GUIObjectState*& container, int32_t display,
                       uint32_t deathsAtWalk);
    // The walk's pointer while no watched behaviour died since the walk, else the live behaviour of
    // the instance ID (null when it is gone).
    MonoBehaviour* ResolveWalked(int32_t instanceID, MonoBehaviour* walked, uint32_t deathsAtWalk) const;

    BehaviourListNode m_Behaviours;
    uint8_t m_MouseUsedLast = 0;
    std::vector<DepthNode> m_DepthList;
    ContainerHint m_ContainerHint;
    int32_t m_DispatchDepth = 0;
    ManagedMethods m_Managed;
    // The records of the last layout pass in its order (mostly the next one's too), and the erasure
    // count they were found under.
    std::vector<ContainerHint> m_LayoutContainers;
    uint32_t m_LayoutContainersErasures = 0;
    uint32_t m_ContainerErasures = 0;
    // Spare storage for the dispatch's walk, kept between dispatches (a nested dispatch makes its own).
    std::vector<WalkEntry> m_SpareBehaviours;
    std::vector<WalkEntry> m_SpareLayout;
    // The instance IDs of the watched behaviours still alive, how many watched ones died, and
    // whether every behaviour that entered the list could be watched (not without the pool).
    std::unordered_set<int32_t> m_Watched;
    uint32_t m_WatchedDeaths = 0;
    bool m_AllWatched = true;
    // Whether every container record belongs to a watched behaviour, and the death count at the
    // last sweep of the records.
    bool m_RecordsAllWatched = true;
    uint32_t m_DeathsAtSweep = 0;
    InputEvent m_DisplayEvents[kGUIDisplayCount];
    SavedDisplay m_Saved[kGUIDisplayCount];
    std::unordered_map<int32_t, GUIObjectState> m_Containers;
};

// The module while it runs (between start-up and shutdown), else null.
IMGUIModule* GetIMGUIModule();
void CreateIMGUIModule();
void DestroyIMGUIModule();

// The next keyboard control among the containers in that direction (1 forward, -1 back); 0 for none.
int32_t FindNextKeyboardControl(const std::vector<const GUIObjectState*>& states, int32_t direction);
