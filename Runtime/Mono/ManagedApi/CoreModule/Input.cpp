// The input class's calls into the engine and the touch record.
#include "Runtime/Mono/ManagedApi/CoreModule/Input.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace
{
// Gives scripts keyboard, mouse, touch and text composition input by forwarding each query to an
// engine function found by its text name. Plain values come back as return values, while vectors
// and touches are written by the engine into a zeroed local whose address is passed. The class
// keeps no input state of its own, so two reads in a row are two separate engine calls. Touch is
// registered as a value type and Input as a class whose methods are all called without an
// instance.
const InternalCall<bool(int32_t)> s_GetKeyInt("OrvixEngine.Input::GetKeyInt");
const InternalCall<bool(int32_t)> s_GetKeyDownInt("OrvixEngine.Input::GetKeyDownInt");
const InternalCall<float(KestromString*)> s_GetAxisRaw("OrvixEngine.Input::GetAxisRaw");
const InternalCall<bool(KestromString*)> s_GetButtonDown("OrvixEngine.Input::GetButtonDown");
const InternalCall<bool(int32_t)> s_GetMouseButton("OrvixEngine.Input::GetMouseButton");
const InternalCall<bool(int32_t)> s_GetMouseButtonDown("OrvixEngine.Input::GetMouseButtonDown");
const InternalCall<bool(int32_t)> s_GetMouseButtonUp("OrvixEngine.Input::GetMouseButtonUp");
// Structures cross into the engine by address, and the function itself returns nothing. The
// pointed-to type must therefore match what the engine writes, both here and in the calls below
// that take Vector2 or Touch pointers.
const InternalCall<void(Vector3*)> s_GetMousePosition("OrvixEngine.Input::INTERNAL_get_mousePosition");
const InternalCall<void(Vector2*)> s_GetMouseScrollDelta("OrvixEngine.Input::INTERNAL_get_mouseScrollDelta");
const InternalCall<bool()> s_GetMousePresent("OrvixEngine.Input::get_mousePresent");
// The index comes first and the record to fill second.
const InternalCall<void(int32_t, Touch*)> s_GetTouch("OrvixEngine.Input::INTERNAL_CALL_GetTouch");
const InternalCall<int32_t()> s_GetTouchCount("OrvixEngine.Input::get_touchCount");
const InternalCall<bool()> s_GetTouchSupported("OrvixEngine.Input::get_touchSupported");
const InternalCall<int32_t()> s_GetImeCompositionMode("OrvixEngine.Input::get_imeCompositionMode");
const InternalCall<void(int32_t)> s_SetImeCompositionMode("OrvixEngine.Input::set_imeCompositionMode");
const InternalCall<KestromString*()> s_GetCompositionString("OrvixEngine.Input::get_compositionString");
const InternalCall<void(Vector2*)> s_GetCompositionCursorPos("OrvixEngine.Input::INTERNAL_get_compositionCursorPos");
// Takes an address as well, but here the engine reads the vector instead of filling it.
const InternalCall<void(Vector2*)> s_SetCompositionCursorPos("OrvixEngine.Input::INTERNAL_set_compositionCursorPos");
} // namespace

// The key is a plain number, sent on without a range check. The script name GetKey maps to the
// engine name GetKeyInt, and GetKeyDown follows the same pattern.
bool Input::GetKey(int32_t key)
{
    return s_GetKeyInt(key);
}

bool Input::GetKeyDown(int32_t key)
{
    return s_GetKeyDownInt(key);
}

float Input::GetAxisRaw(KestromString* axisName)
{
    return s_GetAxisRaw(axisName);
}

bool Input::GetButtonDown(KestromString* buttonName)
{
    return s_GetButtonDown(buttonName);
}

bool Input::GetMouseButton(int32_t button)
{
    return s_GetMouseButton(button);
}

bool Input::GetMouseButtonDown(int32_t button)
{
    return s_GetMouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int32_t button)
{
    return s_GetMouseButtonUp(button);
}

Vector3 Input::get_mousePosition()
{
    // Zeroed first, so the result is (0, 0, 0) and not stack garbage if the engine writes nothing.
    Vector3 position{};
    s_GetMousePosition(&position);
    return position;
}

Vector2 Input::get_mouseScrollDelta()
{
    Vector2 delta{};
    s_GetMouseScrollDelta(&delta);
    return delta;
}

bool Input::get_mousePresent()
{
    return s_GetMousePresent();
}

// The index is not compared with get_touchCount here, so handling an index out of range is left to
// the engine call. With a count of 2, callers would ask for 0 and 1.
Touch Input::GetTouch(int32_t index)
{
    // The whole record is cleared before the engine fills it, and the caller then gets its own
    // copy, which later input does not change.
    Touch touch{};
    s_GetTouch(index, &touch);
    return touch;
}

int32_t Input::get_touchCount()
{
    return s_GetTouchCount();
}

bool Input::get_touchSupported()
{
    return s_GetTouchSupported();
}

