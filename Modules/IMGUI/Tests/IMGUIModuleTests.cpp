// The OnGUI dispatcher over script behaviours of small managed test classes: which behaviours see an
// event, which events leave the queue, keyboard control after presses and tabs, the exception path,
// the event type GUI code reads, refused display indices, and the module's registration.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Modules/IMGUI/EventBindings.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Modules/IMGUI/IMGUIModuleRegistration.h"
#include "Modules/IMGUI/Tests/IMGUITestSupport.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TestSupport/ScriptLifecycleWorld.h"
#include "Runtime/Objects/BaseClasses/ObjectEventCallbackPool.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromThunks.h"

namespace
{
using namespace ScriptLifecycle;

std::vector<std::string> s_Calls;
// The answer EndGUIFromException gives: true means managed code dealt with the exception, and the
// module then logs nothing.
bool s_HandleExceptions = false;
// The fixture's queue, for behaviours that empty it from inside their GUI call. It is set in SetUp
// and null outside a fixture test.
GUIEventManager* s_Queue = nullptr;
// The behaviour a GUI call with a matching "destroysOn" event type destroys.
MonoBehaviour* s_Victim = nullptr;

void MakeMasterEventCurrent(int32_t display)
{
    s_Calls.push_back("master " + std::to_string(display));
}
// The middle argument is left out of the log, so the expected strings need only the skin mode and
// the layout flag.
void BeginGUI(int32_t skinMode, int32_t, int32_t layout)
{
    s_Calls.push_back("begin " + std::to_string(skinMode) + " " + std::to_string(layout));
}
void EndGUI(int32_t layout)
{
    s_Calls.push_back("end " + std::to_string(layout));
}
bool EndGUIFromException(KestromObject*)
{
    s_Calls.push_back("end from exception");
    return s_HandleExceptions;
}
// Behaviours of the class "SecondDisplay" draw on display 1 only; the others have no attribute.
int32_t GetGUITargetAttrValue(KestromObject* type, KestromObject*)
{
    // With -1 a behaviour is called for display 0 but not for display 1; with 2 it is the other
    // way round. The first test below checks both.
    ScriptingClassPtr klass = GetScriptingClassFromSystemType(type);
    return klass != nullptr && klass->name == "SecondDisplay" ? 2 : -1;
}

// What each behaviour does is in its managed fields: its name, the event type it uses, its GUI
// depth, whether it throws, a keyboard control it takes, whether it empties the queue and the
// event type on which it destroys the victim.
void GuiBody(KestromObject* self)
{
    // Both are references into the display's state, so what the body writes to the event type, the
    // depth or the keyboard control is what the module reads after the call.
    GUIDisplayState& state = GetCurrentGUIState();
    InputEvent& event = state.GetEvent();
    const int32_t name = ManagedFieldOf<int32_t>(self, "name");
    // Comes before the layout branch, which returns early; otherwise a destroysOn of 8 would have
    // no effect.
    if (s_Victim != nullptr && event.type == ManagedFieldOf<int32_t>(self, "destroysOn"))
    {
        // The global is cleared before the destruction, so the victim is destroyed once and a test
        // can tell from the null that it happened.
        MonoBehaviour* victim = s_Victim;
        s_Victim = nullptr;
        DestroyObjectImmediate(&victim->GetGameObject(), false);
    }
    // Type 8 is the layout event. It sets the depth, which later orders the delivery, and leaves
    // no entry, so the log holds a behaviour's other calls only.
    if (event.type == 8)
    {
        state.depth = ManagedFieldOf<int32_t>(self, "depth");
        return;
    }
    // Name 0 becomes "A", 1 becomes "B". The second number is the type as GUI code reads it, which
    // can differ from the raw type when the GUI is disabled or the mouse is outside the clip.
    s_Calls.push_back(std::string(1, char('A' + name)) + " " + std::to_string(event.type) + " seen " +
                      std::to_string(GetGUIEventTypeAsSeen(event)));
    // Throws after the entry is logged and before the event can be used, so a throwing behaviour
    // still shows up in the log but leaves the event unused.
    if (ManagedFieldOf<int32_t>(self, "throws") != 0)
        KestromThrowCorlib("InvalidOperationException", "gui failed");
    if (ManagedFieldOf<int32_t>(self, "focus") != 0)
        state.keyboardControl = ManagedFieldOf<int32_t>(self, "focus");
    // Runs while ProcessInputEvents is still working on this same queue.
    if (ManagedFieldOf<int32_t>(self, "drains") != 0 && s_Queue != nullptr)
        s_Queue->Clear();
    // Compared after the other steps, so the entry above shows the event as it arrived. A uses of
    // -1 matches no event type.
    if (event.type == ManagedFieldOf<int32_t>(self, "uses"))
        event.type = kGUIEventUsed;
}

struct GUIClasses
{
    KestromClass* user;
    KestromClass* secondDisplay;
};

void DefineGUIClasses();
GUIClasses s_GUIClasses;

// Defines the managed half of the module and the test behaviours once per process. Later calls
// return at the first check, since each fixture's SetUp calls this again.
void DefineGUIClasses()
{
    if (s_GUIClasses.user != nullptr)
        return;
    const KestromCorlibClasses& corlib = KestromCorlib();
    auto T = [](KestromClass* k) { return &k->type; };
    // The same assembly name is added to the manager in SetUp; the two have to agree for the
    // module's class list to find these classes.
    KestromImage* module = KestromDefineImage("OrvixEngine.IMGUIModule.dll");
    KestromClass* event = KestromDefineClass(module, "OrvixEngine", "Event", nullptr);
    KestromAddField(event, "m_Ptr", T(corlib.intPtrClass), 0x3);
    // The module reaches these methods by name and signature, and the thunk turns the managed call
    // into a call of the plain function above.
    KestromAddMethod(event, "Internal_MakeMasterEventCurrent", T(corlib.voidClass), {T(corlib.int32Class)},
                     kKestromMethodStatic, KestromStaticThunk<&MakeMasterEventCurrent>);
    KestromClass* utility = KestromDefineClass(module, "OrvixEngine", "GUIUtility", nullptr);
    KestromAddMethod(utility, "BeginGUI", T(corlib.voidClass),
                     {T(corlib.int32Class), T(corlib.int32Class), T(corlib.int32Class)}, kKestromMethodStatic,
                     KestromStaticThunk<&BeginGUI>);
    KestromAddMethod(utility, "EndGUI", T(corlib.voidClass), {T(corlib.int32Class)}, kKestromMethodStatic,
                     KestromStaticThunk<&EndGUI>);
    KestromAddMethod(utility, "EndGUIFromException", T(corlib.booleanClass), {T(corlib.exceptionClass)},
                     kKestromMethodStatic, KestromStaticThunk<&EndGUIFromException>);
    KestromClass* target = KestromDefineClass(module, "OrvixEngine", "GUITargetAttribute", nullptr);
    KestromAddMethod(target, "GetGUITargetAttrValue", T(corlib.int32Class),
                     {T(corlib.typeClass), T(corlib.stringClass)}, kKestromMethodStatic,
                     KestromStaticThunk<&GetGUITargetAttrValue>);

    KestromImage* game = KestromDefineImage("Assembly-IMGUITests.dll");
    // Makes a behaviour class whose OnGUI is GuiBody. The two classes differ in name alone, and
    // that name is what GetGUITargetAttrValue looks at.
    auto behaviour = [&](const char* name)
    {
        KestromClass* klass = KestromDefineClass(game, "Game", name, Classes().monoBehaviour);
        // GuiBody and Add look these fields up by name and read them as int32_t, so a new setting
        // needs the same name here, in Config and in both of those.
        for (const char* field : {"name", "uses", "depth", "throws", "focus", "drains", "destroysOn"})
            KestromAddField(klass, field, T(corlib.int32Class));
        KestromAddMethod(klass, "OnGUI", T(corlib.voidClass), {}, 0, KestromInstanceThunk<&GuiBody>);
        return klass;
    };
    s_GUIClasses.user = behaviour("User");
    s_GUIClasses.secondDisplay = behaviour("SecondDisplay");
}

// Module lists find their classes in the manager's assemblies, as they do in the player.
ScriptingClassPtr FindInManager(const char* assembly, const char* nameSpace, const char* name)
{
    // Without a manager the answer is null, the same as for a class that is not found.
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->FindClass(assembly, nameSpace, name) : nullptr;
}

// The settings of one behaviour. uses and destroysOn default to -1 because 0 is a real event type,
// the mouse press; for focus, 0 means that no control is taken. The designated initializers in the
// tests must follow the order of these members.
struct Config
{
    int32_t name;
    int32_t uses = -1;
    int32_t depth = 1;
    int32_t throws = 0;
    int32_t focus = 0;
    int32_t drains = 0;
    int32_t destroysOn = -1;
};

class IMGUIModuleTest : public ::testing::Test, protected ScriptLifecycleWorld
{
protected:
    // The order matters: classes are defined before the world starts, the assembly is named before
    // LoadAssemblies, and the seam is set before the class list is filled. The list is freed first
    // so that it is looked up again in this test's manager and not kept from an earlier one.
    void SetUp() override
    {
        GUILogCapture quiet;
        Classes();
        DefineGUIClasses();
        Start();
        // The module's managed half, as the manager loads it in the player.
        m_Manager->m_AssemblyNames.push_back(core::string("OrvixEngine.IMGUIModule.dll"));
        m_Manager->LoadAssemblies();
        ScriptingManagerSeam seam;
        seam.findClass = &FindInManager;
        SetScriptingManagerSeam(&seam);
        FreeIMGUIScriptingClasses();
        GetIMGUIScriptingClasses();
        CreateIMGUIModule();
        // Cleared at the end of the set-up, so a test starts with an empty log.
        s_Calls.clear();
        s_HandleExceptions = false;
        s_Queue = &m_Queue;
    }
    // Behaviours go while the module still exists, then the module, then its class list, and the
    // world stops last. Whatever is in m_Behaviours gets destroyed here, so a test that destroys a
    // behaviour itself has to take it out of the list.
    void TearDown() override
    {
        for (MonoBehaviour* behaviour : m_Behaviours)
            DestroyObjectImmediate(&behaviour->GetGameObject(), false);
        DestroyIMGUIModule();
        s_Queue = nullptr;
        s_Victim = nullptr;
        FreeIMGUIScriptingClasses();
        SetScriptingManagerSeam(nullptr);
        GUILogCapture quiet;
        Stop();
    }
    // Makes a behaviour of the given class, or of "User" if none is given, and hands its
    // destruction to TearDown. The managed fields are written after creation, so they hold from
    // the first event the test dispatches.
    MonoBehaviour* Add(const Config& config, KestromClass* klass = nullptr)
    {
        MonoBehaviour* behaviour = NewBehaviour(klass != nullptr ? klass : s_GUIClasses.user);
        KestromObject* instance = static_cast<KestromObject*>(behaviour->GetInstance());
        ManagedFieldOf<int32_t>(instance, "name") = config.name;
        ManagedFieldOf<int32_t>(instance, "uses") = config.uses;
        ManagedFieldOf<int32_t>(instance, "depth") = config.depth;
        ManagedFieldOf<int32_t>(instance, "throws") = config.throws;
        ManagedFieldOf<int32_t>(instance, "focus") = config.focus;
        ManagedFieldOf<int32_t>(instance, "drains") = config.drains;
        ManagedFieldOf<int32_t>(instance, "destroysOn") = config.destroysOn;
        m_Behaviours.push_back(behaviour);
        return behaviour;
    }
    // The default mouse position lies inside the top clip, so mouse events are seen unchanged
    // unless a test moves them out.
    static InputEvent Event(int32_t type, int32_t display = 0, Vector2f mouse = Vector2f(10, 10))
    {
        InputEvent event(display);
        event.type = type;
        event.mousePosition = mouse;
        return event;
    }
    // The calls of the named behaviour (its letter) outside the layout pass.
    std::vector<std::string> CallsOf(char name) const
    {
        // The blank after the letter separates behaviour entries from "master", "begin" and "end",
        // whose second character is a letter.
        std::vector<std::string> calls;
        for (const std::string& call : s_Calls)
            if (call[0] == name && call[1] == ' ')
                calls.push_back(call);
        return calls;
    }
    IMGUIModule& Module() { return *GetIMGUIModule(); }

