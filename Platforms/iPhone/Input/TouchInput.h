#pragma once
// Touches as the platform reports them (any number of times a frame) folded into 128 fixed slots,
// and once per frame into the frame's touch array: stable slot indices, each phase change seen
// exactly once, movement and time since the last frame, positions in screen pixels.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Modules/HookCatalog.h"
#include "Runtime/Player/Input/TouchSource.h"

enum
{
    kMaxTouchSlots = 128
};

struct Vector2Plain
{
    float x;
    float y;
};

// What scripts receive for one touch: 68 bytes in this order, copied as one block.
struct ManagedTouch
{
    int32_t touchId;
    Vector2Plain position;
    Vector2Plain rawPosition;
    Vector2Plain positionDelta;
    float timeDelta;
    int32_t tapCount;
    int32_t phase;
    int32_t type;
    float pressure;
    float maximumPressure;
    float radius;
    float radiusVariance;
    float altitudeAngle;
    float azimuthAngle;
};
static_assert(sizeof(ManagedTouch) == 68, "scripts copy the touch record as one 68-byte block");

// One platform touch as the kit reports it. The object identifies the finger; the kit may reuse it.
struct PlatformTouch
{
    uintptr_t object = 0;
    uintptr_t view = 0;
    int32_t phase = kTouchBegan;
    int32_t type = kTouchDirect;
    int32_t tapCount = 1;
    // In the view's points, origin at the top left.
    Vector2Plain location{};
    Vector2Plain previousLocation{};
    Vector2Plain viewBounds{};
    double timestamp = 0.0;
    float force = 1.0f;
    float maximumForce = 1.0f;
    float majorRadius = 0.0f;
    float majorRadiusTolerance = 0.0f;
};

// The changed touches of one event and every touch the event knows of (objects only).
void RecordTouchEvents(const PlatformTouch* changed, size_t changedCount, const uintptr_t* allTouches, size_t allCount);
void UpdateTouchesForFrame();
void ResetTouches();
void ResetInput();
void CleanupInput();

int32_t GetTouchCount();
bool GetTouch(int32_t index, ManagedTouch& touch);
int32_t CountActiveTouches();
uint32_t GetTouchFrameNumber();

// Mode 0 ignores the view's touches; mode 1 measures them in the main view; other modes neither.
void SetViewTouchMode(uintptr_t view, int32_t mode);

// What touches need from the shell: screen pixels, the main view, version facts, the per-frame
// updates after the touches. Null entries are skipped.
struct TouchServices
{
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    uintptr_t mainView = 0;
    Vector2Plain mainViewBounds{};
    bool readsTouchType = true; // the system reports touch types
    bool readsRadius = true;    // the system reports touch radii
    bool forceTouchAvailable = false;
    bool multipleTouchEnabled = true; // the main view takes several touches at once
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Platforms/iPhone/Input/TouchServices.def"
#undef ENGINE_HOOK
};
TouchServices& GetTouchServices();
// The main view's multiple-touch switch and the pressure-sensitive touches, from the services.
bool IsMultiTouchEnabled();
bool IsPressureSupported();

// The frame touches as the touch-driven mouse reads them.
const TouchSource& GetPlatformTouchSource();

// Tests: tables, sets and services back to their start values.
void ResetTouchInputState();
