// The event's calls into its native record, the master event, and its equality and text form.
#include "Runtime/Mono/ManagedApi/IMGUIModule/Event.h"

#include <string>

#include "Runtime/Mono/ManagedApi/IMGUIModule/IMGUIModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
namespace
{
// Wraps a native event record in a managed object whose accessors are forwarded to the engine
// through internal calls bound by name. Key and mouse classification, equality, hash and text are
// computed here from those forwarded values, so each use asks the native side again. Two managed
// static fields hold the current event and a reusable master event. ManagedClass registers the
// class and fills the two field handles, so it has to run before either static is touched.
typedef InstanceInternalCall<int32_t(Event*)> IntGetter;
const InstanceInternalCall<void(Event*, int32_t)> s_Init("OrvixEngine.Event::Init");
const InstanceInternalCall<void(Event*)> s_Cleanup("OrvixEngine.Event::Cleanup");
const IntGetter s_GetRawType("OrvixEngine.Event::get_rawType");
const IntGetter s_GetType("OrvixEngine.Event::get_type");
const InstanceInternalCall<void(Event*, Vector2*)> s_GetMousePosition("OrvixEngine.Event::Internal_GetMousePosition");
const IntGetter s_GetModifiers("OrvixEngine.Event::get_modifiers");
const InstanceInternalCall<char16_t(Event*)> s_GetCharacter("OrvixEngine.Event::get_character");
const InstanceInternalCall<KestromString*(Event*)> s_GetCommandName("OrvixEngine.Event::get_commandName");
const IntGetter s_GetKeyCode("OrvixEngine.Event::get_keyCode");
const InternalCall<void(void*)> s_SetNativeEvent("OrvixEngine.Event::Internal_SetNativeEvent");
const InstanceInternalCall<void(Event*, int32_t)> s_SetDisplayIndex("OrvixEngine.Event::set_displayIndex");
const InternalCall<bool(Event*)> s_PopEvent("OrvixEngine.Event::PopEvent");

// The one modifier flag equality ignores.
const int32_t kIgnoredModifier = 32;

// Both handles are null until ManagedClass has run; Current and MasterEvent call it first for that
// reason.
KestromField* s_CurrentField;
KestromField* s_MasterEventField;

// Returns a reference to the managed static's storage, so callers can assign through it as well as
// read it.
Event*& Current()
{
    Event::ManagedClass();
    return ManagedStatic<Event*>(s_CurrentField);
}

// Holds null until Internal_MakeMasterEventCurrent creates the event on its first call.
Event*& MasterEvent()
{
    Event::ManagedClass();
    return ManagedStatic<Event*>(s_MasterEventField);
}

// Gives the label ToString prints for a raw type value. Bare numbers in the cases are types that
// EventTypeValue has no enumerator for. A value without a case, such as 18, yields "Unknown" and
// never null, so the result can be concatenated directly.
const char* TypeName(int32_t type)
{
    switch (type)
    {
    case kEventMouseDown:
        return "MouseDown";
    case kEventMouseUp:
        return "MouseUp";
    case kEventMouseMove:
        return "MouseMove";
    case kEventMouseDrag:
        return "MouseDrag";
    case kEventKeyDown:
        return "KeyDown";
    case kEventKeyUp:
        return "KeyUp";
    case 6:
        return "ScrollWheel";
    case kEventRepaint:
        return "Repaint";
    case kEventLayout:
        return "Layout";
    case 9:
        return "DragUpdated";
    case 10:
        return "DragPerform";
    case kEventIgnore:
        return "Ignore";
    case 12:
        return "Used";
    case kEventValidateCommand:
        return "ValidateCommand";
    case kEventExecuteCommand:
        return "ExecuteCommand";
    case 15:
        return "DragExited";
    case kEventScrollWheel:
        return "ContextClick";
    case kEventMouseEnterWindow:
        return "MouseEnterWindow";
    case kEventMouseLeaveWindow:
        return "MouseLeaveWindow";
    default:
        return "Unknown";
    }
}

// Installed as the class finalizer in ManagedClass. The Resolves check skips the native cleanup
// when that internal call cannot be bound, so finalizing an object does not depend on it.
void Finalize(KestromObject* object)
{
    if (s_Cleanup.Resolves())
        s_Cleanup(static_cast<Event*>(object));
}
} // namespace