// The mode travels as a bare int32_t in both directions; neither accessor checks or converts it.
int32_t Input::get_imeCompositionMode()
{
    return s_GetImeCompositionMode();
}

void Input::set_imeCompositionMode(int32_t mode)
{
    s_SetImeCompositionMode(mode);
}

KestromString* Input::get_compositionString()
{
    return s_GetCompositionString();
}

Vector2 Input::get_compositionCursorPos()
{
    Vector2 position{};
    s_GetCompositionCursorPos(&position);
    return position;
}

// The vector arrives by value, so the address passed on is that of a local copy. It is valid only
// during the call, and the caller's variable cannot be altered through it.
void Input::set_compositionCursorPos(Vector2 position)
{
    s_SetCompositionCursorPos(&position);
}

// The value-type flag makes a touch a plain record copied by value, without an object header of
// its own. Each field is bound through its C++ member pointer together with its script name, so
// renaming or retyping a member of Touch also means changing its entry here.
KestromClass* Touch::ManagedClass()
{
    // The fields are all registered as private; scripts read a touch through the six getters
    // registered after them, which cover only part of the fields.
    static KestromClass* s_Class =
        ManagedClassDefinition<Touch>(CoreModuleImage(), "OrvixEngine", "Touch", nullptr, kKestromClassValueType,
                                      0x102109)
            .Field<&Touch::m_FingerId>("m_FingerId", kKestromFieldPrivate)
            .Field<&Touch::m_Position>("m_Position", kKestromFieldPrivate)
            .Field<&Touch::m_RawPosition>("m_RawPosition", kKestromFieldPrivate)
            .Field<&Touch::m_PositionDelta>("m_PositionDelta", kKestromFieldPrivate)
            .Field<&Touch::m_TimeDelta>("m_TimeDelta", kKestromFieldPrivate)
            .Field<&Touch::m_TapCount>("m_TapCount", kKestromFieldPrivate)
            .Field<&Touch::m_Phase>("m_Phase", kKestromFieldPrivate)
            .Field<&Touch::m_Type>("m_Type", kKestromFieldPrivate)
            .Field<&Touch::m_Pressure>("m_Pressure", kKestromFieldPrivate)
            .Field<&Touch::m_maximumPossiblePressure>("m_maximumPossiblePressure", kKestromFieldPrivate)
            .Field<&Touch::m_Radius>("m_Radius", kKestromFieldPrivate)
            .Field<&Touch::m_RadiusVariance>("m_RadiusVariance", kKestromFieldPrivate)
            .Field<&Touch::m_AltitudeAngle>("m_AltitudeAngle", kKestromFieldPrivate)
            .Field<&Touch::m_AzimuthAngle>("m_AzimuthAngle", kKestromFieldPrivate)
            .Method<&Touch::get_fingerId>("get_fingerId")
            .Method<&Touch::get_position>("get_position")
            .Method<&Touch::get_deltaPosition>("get_deltaPosition")
            .Method<&Touch::get_deltaTime>("get_deltaTime")
            .Method<&Touch::get_phase>("get_phase")
            .Method<&Touch::get_type>("get_type")
            .Done();
    return s_Class;
}

// Every entry is a static function, so none takes a receiver. None of the names is overloaded in
// this list, which is why no casts are needed, unlike in the game object classes.
KestromClass* Input::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Input>(CoreModuleImage(), "OrvixEngine", "Input", nullptr, 0, 0x100181)
            .Method<&Input::GetKey>("GetKey")
            .Method<&Input::GetKeyDown>("GetKeyDown")
            .Method<&Input::GetAxisRaw>("GetAxisRaw")
            .Method<&Input::GetButtonDown>("GetButtonDown")
            .Method<&Input::GetMouseButton>("GetMouseButton")
            .Method<&Input::GetMouseButtonDown>("GetMouseButtonDown")
            .Method<&Input::GetMouseButtonUp>("GetMouseButtonUp")
            .Method<&Input::get_mousePosition>("get_mousePosition")
            .Method<&Input::get_mouseScrollDelta>("get_mouseScrollDelta")
            .Method<&Input::get_mousePresent>("get_mousePresent")
            .Method<&Input::GetTouch>("GetTouch")
            .Method<&Input::get_touchCount>("get_touchCount")
            .Method<&Input::get_touchSupported>("get_touchSupported")
            .Method<&Input::get_imeCompositionMode>("get_imeCompositionMode")
            .Method<&Input::set_imeCompositionMode>("set_imeCompositionMode")
            .Method<&Input::get_compositionString>("get_compositionString")
            .Method<&Input::get_compositionCursorPos>("get_compositionCursorPos")
            .Method<&Input::set_compositionCursorPos>("set_compositionCursorPos")
            .Done();
    return s_Class;
}

namespace
{
// Defined after the internal call objects, so those are constructed first within this file.
const KestromImageRegistrar s_InputRegistrar(
    []
    {
        // Touch goes first, so its record already exists when Input registers GetTouch, which
        // returns one. Both functions build their record once, so a repeated call only returns the
        // stored one.
        Touch::ManagedClass();
        Input::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
