/*
 * Registers small lambdas under internal-call names, so managed GUI classes can run against plain
 * C++ records. An Init call allocates a record and stores its address in the managed object, later
 * calls reach the record through Ref, and Cleanup deletes it and clears the address. Settings that
 * the calls answer with and logs of what they were asked share one Calls object, reached through
 * State by lambdas and tests alike. Reset has to run before a test uses a managed GUI object,
 * since it both registers the calls and restores the defaults.
 */
#pragma once
// Tests of the immediate-mode GUI classes: small native records standing in for the GUI module's
// (an event, a style with its states and offsets, a free rect offset), and the calls over them,
// registered under the engine's names. Counters say which calls ran.
#include <cstdint>
#include <deque>
#include <set>
#include <vector>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/RectOffset.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/Event.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIContent.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUISkin.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIStyle.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace IMGUIFakes
{
// What an Event's native pointer leads to, allocated by Init and freed by Cleanup. Queue entries
// are the same type held by value, so a pop is a plain copy.
struct EventRecord
{
    // A fresh event starts as type 11, which the event tests expect to be neither mouse nor key.
    int32_t type = 11;
    OrvixEngine::Vector2 mouse = {0, 0};
    int32_t modifiers = 0;
    char16_t character = 0;
    int32_t keyCode = 0;
    int32_t displayIndex = 0;
};

// Lives either on its own, allocated by RectOffset::Init, or as one of the four inside a
// StyleRecord. The member names also form the registered call names through IMGUI_FAKE_OFFSET, so
// renaming one renames its getter and setter.
struct OffsetRecord
{
    int32_t left = 0, right = 0, top = 0, bottom = 0;
};

// Exists in two forms: allocated alone by GUIStyleState::Init and then listed in ownedStates, or
// embedded in a StyleRecord. Only the first form may be passed to delete.
struct StateRecord
{
    int32_t background = 0;
    OrvixEngine::Color textColor = {0, 0, 0, 1};
};

// States and offsets are embedded rather than allocated, so a pointer to one of them stays good
// exactly as long as the whole style record.
struct StyleRecord
{
    // Indexed directly by the number the managed side passes, so 0 to 7 are the valid values here
    // and 0 to 3 for the offsets below.
    StateRecord states[8];
    OffsetRecord offsets[4];
    int32_t alignment = 0;
    int32_t fontSize = 0;
    float fixedWidth = 0;
    float fixedHeight = 0;
    bool stretchWidth = true;
    bool stretchHeight = false;
};

// Holds both answers a test may set beforehand, such as the screen size, and traces it reads
// afterwards, such as the counters. The member initialisers are the defaults that Reset brings
// back, so a new scalar needs one too.
struct Calls
{
    int32_t screenWidth = 1024;
    int32_t screenHeight = 768;
    float pixelsPerPoint = 1;
    int32_t guiDepth = 1;
    int32_t screenReads = 0;
    int32_t exits = 0;
    int32_t labels = 0;
    int32_t stateCleanups = 0;
    // Keeps each value passed to GUI::set_changed in call order, so a test can tell a write of
    // false from no write at all.
    std::vector<bool> changed;
    std::vector<void*> nativeEventsMadeCurrent;
    // Addresses of states made by GUIStyleState::Init and not yet cleaned up. A state embedded in
    // a style is never entered, so membership tells an owned record from a borrowed one.
    std::set<StateRecord*> ownedStates;
    // Events wait here in order: tests push at the back and PopEvent takes from the front.
    std::deque<EventRecord> queue;
    OrvixEngine::GUISkin* defaultSkin = nullptr;
};

// The registered lambdas capture nothing, because they must convert to plain function pointers, so
// they need shared state reachable without an argument. A static inside an inline function is one
// object for the whole program, so test files that include this header see the same counters.
inline Calls& State()
{
    static Calls s_Calls;
    return s_Calls;
}

// Must never return: Ref dereferences the pointer right after its null check and relies on the
// throw to stop it. The event tests compare both the class name and the message.
[[noreturn]] inline void RaiseGetRef()
{
    KestromThrowCorlib("NullReferenceException", "GetRef");
}

// Reads the native pointer from byte 16 of the managed object, so each class used here must keep
// that pointer field at exactly that offset: for an object at 0x1000 it is loaded from 0x1010. The
// pointer is untyped and R is taken on trust, so the caller has to name the record type that Init
// stored. A null object and a null native pointer raise the same exception.
template <class R, class Object> R& Ref(Object* object)
{
    void* native = object != nullptr ? *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + 16) : nullptr;
    if (native == nullptr)
        RaiseGetRef();
    return *static_cast<R*>(native);
}