Event* Event::New(int32_t displayIndex)
{
    // Allocation and construction are separate steps: the object exists first, then s_Init runs on
    // it with the display index.
    auto* event = static_cast<Event*>(KestromAllocateObject(ManagedClass()));
    event->ConstructForDisplay(displayIndex);
    return event;
}

void Event::Construct()
{
    ConstructForDisplay(0);
}

void Event::ConstructForDisplay(int32_t displayIndex)
{
    s_Init(this, displayIndex);
}

int32_t Event::get_rawType()
{
    return s_GetRawType(this);
}

int32_t Event::get_type()
{
    return s_GetType(this);
}

Vector2 Event::get_mousePosition()
{
    // The native call writes through the pointer; starting from zero keeps the result defined if
    // it writes nothing.
    Vector2 position = {0, 0};
    s_GetMousePosition(this, &position);
    return position;
}

int32_t Event::get_modifiers()
{
    return s_GetModifiers(this);
}

char16_t Event::get_character()
{
    return s_GetCharacter(this);
}

KestromString* Event::get_commandName()
{
    return s_GetCommandName(this);
}

int32_t Event::get_keyCode()
{
    return s_GetKeyCode(this);
}

void Event::set_displayIndex(int32_t value)
{
    s_SetDisplayIndex(this, value);
}

bool Event::get_isKey()
{
    // The type is read once, so both comparisons see the same value and only one native call is
    // made.
    const int32_t type = get_type();
    return type == kEventKeyDown || type == kEventKeyUp;
}

bool Event::get_isMouse()
{
    const int32_t type = get_type();
    return type == kEventMouseDown || type == kEventMouseUp || type == kEventMouseMove || type == kEventMouseDrag ||
           type == kEventScrollWheel || type == kEventMouseEnterWindow || type == kEventMouseLeaveWindow;
}

Event* Event::get_current()
{
    return Current();
}

bool Event::PopEvent(Event* outEvent)
{
    return s_PopEvent(outEvent);
}

void Event::Internal_SetNativeEvent(void* nativeEvent)
{
    s_SetNativeEvent(nativeEvent);
}

// Points both sides at the same event: the managed current event and the native record in use. One
// master object serves all displays. A call for display 0 followed by one for display 1 reuses the
// object and only changes its index, so a reference kept from the first call then describes
// display 1.
void Event::Internal_MakeMasterEventCurrent(int32_t displayIndex)
{
    // This is a reference to the static field, so assigning to it below stores the new event for
    // later calls.
    Event*& master = MasterEvent();
    if (master == nullptr)
        master = New(displayIndex);
    // Needed for a reused master, which still carries the index of the previous call.
    master->set_displayIndex(displayIndex);
    Current() = master;
    Internal_SetNativeEvent(master->m_NativeEvent);
}

// The key and mouse types do not overlap, so at most one branch replaces the starting value of 1.
// A key event with key code 97 and modifiers 2 gives 97 * 37 = 3589, and or-ing in 2 gives 3591.
// An event that is neither kind gives 37 combined with its modifiers.
int32_t Event::GetHashCode()
{
    int32_t hash = 1;
    if (get_isKey())
        hash = int32_t(uint16_t(get_keyCode()));
    if (get_isMouse())
        hash = get_mousePosition().GetHashCode();
    // The product is taken unsigned because it may wrap, and signed overflow would be undefined.
    return int32_t(uint32_t(hash) * 37u) | get_modifiers();
}

// Compares the cheap facts first: null, identity and exact class need no native call. Type and
// modifiers follow, then the one value that matters for the kind of event.
bool Event::Equals(KestromObject* other)
{
    if (other == nullptr)
        return false;
    if (other == this)
        return true;
    if (other->klass != klass)
        return false;
    auto* event = static_cast<Event*>(other);
    if (get_type() != event->get_type())
        return false;
    // The exclusive or leaves only the differing bits, and the mask then drops the ignored one.
    // Modifiers 33 and 1 differ by 32 and count as equal; 1 and 2 differ by 3 and do not.
    if (((get_modifiers() ^ event->get_modifiers()) & ~kIgnoredModifier) != 0)
        return false;
    // The types already match here, so testing this event's kind covers the other one too.
    if (get_isKey())
        return get_keyCode() == event->get_keyCode();
    if (get_isMouse())
        return Vector2::OperatorEqual(get_mousePosition(), event->get_mousePosition());
    // Other types have no value to compare, so two separate layout events are unequal even with
    // the same modifiers; only the identity test above makes such an event equal to itself.
    return false;
}