    GUIEventManager m_Queue;
    std::vector<MonoBehaviour*> m_Behaviours;
};

TEST_F(IMGUIModuleTest, UsedEventsReachNoLaterBehaviourAndLeaveTheQueue)
{
    // Depth orders input delivery front to back: A (depth 1) before B (depth 2).
    Add({.name = 1, .uses = 1, .depth = 2});
    // Added after B on purpose of the check: the depths, and not the order of creation, have to
    // put A first.
    Add({.name = 0, .uses = 4, .depth = 1});
    Add({.name = 2}, s_GUIClasses.secondDisplay);
    // The count covers behaviours of all displays, so the one for display 1 is included.
    EXPECT_EQ(Module().GetGUIBehaviourCount(), 3);
    // Of these five, A uses the key press (4) and B the release (1), which leaves 0, 0 and 6 in
    // their old order.
    for (int32_t type : {0, 4, 0, 1, 6})
        m_Queue.QueueEvent(Event(type));
    Module().ProcessInputEvents(m_Queue);

    ASSERT_EQ(m_Queue.GetEventCount(), 3);
    EXPECT_EQ(m_Queue.GetEvent(0).type, 0);
    EXPECT_EQ(m_Queue.GetEvent(1).type, 0);
    EXPECT_EQ(m_Queue.GetEvent(2).type, 6);
    // A comes first and so sees all five events, among them the release that B uses afterwards.
    EXPECT_EQ(CallsOf('A'),
              (std::vector<std::string>{"A 0 seen 0", "A 4 seen 4", "A 0 seen 0", "A 1 seen 1", "A 6 seen 6"}));
    // The key press A used never reached B.
    EXPECT_EQ(CallsOf('B'), (std::vector<std::string>{"B 0 seen 0", "B 0 seen 0", "B 1 seen 1", "B 6 seen 6"}));
    // The behaviour drawing on display 1 only never ran for display 0.
    EXPECT_TRUE(CallsOf('C').empty());
    // Every behaviour's GUI call is bracketed by the managed begin and end.
    EXPECT_EQ(s_Calls.front(), "master 0");
    EXPECT_EQ(s_Calls[1], "begin 0 1");

    // The repaint runs back to front for the display's latest event.
    s_Calls.clear();
    Module().RepaintDisplay(0);
    EXPECT_EQ(CallsOf('B'), (std::vector<std::string>{"B 7 seen 7"}));
    std::vector<std::string> order;
    // Keeps the letter of each behaviour entry, which reduces the log to the order of the GUI
    // calls.
    for (const std::string& call : s_Calls)
        if (call[1] == ' ')
            order.push_back(call.substr(0, 1));
    // B has depth 2 and lies behind A at depth 1, so it is painted first and A ends up on top.
    // Input goes the opposite way.
    EXPECT_EQ(order, (std::vector<std::string>{"B", "A"}));
    s_Calls.clear();
    // Display 1 has its own repaint: C runs, while A, without the attribute, is left to display 0.
    Module().RepaintDisplay(1);
    EXPECT_EQ(CallsOf('C'), (std::vector<std::string>{"C 7 seen 7"}));
    EXPECT_TRUE(CallsOf('A').empty());
}

// A behaviour without the automatic layout gets its GUI call during the walk over the behaviours,
// with layout flag 0, before the layout pass of those that use the layout and their calls; it has no
// layout pass of its own. When it uses the event, no later behaviour sees it, though the layout pass
// still runs. A repaint reaches it in the walk too.
TEST_F(IMGUIModuleTest, ABehaviourWithoutAutomaticLayoutIsCalledInTheWalkBeforeTheLayoutPass)
{
    Add({.name = 1});
    Add({.name = 0, .uses = 1})->SetUseGUILayout(false);
    m_Queue.QueueEvent(Event(0));
    m_Queue.QueueEvent(Event(1));
    Module().ProcessInputEvents(m_Queue);
    std::vector<std::string> calls;
    // rfind with position 0 can match at the start only, so this is a prefix test. The master
    // entries are dropped because the brackets and calls are what is compared.
    for (const std::string& call : s_Calls)
        if (call.rfind("master", 0) != 0)
            calls.push_back(call);
    EXPECT_EQ(calls, (std::vector<std::string>{// the mouse press: A in the walk, B's layout pass, then B
                                               "begin 0 0", "A 0 seen 0", "end 0", "begin 0 1", "end 1", "begin 0 1",
                                               "B 0 seen 0", "end 1",
                                               // the release, which A uses: B's layout pass only
                                               "begin 0 0", "A 1 seen 1", "end 0", "begin 0 1", "end 1"}));
    EXPECT_EQ(m_Queue.GetEventCount(), 1) << "the used release left the queue";

    s_Calls.clear();
    Module().RepaintDisplay(0);
    EXPECT_EQ(CallsOf('A'), (std::vector<std::string>{"A 7 seen 7"}));
    EXPECT_EQ(CallsOf('B'), (std::vector<std::string>{"B 7 seen 7"}));
    // A's call carries layout flag 0, and B's calls carry 1, so this count singles out A.
    EXPECT_EQ(std::count(s_Calls.begin(), s_Calls.end(), "begin 0 0"), 1) << "A's one call, without layout";
}

TEST_F(IMGUIModuleTest, KeyboardControlAfterPressesAndTabs)
{
    // Takes control 42 on every event other than layout, and uses the release only. That separates
    // the used release from the press, which stays unused.
    Add({.name = 0, .uses = 1, .focus = 42});
    GUIDisplayState& state = *GetGUIDisplayState(0);
    const struct
    {
        const char* name;
        InputEvent event;
        int32_t expected;
    } steps[] = {
        {"a key press takes the control", Event(4), 42},
        {"a used release keeps it", Event(1), 42},
        {"an unused press clears it", Event(0), 0},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        // Dispatch can change the event, for example to used, so it gets a copy of the constant
        // step.
        InputEvent event = step.event;
        Module().Dispatch(event, false);
        EXPECT_EQ(state.keyboardControl, step.expected);
    }
    // Tab and shift-tab with no keyboard controls anywhere: 0.
    m_Behaviours.back()->SetEnabled(false);
    Add({.name = 1});
    for (int32_t modifiers : {0, 1})
    {
        // Starts from a non-zero control, so the expected 0 shows that the tab changed it.
        state.keyboardControl = 7;
        InputEvent set = Event(4);
        Module().Dispatch(set, false);
        InputEvent tab = Event(4);
        // Character 9 is the tab; modifier 1 is shift and asks for the other direction.
        tab.character = 9;
        tab.modifiers = modifiers;
        Module().Dispatch(tab, false);
        EXPECT_EQ(state.keyboardControl, 0) << modifiers;
    }
}

TEST(IMGUIKeyboardFocus, NextControlInEitherDirection)
{
    // The order in the list is the tab order. a covers controls 1 to 2, c covers 5 to 6, and b has
    // none of its own, so a search from a or c has to pass over it.
    GUIObjectState a, b, c;
    a.firstKeyboardControl = 1;
    a.lastKeyboardControl = 2;
    c.firstKeyboardControl = 5;
    c.lastKeyboardControl = 6;
    const std::vector<const GUIObjectState*> states = {&a, &b, &c};
    EXPECT_EQ(FindNextKeyboardControl(states, 1), 1);  // nothing focused: the first state's first
    EXPECT_EQ(FindNextKeyboardControl(states, -1), 6); // backwards: the last state's last
    // Focus lies in b, which names no neighbours yet: forwards leads to c's first control, 5, and
    // backwards to a's last, 2.
    b.hasKeyboardControl = true;
    EXPECT_EQ(FindNextKeyboardControl(states, 1), 5);  // after the focused one
    EXPECT_EQ(FindNextKeyboardControl(states, -1), 2); // before it
    // Neighbours named by the focused state win over the other states' ranges, so 9 and 8 replace
    // 5 and 2.
    b.nextKeyboardControl = 9;
    b.previousKeyboardControl = 8;
    EXPECT_EQ(FindNextKeyboardControl(states, 1), 9);
    EXPECT_EQ(FindNextKeyboardControl(states, -1), 8);
    // The focus moves to the last state. Nothing follows c, so the search goes on at the start of
    // the list and finds a's 1.
    c.hasKeyboardControl = true;
    b.hasKeyboardControl = false;
    EXPECT_EQ(FindNextKeyboardControl(states, 1), 1); // wraps around
    GUIObjectState none;
    // Without any control, and also with an empty list, the answer is 0, which stands for no
    // control.
    EXPECT_EQ(FindNextKeyboardControl({&none, &none}, 1), 0);
    EXPECT_EQ(FindNextKeyboardControl({}, -1), 0);
}

TEST_F(IMGUIModuleTest, MouseEventsOutsideTheClipOrWhileDisabledReadAsIgnore)
{
    GUIDisplayState& state = *GetGUIDisplayState(0);
    // Type 11 is ignore. A mouse event outside the clip reads as 11, while a key event does not
    // depend on the mouse. A disabled GUI turns input into 11 but leaves repaint (7), layout (8)
    // and used (12) as they are.
    const struct
    {
        const char* name;
        int32_t type;
        Vector2f mouse;
        int32_t enabled;
        int32_t seen;
    } cases[] = {
        {"press inside", 0, Vector2f(10, 10), 1, 0},    {"press outside the top clip", 0, Vector2f(50000, 10), 1, 11},
        {"key outside", 4, Vector2f(50000, 10), 1, 4},  {"disabled key", 4, Vector2f(10, 10), 0, 11},
        {"disabled press", 0, Vector2f(10, 10), 0, 11}, {"disabled repaint", 7, Vector2f(10, 10), 0, 7},
        {"disabled layout", 8, Vector2f(10, 10), 0, 8}, {"disabled used", 12, Vector2f(10, 10), 0, 12},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        state.SetEvent(Event(c.type, 0, c.mouse));
        // The clip begins after the event is set, since its mouse position is what gets tested
        // against the clip.
        state.clipStack.BeginClip(state.GetEvent());
        state.enabled = c.enabled;
        EXPECT_EQ(GetGUIEventTypeAsSeen(state.GetEvent()), c.seen);
        state.clipStack.EndClip(state.GetEvent());
        // Enabled again, so the state does not stay disabled after the last case.
        state.enabled = 1;
    }
}

TEST_F(IMGUIModuleTest, ExceptionsEndTheGUIFromTheExceptionAndAreLoggedWithTheBehaviour)
{
    // The body throws before it reaches the step that uses events, so the press stays unused in
    // spite of uses = 0.
    MonoBehaviour* thrower = Add({.name = 0, .uses = 0, .throws = 1});
    GUIDisplayState& state = *GetGUIDisplayState(0);
    for (bool handled : {false, true})
    {
        SCOPED_TRACE(handled ? "handled" : "unhandled");
        s_HandleExceptions = handled;
        s_Calls.clear();
        GUILogCapture log;
        InputEvent press = Event(0);
        Module().Dispatch(press, false);
        EXPECT_NE(press.type, kGUIEventUsed);
        // Whatever the failed call had opened must be closed again; a leftover clip or nesting
        // level would carry over into the next GUI call.
        EXPECT_EQ(state.clipStack.GetEntryCount(), 0u);
        EXPECT_EQ(state.guiNesting, 0);
        // The layout pass ends normally; the delivery raises.
        EXPECT_EQ(std::count(s_Calls.begin(), s_Calls.end(), "end from exception"), 1);
        // One "end 1" comes from the layout pass. A second would mean that the delivery was closed
        // normally as well as from the exception.
        EXPECT_EQ(std::count(s_Calls.begin(), s_Calls.end(), "end 1"), 1);
        // This world has no managed exception formatting: the entry is known by its context object.
        size_t logged = 0;
        for (const GUILogCapture::Entry& entry : log.Entries())
            logged += entry.instanceID == thrower->GetInstanceID() ? 1 : 0;
        // Unhandled gives one entry with the thrower as its context; handled gives none.
        EXPECT_EQ(logged, handled ? 0u : 1u);
    }
}

// Valid displays are 0 to 7. A press for 9 and repaints for 8 and -1 run no GUI code, not even the
// managed begin, and each logs one message, which makes 3.
TEST_F(IMGUIModuleTest, DisplayIndicesOutsideTheEightAreRefused)
{
    Add({.name = 0});
    GUILogCapture log;
    InputEvent event = Event(0, 9);
    Module().Dispatch(event, false);
    Module().RepaintDisplay(8);
    Module().RepaintDisplay(-1);
    EXPECT_TRUE(s_Calls.empty());
    EXPECT_EQ(log.Count("outside 0 to 7"), 3u);
}

TEST_F(IMGUIModuleTest, AStateKeepsItsOwnCopyOfAnEventTheManagedSideFrees)
{
    RegisterIMGUIInternalCalls();
    ScriptingRuntime::RegisterInternalCalls();
    typedef void (*InitCall)(ScriptingObjectPtr, int32_t);
    typedef void (*ObjectCall)(ScriptingObjectPtr);
    typedef void (*SetNative)(const InputEvent*);
    ScriptingClassPtr eventClass = KestromFindImage("OrvixEngine.IMGUIModule.dll")->byName.at({"OrvixEngine", "Event"});
    ScriptingObjectPtr managed = CreateScriptingObject(eventClass);
    // The 2 is the display the event belongs to, which is why state 2 is checked further down.
    reinterpret_cast<InitCall>(RuntimeLookupInternalCall("OrvixEngine.Event::Init"))(managed, 2);
    InputEvent* native = reinterpret_cast<InputEvent*>(static_cast<void*>(GetCachedPtrFromScriptingObject(managed)));
    ASSERT_NE(native, nullptr);
    // A new event starts as ignore (11), so it means nothing to GUI code until a type is set.
    EXPECT_EQ(native->type, 11);
    native->type = 4;
    native->commandName = "Copy";
    // Copies the event into the state of its display. If the state kept the pointer, the Cleanup
    // on the next line would leave it with freed memory.
    reinterpret_cast<SetNative>(RuntimeLookupInternalCall("OrvixEngine.Event::Internal_SetNativeEvent"))(native);
    reinterpret_cast<ObjectCall>(RuntimeLookupInternalCall("OrvixEngine.Event::Cleanup"))(managed);
    EXPECT_EQ(GetCachedPtrFromScriptingObject(managed), nullptr);
    GUIDisplayState& state = *GetGUIDisplayState(2);
    EXPECT_EQ(state.GetEvent().type, 4);
    // The text is compared as well as the type, since a string shared with the freed record would
    // fail here.
    EXPECT_EQ(state.GetEvent().commandName, "Copy");
    // The next dispatch on that display writes the state's event, not the freed one.
    Add({.name = 0}, s_GUIClasses.secondDisplay);
    InputEvent press = Event(0, 2);
    Module().Dispatch(press, false);
    EXPECT_EQ(state.GetEvent().type, 0);

    // Calls on an event without its native record raise "GetRef".
    typedef int32_t (*IntGetter)(ScriptingObjectPtr);
    // managed still exists but lost its record in the Cleanup above, so the getter has nothing to
    // read and has to raise.
    const IntGetter rawType = reinterpret_cast<IntGetter>(RuntimeLookupInternalCall("OrvixEngine.Event::get_rawType"));
    bool raised = false;
    try
    {
        rawType(managed);
    }
    catch (const KestromException&)
    {
        raised = true;
    }
    EXPECT_TRUE(raised);
}

TEST_F(IMGUIModuleTest, UsedEventRemovalSurvivesGUICodeEmptyingTheQueue)
{
    // Empties the queue during its call and also uses the press. An index or count that
    // ProcessInputEvents read before the call may no longer fit when it comes to remove the used
    // event.
    Add({.name = 0, .uses = 0, .drains = 1});
    for (int32_t type : {1, 0})
        m_Queue.QueueEvent(Event(type));
    Module().ProcessInputEvents(m_Queue);
    EXPECT_EQ(m_Queue.GetEventCount(), 0);
}

TEST_F(IMGUIModuleTest, TheRecordsOfDestroyedBehavioursGoWithTheNextRepaint)
{
    MonoBehaviour* kept = Add({.name = 0});
    MonoBehaviour* destroyed = Add({.name = 1});
    InputEvent press = Event(0);
    // The first dispatch is what gives both behaviours their records.
    Module().Dispatch(press, false);
    // The IDs are read now because the destroyed behaviour cannot be asked for its ID later.
    const int32_t keptID = kept->GetInstanceID(), destroyedID = destroyed->GetInstanceID();
    ASSERT_NE(Module().FindContainerState(destroyedID), nullptr);
    DestroyObjectImmediate(&destroyed->GetGameObject(), false);
    // Takes out the destroyed behaviour, the last one added, so TearDown does not destroy it a
    // second time.
    m_Behaviours.pop_back();
    Module().RepaintDisplay(0);
    EXPECT_EQ(Module().FindContainerState(destroyedID), nullptr);
    EXPECT_NE(Module().FindContainerState(keptID), nullptr);
}

TEST_F(IMGUIModuleTest, ABehaviourDestroyedByGUICodeIsSkippedFromThenOn)
{
    const struct
    {
        const char* name;
        int32_t destroysOn;
    } cases[] = {
        // The victim comes after the destroyer in the layout pass: its layout call is skipped.
        {"in the layout pass", 8},
        // Between the layout pass and delivery: the press reaches the destroyer first (lower depth).
        {"by the first behaviour the press reaches", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Depth 1 against 2: the press reaches the destroyer first, while in a repaint the victim
        // would be the first to run if it were still there.
        MonoBehaviour* destroyer = Add({.name = 0, .depth = 1, .destroysOn = c.destroysOn});
        MonoBehaviour* victim = Add({.name = 1, .depth = 2});
        // Takes the victim out of the list, because the destroyer's GUI call destroys it and
        // TearDown must not.
        m_Behaviours.pop_back();
        s_Victim = victim;
        const int32_t victimID = victim->GetInstanceID();
        s_Calls.clear();
        InputEvent press = Event(0);
        Module().Dispatch(press, false);
        Module().RepaintDisplay(0);
        EXPECT_EQ(s_Victim, nullptr);
        EXPECT_TRUE(CallsOf('B').empty());
        // The destroyer itself is undisturbed: it gets the press and the repaint once each, and
        // its layout call leaves no entry.
        EXPECT_EQ(CallsOf('A'), (std::vector<std::string>{"A 0 seen 0", "A 7 seen 7"}));
        EXPECT_EQ(Module().FindContainerState(victimID), nullptr);
        EXPECT_EQ(Module().GetGUIBehaviourCount(), 1);
        // Removed inside the loop, so the second case starts without GUI behaviours and the count
        // of 1 holds there too.
        DestroyObjectImmediate(&destroyer->GetGameObject(), false);
        m_Behaviours.pop_back();
    }
}

TEST_F(IMGUIModuleTest, TheModuleTakesItsWatchesOffTheBehavioursWhenItEnds)
{
    // The module watches a behaviour through a destruction callback taken from this pool, so the
    // number of blocks shows how many watches there are. Only differences to this starting value
    // are compared.
    const size_t before = GetEventCallbackPoolAllocatedBlockCount();
    MonoBehaviour* behaviour = Add({.name = 0});
    EXPECT_EQ(GetEventCallbackPoolAllocatedBlockCount(), before + 1);
    // Entering the list again (disabled, then enabled) keeps the one watch.
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_EQ(Module().GetGUIBehaviourCount(), 1);
    EXPECT_EQ(GetEventCallbackPoolAllocatedBlockCount(), before + 1);
    // Ended while the behaviour is still alive, so the module itself has to remove the watch.
    DestroyIMGUIModule();
    EXPECT_EQ(GetEventCallbackPoolAllocatedBlockCount(), before);
    // Destroyed after the module's end, the behaviour reaches no freed module.
    DestroyObjectImmediate(&behaviour->GetGameObject(), false);
    m_Behaviours.pop_back();
    // TearDown ends the module, so there has to be one again.
    CreateIMGUIModule();
}

TEST_F(IMGUIModuleTest, TheRecordOfABehaviourOutsideTheListAlsoGoesWithTheRepaintAfterItsDestruction)
{
    // Made while the module is stopped, the behaviour never enters the list, but its own GUI call
    // still makes it a record.
    DestroyIMGUIModule();
    MonoBehaviour* outside;
    {
        GUILogCapture quiet;
        outside = Add({.name = 0});
    }
    // Taken out at once, because the test destroys this behaviour itself further down.
    m_Behaviours.pop_back();
    CreateIMGUIModule();
    MonoBehaviour* listed = Add({.name = 1});
    EXPECT_EQ(Module().GetGUIBehaviourCount(), 1);
    const int32_t outsideID = outside->GetInstanceID();
    // Called directly and not by the dispatcher, which walks its own list and would not reach this
    // behaviour.
    outside->DoGUI(1, nullptr, 0);
    ASSERT_NE(Module().FindContainerState(outsideID), nullptr);
    InputEvent press = Event(0);
    Module().Dispatch(press, false);
    Module().RepaintDisplay(0);
    // Being outside the list is no reason to drop a record: while the behaviour lives, a repaint
    // keeps it.
    EXPECT_NE(Module().FindContainerState(outsideID), nullptr);
    DestroyObjectImmediate(&outside->GetGameObject(), false);
    Module().RepaintDisplay(0);
    EXPECT_EQ(Module().FindContainerState(outsideID), nullptr);
    EXPECT_NE(Module().FindContainerState(listed->GetInstanceID()), nullptr);
}

TEST(IMGUIModuleRegistration, FillsTheInputStepAndTheRepaintHookAndPublishesTheModule)
{
    const EngineModule modules[] = {{"IMGUI", &RegisterIMGUIModule}};
    ModuleHost host;
    // Installing fills the player loop's step and hook but does not make the module yet; that is
    // left to the start-up step run below.
    ASSERT_TRUE(host.Install(EngineModuleList{modules, 1}));
    EXPECT_NE(GetPlayerLoopStep(kPlayerLoopStepImmediateModeGUIUpdate), nullptr);
    EXPECT_NE(GetPlayerLoopCallbacks().drawImmediateGUI, nullptr);
    ASSERT_EQ(host.StartupSteps().size(), 1u);
    host.StartupSteps()[0]();
    EXPECT_EQ(GetIIMGUI(), GetIMGUIModule());
    EXPECT_NE(GetIIMGUI(), nullptr);
    EXPECT_TRUE(HasGUIDisplayStates());
    GetPlayerLoopCallbacks().drawImmediateGUI(0); // no behaviours: nothing runs
    // The shutdown step takes away the module and the display states. The loop entries stay until
    // Remove, so the two are checked separately.
    host.ShutdownSteps()[0]();
    EXPECT_EQ(GetIIMGUI(), nullptr);
    EXPECT_FALSE(HasGUIDisplayStates());
    host.Remove();
    EXPECT_EQ(GetPlayerLoopStep(kPlayerLoopStepImmediateModeGUIUpdate), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().drawImmediateGUI, nullptr);
}
} // namespace
