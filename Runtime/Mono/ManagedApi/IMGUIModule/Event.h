#pragma once
// OrvixEngine.Event: one immediate-mode GUI event over a native event record it owns (first field).
// The engine makes one master event current before GUI code runs on a display; equality and hash
// look at the type, the modifiers (all but bit 5), and the key code or mouse position.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromLayout.h"

namespace OrvixEngine
{
// The event types the managed GUI code branches on.
enum EventTypeValue : int32_t
{
    kEventMouseDown = 0,
    kEventMouseUp = 1,
    kEventMouseMove = 2,
    kEventMouseDrag = 3,
    kEventKeyDown = 4,
    kEventKeyUp = 5,
    kEventRepaint = 7,
    kEventLayout = 8,
    kEventIgnore = 11,
    kEventValidateCommand = 13,
    kEventExecuteCommand = 14,
    kEventScrollWheel = 16,
    kEventMouseEnterWindow = 20,
    kEventMouseLeaveWindow = 21,
};

struct Event : KestromObject
{
    void* m_NativeEvent;

    static KestromClass* ManagedClass();

    static Event* New(int32_t displayIndex = 0);
    void Construct();
    void ConstructForDisplay(int32_t displayIndex);

    int32_t get_rawType();
    int32_t get_type();
    Vector2 get_mousePosition();
    int32_t get_modifiers();
    char16_t get_character();
    KestromString* get_commandName();
    int32_t get_keyCode();
    void set_displayIndex(int32_t value);
    bool get_isKey();
    bool get_isMouse();

    static Event* get_current();
    static bool PopEvent(Event* outEvent);
    static void Internal_SetNativeEvent(void* nativeEvent);
    static void Internal_MakeMasterEventCurrent(int32_t displayIndex);

    int32_t GetHashCode();
    bool Equals(KestromObject* other);
    KestromString* ToString();
};
} // namespace OrvixEngine