// The reference points into the live record, so writes through it are seen by later getters, and
// it must not be kept past the event's Cleanup.
inline EventRecord& EventOf(OrvixEngine::Event* event)
{
    return Ref<EventRecord>(event);
}

inline StyleRecord& StyleOf(OrvixEngine::GUIStyle* style)
{
    return Ref<StyleRecord>(style);
}

// Each lambda is cast to a typedef and then to const void*, which drops the signature. The
// compiler therefore can't compare it with the type the caller uses, and a typedef must be kept in
// step with that by hand. Reset calls this every time, so the same names are registered
// repeatedly.
inline void Register()
{
    using namespace OrvixEngine;
    typedef void (*EventInit)(Event*, int32_t);
    RegisterInternalCall("OrvixEngine.Event::Init", reinterpret_cast<const void*>(static_cast<EventInit>(
                                                        [](Event* e, int32_t display)
                                                        {
                                                            auto* record = new EventRecord();
                                                            record->displayIndex = display;
                                                            e->m_NativeEvent = record;
                                                        })));
    typedef void (*EventCall)(Event*);
    RegisterInternalCall("OrvixEngine.Event::Cleanup", reinterpret_cast<const void*>(static_cast<EventCall>(
                                                           [](Event* e)
                                                           {
                                                               // The field is a void pointer, so the cast is needed
                                                               // for delete to know the type. Clearing the field
                                                               // afterwards makes a second Cleanup delete null,
                                                               // which does nothing, and makes later getters raise.
                                                               delete static_cast<EventRecord*>(e->m_NativeEvent);
                                                               e->m_NativeEvent = nullptr;
                                                           })));
    typedef int32_t (*EventInt)(Event*);
    RegisterInternalCall("OrvixEngine.Event::get_type", reinterpret_cast<const void*>(static_cast<EventInt>(
                                                            [](Event* e) { return EventOf(e).type; })));
    // Answers from the same field as get_type, so the two can never differ under these records.
    RegisterInternalCall("OrvixEngine.Event::get_rawType", reinterpret_cast<const void*>(static_cast<EventInt>(
                                                               [](Event* e) { return EventOf(e).type; })));
    RegisterInternalCall("OrvixEngine.Event::get_modifiers", reinterpret_cast<const void*>(static_cast<EventInt>(
                                                                 [](Event* e) { return EventOf(e).modifiers; })));
    RegisterInternalCall("OrvixEngine.Event::get_keyCode", reinterpret_cast<const void*>(static_cast<EventInt>(
                                                               [](Event* e) { return EventOf(e).keyCode; })));
    typedef char16_t (*EventChar)(Event*);
    RegisterInternalCall("OrvixEngine.Event::get_character", reinterpret_cast<const void*>(static_cast<EventChar>(
                                                                 [](Event* e) { return EventOf(e).character; })));
    typedef void (*EventMouse)(Event*, Vector2*);
    RegisterInternalCall("OrvixEngine.Event::Internal_GetMousePosition",
                         reinterpret_cast<const void*>(
                             static_cast<EventMouse>([](Event* e, Vector2* out) { *out = EventOf(e).mouse; })));
    RegisterInternalCall("OrvixEngine.Event::set_displayIndex",
                         reinterpret_cast<const void*>(static_cast<EventInit>([](Event* e, int32_t display)
                                                                              { EventOf(e).displayIndex = display; })));
    typedef void (*SetNative)(void*);
    // Stores the address without reading through it, so null is logged like any other value.
    // Entries are for comparing only, since the record behind one may be gone by then.
    RegisterInternalCall("OrvixEngine.Event::Internal_SetNativeEvent",
                         reinterpret_cast<const void*>(static_cast<SetNative>(
                             [](void* native) { State().nativeEventsMadeCurrent.push_back(native); })));
    typedef bool (*Pop)(Event*);
    RegisterInternalCall("OrvixEngine.Event::PopEvent", reinterpret_cast<const void*>(static_cast<Pop>(
                                                            [](Event* e)
                                                            {
                                                                // Looked up before the queue is checked, so an event
                                                                // without a record raises even when there is nothing
                                                                // to pop.
                                                                EventRecord& record = EventOf(e);
                                                                if (State().queue.empty())
                                                                    return false;
                                                                // Replaces the whole record, display index included:
                                                                // popping an entry with only type 5 and key code 13
                                                                // set turns earlier modifiers of 3 into 0. The copy
                                                                // has to come before pop_front, which destroys the
                                                                // element front refers to.
                                                                record = State().queue.front();
                                                                State().queue.pop_front();
                                                                return true;
                                                            })));

    typedef void (*StateCall)(GUIStyleState*);
    RegisterInternalCall("OrvixEngine.GUIStyleState::Init", reinterpret_cast<const void*>(static_cast<StateCall>(
                                                                [](GUIStyleState* s)
                                                                {
                                                                    auto* record = new StateRecord();
                                                                    // Entered at creation and taken out in Cleanup, so
                                                                    // what remains in the set is the states still alive.
                                                                    State().ownedStates.insert(record);
                                                                    s->m_NativeState = record;
                                                                })));
    // Frees what it is given, as the engine frees an owned record: a borrowed pointer here would
    // be a pointer into a style, which AddressSanitizer reports.
    RegisterInternalCall("OrvixEngine.GUIStyleState::Cleanup", reinterpret_cast<const void*>(static_cast<StateCall>(
                                                                   [](GUIStyleState* s)
                                                                   {
                                                                       // Counted before anything else, so a cleanup of a
                                                                       // state whose pointer is already null is counted
                                                                       // too.
                                                                       ++State().stateCleanups;
                                                                       auto* record =
                                                                           static_cast<StateRecord*>(s->m_NativeState);
                                                                       // Erasing an address that isn't in the set does
                                                                       // nothing, so this line alone doesn't reveal a
                                                                       // borrowed pointer; the delete below does.
                                                                       State().ownedStates.erase(record);
                                                                       delete record;
                                                                       s->m_NativeState = nullptr;
                                                                   })));
    typedef Texture* (*Background)(GUIStyleState*);
    RegisterInternalCall("OrvixEngine.GUIStyleState::GetBackgroundInternal",
                         reinterpret_cast<const void*>(static_cast<Background>(
                             [](GUIStyleState* s) -> Texture*
                             {
                                 // Called only for its check: a state without a record raises
                                 // here, where otherwise it would look like a state with no
                                 // background.
                                 Ref<StateRecord>(s);
                                 return nullptr;
                             })));
    typedef void (*TextColor)(GUIStyleState*, Color*);
    // The colour arrives by address and is copied into the record, so the caller's variable may go
    // out of scope afterwards.
    RegisterInternalCall("OrvixEngine.GUIStyleState::INTERNAL_set_textColor",
                         reinterpret_cast<const void*>(static_cast<TextColor>(
                             [](GUIStyleState* s, Color* c) { Ref<StateRecord>(s).textColor = *c; })));

    typedef void (*StyleCall)(GUIStyle*);
    RegisterInternalCall("OrvixEngine.GUIStyle::Init", reinterpret_cast<const void*>(static_cast<StyleCall>(
                                                           [](GUIStyle* s) { s->m_NativeStyle = new StyleRecord(); })));
    RegisterInternalCall("OrvixEngine.GUIStyle::Cleanup", reinterpret_cast<const void*>(static_cast<StyleCall>(
                                                              [](GUIStyle* s)
                                                              {
                                                                  // Takes the embedded states and offsets with it, so
                                                                  // pointers handed out by the two pointer calls below
                                                                  // are dead from here on.
                                                                  delete static_cast<StyleRecord*>(s->m_NativeStyle);
                                                                  s->m_NativeStyle = nullptr;
                                                              })));
    // The style argument is ignored, so even a style without a record answers "fake", and a fresh
    // string is requested on each call.
    typedef KestromString* (*StyleName)(GUIStyle*);
    RegisterInternalCall(
        "OrvixEngine.GUIStyle::get_name",
        reinterpret_cast<const void*>(static_cast<StyleName>([](GUIStyle*) { return KestromStringFromUTF8("fake"); })));
    typedef void (*Pointer)(GUIStyle*, int32_t, void**);
    // Hands out an address inside the style's own record: index 3 gives the address of states[3].
    // The receiver borrows it and must not run Cleanup on it, because that memory was never
    // allocated by itself.
    RegisterInternalCall("OrvixEngine.GUIStyle::INTERNAL_CALL_GetStyleStatePtr",
                         reinterpret_cast<const void*>(static_cast<Pointer>([](GUIStyle* s, int32_t i, void** out)
                                                                            { *out = &StyleOf(s).states[i]; })));
    // The same borrowing applies to offsets: the address belongs to the style and must not reach
    // RectOffset::Cleanup.
    RegisterInternalCall("OrvixEngine.GUIStyle::INTERNAL_CALL_GetRectOffsetPtr",
                         reinterpret_cast<const void*>(static_cast<Pointer>([](GUIStyle* s, int32_t i, void** out)
                                                                            { *out = &StyleOf(s).offsets[i]; })));
    typedef float (*StyleFloat)(GUIStyle*);
    RegisterInternalCall(
        "OrvixEngine.GUIStyle::get_fixedWidth",
        reinterpret_cast<const void*>(static_cast<StyleFloat>([](GUIStyle* s) { return StyleOf(s).fixedWidth; })));
    RegisterInternalCall(
        "OrvixEngine.GUIStyle::get_fixedHeight",
        reinterpret_cast<const void*>(static_cast<StyleFloat>([](GUIStyle* s) { return StyleOf(s).fixedHeight; })));
    typedef bool (*StyleBool)(GUIStyle*);
    // True on a fresh style while stretchHeight is false, so a test that mixes up the two getters
    // sees different answers without setting anything.
    RegisterInternalCall(
        "OrvixEngine.GUIStyle::get_stretchWidth",
        reinterpret_cast<const void*>(static_cast<StyleBool>([](GUIStyle* s) { return StyleOf(s).stretchWidth; })));
    RegisterInternalCall(
        "OrvixEngine.GUIStyle::get_stretchHeight",
        reinterpret_cast<const void*>(static_cast<StyleBool>([](GUIStyle* s) { return StyleOf(s).stretchHeight; })));
    typedef void (*StyleSetBool)(GUIStyle*, bool);
    RegisterInternalCall("OrvixEngine.GUIStyle::set_stretchWidth",
                         reinterpret_cast<const void*>(
                             static_cast<StyleSetBool>([](GUIStyle* s, bool v) { StyleOf(s).stretchWidth = v; })));
    typedef void (*StyleSetInt)(GUIStyle*, int32_t);
    RegisterInternalCall("OrvixEngine.GUIStyle::set_fontSize",
                         reinterpret_cast<const void*>(
                             static_cast<StyleSetInt>([](GUIStyle* s, int32_t v) { StyleOf(s).fontSize = v; })));
    RegisterInternalCall("OrvixEngine.GUIStyle::set_alignment",
                         reinterpret_cast<const void*>(
                             static_cast<StyleSetInt>([](GUIStyle* s, int32_t v) { StyleOf(s).alignment = v; })));
    typedef void (*DefaultFont)(KestromObject*);
    // Accepts the font and drops it, so code that sets a default font can run although no record
    // has a place for one.
    RegisterInternalCall("OrvixEngine.GUIStyle::SetDefaultFont",
                         reinterpret_cast<const void*>(static_cast<DefaultFont>([](KestromObject*) {})));

    typedef void (*OffsetCall)(RectOffset*);
    // Allocates an offset that stands alone and belongs to this RectOffset, unlike the four inside
    // a style.
    RegisterInternalCall("OrvixEngine.RectOffset::Init", reinterpret_cast<const void*>(static_cast<OffsetCall>(
                                                             [](RectOffset* o) { o->m_Ptr = new OffsetRecord(); })));
    RegisterInternalCall("OrvixEngine.RectOffset::Cleanup", reinterpret_cast<const void*>(static_cast<OffsetCall>(
                                                                [](RectOffset* o)
                                                                {
                                                                    // Correct only for a record that Init allocated. A
                                                                    // RectOffset whose pointer leads into a StyleRecord
                                                                    // has to be kept away from this call.
                                                                    delete static_cast<OffsetRecord*>(o->m_Ptr);
                                                                    o->m_Ptr = nullptr;
                                                                })));
    typedef int32_t (*OffsetGet)(RectOffset*);
    typedef void (*OffsetSet)(RectOffset*, int32_t);
// The argument is used twice: as text to finish the call name, and as the member to read or write.
// With left it registers get_left and set_left, both working on OffsetRecord::left. The body
// carries its own semicolons, which is why the uses below have none.
#define IMGUI_FAKE_OFFSET(side)                                                                                        \
    RegisterInternalCall("OrvixEngine.RectOffset::get_" #side,                                                         \
                         reinterpret_cast<const void*>(                                                                \
                             static_cast<OffsetGet>([](RectOffset* o) { return Ref<OffsetRecord>(o).side; })));        \
    RegisterInternalCall("OrvixEngine.RectOffset::set_" #side,                                                         \
                         reinterpret_cast<const void*>(static_cast<OffsetSet>([](RectOffset* o, int32_t v)             \
                                                                              { Ref<OffsetRecord>(o).side = v; })));
    IMGUI_FAKE_OFFSET(left)
    IMGUI_FAKE_OFFSET(right)
    IMGUI_FAKE_OFFSET(top)
    IMGUI_FAKE_OFFSET(bottom)
#undef IMGUI_FAKE_OFFSET
    RegisterInternalCall("OrvixEngine.RectOffset::get_horizontal",
                         reinterpret_cast<const void*>(static_cast<OffsetGet>(
                             [](RectOffset* o) { return Ref<OffsetRecord>(o).left + Ref<OffsetRecord>(o).right; })));
    // Added up at each read rather than stored, so it follows the setters at once: top 2 and
    // bottom 3 give 5.
    RegisterInternalCall("OrvixEngine.RectOffset::get_vertical",
                         reinterpret_cast<const void*>(static_cast<OffsetGet>(
                             [](RectOffset* o) { return Ref<OffsetRecord>(o).top + Ref<OffsetRecord>(o).bottom; })));

    typedef int32_t (*IntCall)();
    RegisterInternalCall("OrvixEngine.Screen::get_width", reinterpret_cast<const void*>(static_cast<IntCall>(
                                                              []
                                                              {
                                                                  // Only width reads are counted. Code that reads
                                                                  // width and height once each therefore raises the
                                                                  // counter by one, not two.
                                                                  ++State().screenReads;
                                                                  return State().screenWidth;
                                                              })));
    RegisterInternalCall("OrvixEngine.Screen::get_height",
                         reinterpret_cast<const void*>(static_cast<IntCall>([] { return State().screenHeight; })));
    RegisterInternalCall("OrvixEngine.GUIUtility::Internal_GetGUIDepth",
                         reinterpret_cast<const void*>(static_cast<IntCall>([] { return State().guiDepth; })));
    typedef float (*FloatCall)();
    RegisterInternalCall("OrvixEngine.GUIUtility::Internal_GetPixelsPerPoint",
                         reinterpret_cast<const void*>(static_cast<FloatCall>([] { return State().pixelsPerPoint; })));
    typedef void (*VoidCall)();
    // Counts the call and returns normally, so the code after it in the caller goes on running.
    RegisterInternalCall("OrvixEngine.GUIUtility::Internal_ExitGUI",
                         reinterpret_cast<const void*>(static_cast<VoidCall>([] { ++State().exits; })));
    typedef GUISkin* (*SkinCall)(int32_t);
    // The argument is ignored and each request gets the same skin, which is null until a test sets
    // one after Reset.
    RegisterInternalCall(
        "OrvixEngine.GUIUtility::Internal_GetDefaultSkin",
        reinterpret_cast<const void*>(static_cast<SkinCall>([](int32_t) { return State().defaultSkin; })));
    typedef void (*BoolCall)(bool);
    RegisterInternalCall("OrvixEngine.GUI::set_changed", reinterpret_cast<const void*>(static_cast<BoolCall>(
                                                             [](bool v) { State().changed.push_back(v); })));
    typedef void (*LabelCall)(Rect*, GUIContent*, void*);
    // Counts the label without looking at its rectangle, content or style pointer, so a test can
    // check that drawing was reached but not what was drawn.
    RegisterInternalCall(
        "OrvixEngine.GUI::INTERNAL_CALL_DoLabel",
        reinterpret_cast<const void*>(static_cast<LabelCall>([](Rect*, GUIContent*, void*) { ++State().labels; })));
    typedef void (*WindowRect)(int32_t, Rect*);
    // Fills the caller's rectangle with zeros whatever the window number, so the caller never goes
    // on with an unset value.
    RegisterInternalCall("OrvixEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect",
                         reinterpret_cast<const void*>(static_cast<WindowRect>(
                             [](int32_t, Rect* out) {
                                 *out = Rect{0, 0, 0, 0};
                             })));
    // Moves are dropped: asking for the window's rectangle afterwards still gives zeros.
    RegisterInternalCall("OrvixEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow",
                         reinterpret_cast<const void*>(static_cast<WindowRect>([](int32_t, Rect*) {})));
}

// A test starts from fresh counters and the default answers.
inline void Reset()
{
    Register();
    // Assigns into the existing static object, so references to State() itself stay valid, while
    // references to entries of its queue or logs do not. Records held by managed objects that are
    // still alive are not touched.
    State() = Calls();
}
} // namespace IMGUIFakes