// Picks one of four layouts by kind: mouse, key, command, or just the type name. The spacing and
// the colon after "Event" differ between them, which matters to anything that matches the text.
KestromString* Event::ToString()
{
    const int32_t type = get_type();
    std::string text;
    if (get_isMouse())
    {
        text = std::string("Event:") + TypeName(type) +
               "   Mouse: " + KestromStringToUTF8(get_mousePosition().ToString()) +
               " Modifiers: " + std::to_string(get_modifiers());
    }
    else if (get_isKey())
    {
        // The character is printed as its number, so a key-down with character 97, no modifiers
        // and key code 97 reads "Event:KeyDown   Character:97   Modifiers:0   KeyCode:97". Zero is
        // written as a backslash and a 0 instead.
        const char16_t character = get_character();
        if (character == 0)
            text = std::string("Event:") + TypeName(type) +
                   "   Character:\\0   Modifiers:" + std::to_string(get_modifiers()) +
                   "   KeyCode:" + std::to_string(get_keyCode());
        else
            text = std::string("Event:") + TypeName(type) + "   Character:" + std::to_string(int32_t(character)) +
                   "   Modifiers:" + std::to_string(get_modifiers()) + "   KeyCode:" + std::to_string(get_keyCode());
    }
    else if (type == kEventValidateCommand || type == kEventExecuteCommand)
        text = std::string("Event: ") + TypeName(type) + "  \"" + KestromStringToUTF8(get_commandName()) + "\"";
    else
        text = std::string("Event: ") + TypeName(type);
    return KestromStringFromUTF8(text.c_str());
}

KestromClass* Event::ManagedClass()
{
    // The initializer runs once, on the first call; later calls return the stored class.
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<Event>(IMGUIModuleImage(), "OrvixEngine", "Event", nullptr, 0, 0x100101)
                .Field<&Event::m_NativeEvent>("m_NativeEvent", 0x3)
                .Method<&Event::Construct>(".ctor")
                .Method<&Event::ConstructForDisplay>(".ctor")
                .Method<&Event::get_rawType>("get_rawType")
                .Method<&Event::get_type>("get_type")
                .Method<&Event::get_mousePosition>("get_mousePosition")
                .Method<&Event::get_modifiers>("get_modifiers")
                .Method<&Event::get_character>("get_character")
                .Method<&Event::get_commandName>("get_commandName")
                .Method<&Event::get_keyCode>("get_keyCode")
                .Method<&Event::set_displayIndex>("set_displayIndex")
                .Method<&Event::get_isKey>("get_isKey")
                .Method<&Event::get_isMouse>("get_isMouse")
                .Method<&Event::get_current>("get_current")
                .Method<&Event::PopEvent>("PopEvent")
                .Method<&Event::Internal_SetNativeEvent>("Internal_SetNativeEvent")
                .Method<&Event::Internal_MakeMasterEventCurrent>("Internal_MakeMasterEventCurrent")
                .Method<&Event::GetHashCode>("GetHashCode", kKestromMethodVirtual)
                .Overriding()
                .Method<&Event::Equals>("Equals", kKestromMethodVirtual)
                .Overriding()
                .Method<&Event::ToString>("ToString", kKestromMethodVirtual)
                .Overriding()
                .Done();
        // The static fields are attached to the finished class, so they come after Done. Their
        // handles must be set before the class is returned, since Current and MasterEvent
        // dereference them right after this call.
        klass->finalizer = &Finalize;
        s_CurrentField = AddManagedStaticField<Event*>(klass, "s_Current");
        s_MasterEventField = AddManagedStaticField<Event*>(klass, "s_MasterEvent");
        return klass;
    }();
    return s_Class;
}
} // namespace OrvixEngine
