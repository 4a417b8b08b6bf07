#pragma once
// OrvixEngine.Input (keys, virtual axes, the mouse, touches, text composition; all static) and
// OrvixEngine.Touch, one finger as the platform's per-frame touch array holds it (68 bytes, copied
// as one block). Key codes outside the key table and mouse buttons outside 0..6 raise
// ArgumentException; unknown axis names read 0 and false.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

namespace OrvixEngine
{
struct Touch
{
    int32_t m_FingerId;
    Vector2 m_Position;
    Vector2 m_RawPosition;
    Vector2 m_PositionDelta;
    float m_TimeDelta;
    int32_t m_TapCount;
    // 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled.
    int32_t m_Phase;
    // 0 direct, 1 indirect, 2 stylus.
    int32_t m_Type;
    float m_Pressure;
    float m_maximumPossiblePressure;
    float m_Radius;
    float m_RadiusVariance;
    float m_AltitudeAngle;
    float m_AzimuthAngle;

    static KestromClass* ManagedClass();

    int32_t get_fingerId() const { return m_FingerId; }
    Vector2 get_position() const { return m_Position; }
    Vector2 get_deltaPosition() const { return m_PositionDelta; }
    float get_deltaTime() const { return m_TimeDelta; }
    int32_t get_phase() const { return m_Phase; }
    int32_t get_type() const { return m_Type; }
};
static_assert(sizeof(Touch) == 68, "seventeen words");

struct Input
{
    static KestromClass* ManagedClass();

    // Key code 0 reads false; codes outside 0..669 raise "Invalid KeyCode enum.".
    static bool GetKey(int32_t key);
    static bool GetKeyDown(int32_t key);
    // Over every axis of the name, the reading of largest magnitude (the earlier on ties).
    static float GetAxisRaw(KestromString* axisName);
    static bool GetButtonDown(KestromString* buttonName);
    // Buttons 0..6 (key codes 323..329); others raise "Invalid mouse button index.".
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);
    static Vector3 get_mousePosition();
    static Vector2 get_mouseScrollDelta();
    static bool get_mousePresent();
    // An index outside this frame's touches raises "Index out of bounds.".
    static Touch GetTouch(int32_t index);
    static int32_t get_touchCount();
    static bool get_touchSupported();
    static int32_t get_imeCompositionMode();
    static void set_imeCompositionMode(int32_t mode);
    static KestromString* get_compositionString();
    static Vector2 get_compositionCursorPos();
    static void set_compositionCursorPos(Vector2 position);
};
} // namespace OrvixEngine
