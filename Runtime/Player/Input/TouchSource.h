#pragma once
// What the touch-driven mouse needs from the platform layer: the frame's
// touches and the screen height. The platform layer installs them; until then
// there are no touches and the screen height is 0.
#include <cstdint>

#include "Runtime/Core/Math/Vector2.h"

enum TouchPhase : int32_t
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCanceled = 4,
};

enum TouchType : int32_t
{
    kTouchDirect = 0,
    kTouchIndirect = 1,
    kTouchStylus = 2,
};

struct FrameTouch
{
    Vector2f position;
    int32_t phase = kTouchBegan;
    int32_t type = kTouchDirect;
    int32_t tapCount = 0;
};

class TouchSource
{
public:
    virtual ~TouchSource() {}
    virtual int32_t GetFrameTouchCount() const = 0;
    // False for an index outside the frame's touches.
    virtual bool GetFrameTouch(int32_t index, FrameTouch& touch) const = 0;
    // Pixels of the screen the events are measured on.
    virtual float GetScreenHeight() const = 0;
};

// Never null: a source without touches stands in until one is installed.
const TouchSource& GetTouchSource();
// Null restores the empty source. Returns the previous one (null for the empty one).
const TouchSource* SetTouchSource(const TouchSource* source);

// The frame's touches that press: neither ended nor cancelled, and not indirect.
int32_t GetPressingTouchCount();
