#include "Managed/UI/InputField/Tests/InputFieldWorld.h"

#include <map>

#include "Managed/UI/InputField/Tests/EditLayoutStandIn.h"
#include "Managed/UI/Text/Tests/TextLayoutStandIn.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/Event.h"
#include "Runtime/Mono/ManagedApi/TextRenderingModule/TextGenerator.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedText.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace UITest
{
// Named apart from the other stand-ins a batched build puts beside these.
namespace InputFieldNatives
{
using namespace OrvixEngine;

// Key events: each managed event holds its own copy of the last popped key.
std::map<const Event*, QueuedKey>& EventKeys()
{
    // Keyed by the event's address. The readers below use operator[], so an event that never
    // popped a key gets a zeroed entry: no modifiers, key code 0, character 0.
    static std::map<const Event*, QueuedKey> s_Keys;
    return s_Keys;
}
void EventInit(Event*, int32_t) {}
void EventCleanup(Event* event)
{
    // Without this a later event at the same address would start with the dead event's key.
    EventKeys().erase(event);
}
bool PopEvent(Event* event)
{
    auto& keys = InputFieldStandIns().keys;
    // An empty queue leaves the event's last key as it was; only the false result tells the caller
    // to stop.
    if (keys.empty())
        return false;
    // Copied before pop_front, which ends the life of the front element. A caller may pop in a
    // loop with one event: each pop replaces the key the getters report.
    EventKeys()[event] = keys.front();
    keys.pop_front();
    return true;
}
int32_t RawType(Event*)
{
    // The same answer for each event, as is the type below, because the queue holds key-down
    // events only.
    return 4;
}
int32_t Type(Event*)
{
    return 4;
}
int32_t Modifiers(Event* event)
{
    return EventKeys()[event].modifiers;
}
int32_t KeyCode(Event* event)
{
    return EventKeys()[event].keyCode;
}
char16_t Character(Event* event)
{
    return EventKeys()[event].character;
}
KestromString* CommandName(Event*)
{
    return NewText(u"");
}

KestromString* GetCopyBuffer()
{
    return NewText(InputFieldStandIns().copyBuffer);
}
void SetCopyBuffer(KestromString* text)
{
    // Copied into a native string, so the buffer owns its text whatever becomes of the managed
    // one.
    InputFieldStandIns().copyBuffer = std::u16string(TextUnits(text));
}
int32_t Platform()
{
    return InputFieldStandIns().platform;
}
int32_t OsFamily()
{
    return InputFieldStandIns().osFamily;
}
KestromString* Composition()
{
    // No composition is ever in progress here, whatever mode was set; the mode is only stored for
    // the test to read.
    return NewText(u"");
}
int32_t GetCompositionMode()
{
    return InputFieldStandIns().compositionMode;
}
void SetCompositionMode(int32_t mode)
{
    InputFieldStandIns().compositionMode = mode;
}
bool TouchSupported()
{
    return true;
}

KeyboardStandIn& Keyboard()
{
    // There is one keyboard for all managed keyboard objects, so a test scripts and reads it
    // without knowing which object the field holds.
    return InputFieldStandIns().keyboard;
}
void KeyboardConstruct(TouchScreenKeyboard* keyboard, TouchScreenKeyboard_InternalConstructorHelperArguments* arguments,
                       KestromString* text, KestromString*)
{
    // Gives the managed object a non-null native pointer. The functions below never follow it;
    // they go to the shared keyboard directly.
    keyboard->m_Ptr = &Keyboard();
    // Counts openings over the whole test, so reopening can be told from keeping the keyboard up.
    ++Keyboard().opened;
    Keyboard().active = true;
    // A reopened keyboard must not report the end of the previous session. The selection settings
    // and the list of given texts are kept.
    Keyboard().done = Keyboard().canceled = false;
    Keyboard().type = arguments->keyboardType;
    Keyboard().multiline = arguments->multiline != 0;
    Keyboard().secure = arguments->secure != 0;
    Keyboard().autocorrection = arguments->autocorrection != 0;
    // The opening text is stored but not added to the given list, which holds only texts assigned
    // afterwards through the setter.
    Keyboard().text = std::u16string(TextUnits(text));
}
void KeyboardDestroy(TouchScreenKeyboard* keyboard)
{
    // Only the managed side lets go; text and flags stay readable after the field has closed its
    // keyboard.
    keyboard->m_Ptr = nullptr;
}
KestromString* KeyboardText(TouchScreenKeyboard*)
{
    return NewText(Keyboard().text);
}
void KeyboardSetText(TouchScreenKeyboard*, KestromString* text)
{
    Keyboard().text = std::u16string(TextUnits(text));
    Keyboard().given.push_back(Keyboard().text);
}
void KeyboardHideInput(bool) {}
bool KeyboardActive(TouchScreenKeyboard*)
{
    return Keyboard().active;
}
void KeyboardSetActive(TouchScreenKeyboard*, bool active)
{
    // Hiding the keyboard does not mark it done or canceled. A test sets those flags itself to say
    // how the input ended.
    Keyboard().active = active;
}
bool KeyboardDone(TouchScreenKeyboard*)
{
    return Keyboard().done;
}
bool KeyboardCanceled(TouchScreenKeyboard*)
{
    return Keyboard().canceled;
}
bool KeyboardCanGetSelection()
{
    return Keyboard().canGetSelection;
}
void KeyboardSelection(int32_t* start, int32_t* length)
{
    *start = Keyboard().selectionStart;
    *length = Keyboard().selectionLength;
}

void RegisterAll()
{
    RegisterEditLayoutStandIns();
    // Each function is called through a pointer found by this name, so its parameters and result
    // must match the engine call exactly.
    RegisterStandInCall("OrvixEngine.Event::Init", &EventInit);
    RegisterStandInCall("OrvixEngine.Event::Cleanup", &EventCleanup);
    RegisterStandInCall("OrvixEngine.Event::PopEvent", &PopEvent);
    RegisterStandInCall("OrvixEngine.Event::get_rawType", &RawType);
    RegisterStandInCall("OrvixEngine.Event::get_type", &Type);
    RegisterStandInCall("OrvixEngine.Event::get_modifiers", &Modifiers);
    RegisterStandInCall("OrvixEngine.Event::get_keyCode", &KeyCode);
    RegisterStandInCall("OrvixEngine.Event::get_character", &Character);
    RegisterStandInCall("OrvixEngine.Event::get_commandName", &CommandName);
    RegisterStandInCall("OrvixEngine.GUIUtility::get_systemCopyBuffer", &GetCopyBuffer);
    RegisterStandInCall("OrvixEngine.GUIUtility::set_systemCopyBuffer", &SetCopyBuffer);
    RegisterStandInCall("OrvixEngine.Application::get_platform", &Platform);
    RegisterStandInCall("OrvixEngine.SystemInfo::get_operatingSystemFamily", &OsFamily);
    RegisterStandInCall("OrvixEngine.Input::get_compositionString", &Composition);
    RegisterStandInCall("OrvixEngine.Input::get_imeCompositionMode", &GetCompositionMode);
    RegisterStandInCall("OrvixEngine.Input::set_imeCompositionMode", &SetCompositionMode);
    RegisterStandInCall("OrvixEngine.Input::get_touchSupported", &TouchSupported);
    RegisterStandInCall("OrvixEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper",
                        &KeyboardConstruct);
    RegisterStandInCall("OrvixEngine.TouchScreenKeyboard::Destroy", &KeyboardDestroy);
    RegisterStandInCall("OrvixEngine.TouchScreenKeyboard::get_text", &KeyboardText);
    RegisterStandInCall("OrvixEngine.TouchScreenKeyboard::set_text", &KeyboardSetText);
    RegisterStandInCall("OrvixEngine.TouchScreenKeyboard::set_hideInput", &KeyboardHideInput);
    RegisterStandInCall("OrvixEngine.TouchScreenKeyboard::get_active", &KeyboardActive);
    RegisterStandInCall("OrvixEngine.TouchScreenKeyboard::set_active", &KeyboardSetActive);
    RegisterStandInCall("OrvixEngine.TouchScreenKeyboard::get_done", &KeyboardDone);
    RegisterStandInCall("OrvixEngine.TouchScreenKeyboard::get_wasCanceled", &KeyboardCanceled);
    RegisterStandInCall("OrvixEngine.TouchScreenKeyboard::get_canGetSelection", &KeyboardCanGetSelection);
    RegisterStandInCall("OrvixEngine.TouchScreenKeyboard::GetSelectionInternal", &KeyboardSelection);
}

// The listener class has no fields of its own, so it finds the lists through these pointers.
// Listen must set them before an event fires, and they are good only while that test's fixture
// lives.
std::vector<std::string>* s_Changed = nullptr;
std::vector<std::string>* s_Ended = nullptr;

// Hears the field's events into the running test's lists.
struct FieldListener : KestromObject
{
    static KestromClass* ManagedClass()
    {
        // Built on the first call and reused, so the class is defined once for the whole run.
        static KestromClass* s_Class =
            ManagedClassDefinition<FieldListener>(UIImage(), "UITest", "FieldListener", nullptr)
                .Method<&FieldListener::Changed>("Changed")
                .Method<&FieldListener::Ended>("Ended")
                .Done();
        return s_Class;
    }
    void Changed(KestromString* text) { s_Changed->push_back(KestromStringToUTF8(text)); }
    void Ended(KestromString* text) { s_Ended->push_back(KestromStringToUTF8(text)); }
};
} // namespace InputFieldNatives

EngineStandIns& InputFieldStandIns()
{
    static EngineStandIns s_State;
    return s_State;
}

void InputFieldWorld::SetUp()
{
    // The base world comes first, because the steps below add to it.
    ControlsWorld::SetUp();
    RegisterTextStandIns();
    // Assigned through the reference, which puts each setting, queue and recorded text back to its
    // default.
    InputFieldStandIns() = EngineStandIns{};
    InputFieldNatives::EditLayouts().clear();
    InputFieldNatives::RegisterAll();
    // Last, because a call resolved during an earlier test would otherwise go on reaching the
    // function it found then.
    InternalCallSlot::ForgetAllResolved();
}

void InputFieldWorld::TearDown()
{
    // Disabled first, so the texts leave the font tracker and the fields the rebuild queues.
    for (InputField* field : m_Fields)
        if (field->get_enabled())
            field->set_enabled(false);
    // A second pass, so each field is already disabled when the first text goes. It reads the text
    // without a null check: a test must leave its fields with a text display.
    for (InputField* field : m_Fields)
        if (field->m_TextDisplay->get_enabled())
            field->m_TextDisplay->set_enabled(false);
    // Dropped before the base world is torn down, so the list holds no pointers to objects that
    // are gone.
    m_Fields.clear();
    ControlsWorld::TearDown();
    InputFieldStandIns() = EngineStandIns{};
    InputFieldNatives::EditLayouts().clear();
    // The text layout calls go back to the plain text stand-in for the tests after these.
    RegisterTextStandIns();
    InternalCallSlot::ForgetAllResolved();
}

InputField* InputFieldWorld::NewField(const char* name, float width, float height)
{
    GameObject* holder = NewRectObject(name, nullptr, {width, height});
    GameObject* label = NewRectObject("Label", holder, {width, height});
    auto* text = Add<Text>(label);
    GiveRenderer(text);
    // The font is set before the field receives the text, so the field never sees a text without
    // one.
    text->set_font(NewStandInFont(true, 14));
    auto* field = Add<InputField>(holder);
    field->set_textDisplay(text);
    m_Fields.push_back(field);
    return field;
}

std::string InputFieldWorld::Utf8(KestromString* text)
{
    return KestromStringToUTF8(text);
}

KestromString* InputFieldWorld::Managed(const char16_t* text)
{
    return NewText(text);
}

void InputFieldWorld::Listen(InputField* field)
{
    auto* listener = static_cast<InputFieldNatives::FieldListener*>(
        KestromAllocateObject(InputFieldNatives::FieldListener::ManagedClass()));
    // Set before the listeners are added, so the first event already finds its list. Calling
    // Listen for several fields of a test gathers their texts in the same two lists, in the order
    // the events fire.
    InputFieldNatives::s_Changed = &m_Changed;
    InputFieldNatives::s_Ended = &m_Ended;
    field->get_onValueChanged()->AddListener(
        ManagedDelegateTo<OrvixEngine::Events::OrvixAction<KestromString*>, &InputFieldNatives::FieldListener::Changed>(
            listener));
    field->get_onEndEdit()->AddListener(
        ManagedDelegateTo<OrvixEngine::Events::OrvixAction<KestromString*>, &InputFieldNatives::FieldListener::Ended>(
            listener));
}
} // namespace UITest
