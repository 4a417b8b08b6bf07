// Fixed tables and linear scans up to the used count: no allocation per touch or per frame.
#include "Platforms/iPhone/Input/TouchInput.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"

namespace
{
struct TouchSlot
{
    ManagedTouch record;
    uintptr_t object;
    uint32_t frame;
    double timestamp;
    int32_t deferredPhase;
};

struct ViewSet
{
    uintptr_t views[16];
    size_t count = 0;

    bool Contains(uintptr_t view) const { return std::find(views, views + count, view) != views + count; }
    void Remove(uintptr_t view)
    {
        uintptr_t* end = std::remove(views, views + count, view);
        count = static_cast<size_t>(end - views);
    }
    bool Add(uintptr_t view)
    {
        if (count == sizeof(views) / sizeof(views[0]))
            return false;
        views[count++] = view;
        return true;
    }
};

struct TouchTables
{
    TouchSlot slots[kMaxTouchSlots];
    int32_t usedCount = 0;
    uint32_t frame = 1;
    ManagedTouch frameTouches[kMaxTouchSlots];
    int32_t frameTouchCount = 0;
    ViewSet ignoredViews;
    ViewSet remeasuredViews;

    TouchTables();
};

TouchTables s_Tables;
TouchServices s_Services;

#define ENGINE_HOOK_TABLE TouchServices
#define ENGINE_HOOK_TABLE_OBJECT s_Services
#define ENGINE_HOOK_TABLE_LIST "Platforms/iPhone/Input/TouchServices.def"
#include "Runtime/Core/Modules/HookTableDefinition.inc"

void ClearSlots(TouchTables& t)
{
    t.usedCount = 0;
    t.frameTouchCount = 0;
    for (int32_t i = 0; i < kMaxTouchSlots; ++i)
    {
        TouchSlot& slot = t.slots[i];
        memset(&slot, 0, sizeof(slot));
        slot.record.touchId = i;
        slot.record.phase = kTouchCanceled;
        slot.record.pressure = 1.0f;
        slot.record.maximumPressure = 1.0f;
    }
}

TouchTables::TouchTables()
{
    ClearSlots(*this);
}

bool IsEnd(int32_t phase)
{
    return phase == kTouchEnded || phase == kTouchCanceled;
}

bool IsOpen(const TouchSlot& slot, uint32_t frame)
{
    return !IsEnd(slot.deferredPhase) && !(slot.frame == frame && IsEnd(slot.record.phase));
}

int32_t FindSlot(uintptr_t object, uint32_t frame)
{
    for (int32_t i = 0; i < s_Tables.usedCount; ++i)
        if (s_Tables.slots[i].object == object && IsOpen(s_Tables.slots[i], frame))
            return i;
    return -1;
}

int32_t TakeFreeSlot(uintptr_t object)
{
    for (int32_t i = 0; i < kMaxTouchSlots; ++i)
    {
        TouchSlot& slot = s_Tables.slots[i];
        if (slot.object != 0)
            continue;
        slot.object = object;
        s_Tables.usedCount = std::max(s_Tables.usedCount, i + 1);
        return i;
    }
    return -1;
}

Vector2Plain ToScreen(const Vector2Plain& point, const Vector2Plain& bounds)
{
    const float w = static_cast<float>(s_Services.screenWidth);
    const float h = static_cast<float>(s_Services.screenHeight);
    if (bounds.x <= 0.0f || bounds.y <= 0.0f)
        return Vector2Plain{0.0f, 0.0f};
    return Vector2Plain{w * point.x / bounds.x, h * (1.0f - point.y / bounds.y)};
}

void BeginFrameOfSlot(TouchSlot& slot, int32_t phase)
{
    ManagedTouch& r = slot.record;
    r.positionDelta = Vector2Plain{0.0f, 0.0f};
    r.timeDelta = 0.0f;
    r.tapCount = 0;
    r.phase = phase;
    slot.deferredPhase = 0;
    r.pressure = 1.0f;
    r.maximumPressure = 1.0f;
    r.altitudeAngle = 0.0f;
    r.azimuthAngle = 0.0f;
}

void RecordOne(const PlatformTouch& touch)
{
    if (s_Tables.ignoredViews.Contains(touch.view))
        return;
    const uint32_t frame = s_Tables.frame;
    int32_t index = FindSlot(touch.object, frame);
    if (index < 0)
        index = TakeFreeSlot(touch.object);
    if (index < 0)
    {
        ErrorString("Out of free touches!");
        return;
    }
    TouchSlot& slot = s_Tables.slots[index];
    ManagedTouch& r = slot.record;
    const int32_t phase = touch.phase;
    if (phase == kTouchBegan)
    {
        slot.timestamp = touch.timestamp;
        BeginFrameOfSlot(slot, phase);
    }
    else if (slot.frame != frame)
        BeginFrameOfSlot(slot, phase);
    else if (IsEnd(phase))
    {
        if (r.phase == kTouchBegan)
            slot.deferredPhase = phase;
        else
            r.phase = phase;
    }
    else if (phase == kTouchMoved && r.phase == kTouchStationary)
        r.phase = kTouchMoved;

    const bool remeasured = s_Tables.remeasuredViews.Contains(touch.view);
    // A re-measured view's touch keeps its own points; the main view's bounds give them their scale.
    const Vector2Plain bounds = remeasured ? s_Services.mainViewBounds : touch.viewBounds;
    if (s_Services.readsTouchType)
        r.type = touch.type;
    const Vector2Plain position = ToScreen(touch.location, bounds);
    const Vector2Plain previous = ToScreen(touch.previousLocation, bounds);
    r.position = position;
    r.rawPosition = touch.location;
    r.positionDelta.x += position.x - previous.x;
    r.positionDelta.y += position.y - previous.y;
    if (s_Services.readsRadius)
    {
        r.radius = touch.majorRadius;
        r.radiusVariance = touch.majorRadiusTolerance;
    }
    r.tapCount = touch.tapCount;
    r.timeDelta += static_cast<float>(std::max(0.0, touch.timestamp - slot.timestamp));
    slot.timestamp = touch.timestamp;
    slot.frame = frame;
    if (r.type == kTouchStylus || s_Services.forceTouchAvailable)
    {
        r.pressure = touch.force;
        r.maximumPressure = touch.maximumForce;
    }
    r.timeDelta = std::max(0.0f, r.timeDelta);
    slot.timestamp = std::max(0.0, slot.timestamp);
}

class PlatformTouchSource : public TouchSource
{
public:
    int32_t GetFrameTouchCount() const override { return s_Tables.frameTouchCount; }
    bool GetFrameTouch(int32_t index, FrameTouch& touch) const override
    {
        ManagedTouch record;
        if (!GetTouch(index, record))
            return false;
        touch.position = Vector2f(record.position.x, record.position.y);
        touch.phase = record.phase;
        touch.type = record.type;
        touch.tapCount = record.tapCount;
        return true;
    }
    float GetScreenHeight() const override { return static_cast<float>(s_Services.screenHeight); }
};
} // namespace

bool IsMultiTouchEnabled()
{
    return s_Services.multipleTouchEnabled;
}

bool IsPressureSupported()
{
    return s_Services.forceTouchAvailable;
}

TouchServices& GetTouchServices()
{
    return s_Services;
}

void RecordTouchEvents(const PlatformTouch* changed, size_t changedCount, const uintptr_t* allTouches, size_t allCount)
{
    for (size_t i = 0; i < changedCount; ++i)
        RecordOne(changed[i]);
    // A touch the platform stopped reporting without an end event.
    for (int32_t i = 0; i < s_Tables.usedCount; ++i)
    {
        TouchSlot& slot = s_Tables.slots[i];
        if (slot.object == 0 || IsEnd(slot.record.phase) || IsEnd(slot.deferredPhase))
            continue;
        if (std::find(allTouches, allTouches + allCount, slot.object) == allTouches + allCount)
            slot.record.phase = kTouchCanceled;
    }
}

void UpdateTouchesForFrame()
{
    TouchTables& t = s_Tables;
    const uint32_t frame = t.frame;
    if (t.usedCount == 0)
    {
        t.frameTouchCount = 0;
        ++t.frame;
    }
    else
    {
        for (int32_t i = 0; i < t.usedCount; ++i)
        {
            TouchSlot& slot = t.slots[i];
            if (slot.object == 0 || slot.frame >= frame || IsEnd(slot.record.phase))
                continue;
            if (IsEnd(slot.deferredPhase))
            {
                slot.record.phase = slot.deferredPhase;
                slot.deferredPhase = 0;
            }
            else
            {
                slot.record.phase = kTouchStationary;
            }
            slot.record.positionDelta = Vector2Plain{0.0f, 0.0f};
            slot.frame = frame;
        }
        t.frameTouchCount = 0;
        for (int32_t i = 0; i < t.usedCount; ++i)
            if (t.slots[i].object != 0)
                t.frameTouches[t.frameTouchCount++] = t.slots[i].record;
        ++t.frame;
        for (int32_t i = 0; i < t.usedCount; ++i)
            if (IsEnd(t.slots[i].record.phase))
                t.slots[i].object = 0;
    }
    while (t.usedCount > 0 && t.slots[t.usedCount - 1].object == 0)
        --t.usedCount;
    if (s_Services.afterTouchUpdate != nullptr)
        s_Services.afterTouchUpdate();
}

void ResetTouches()
{
    ClearSlots(s_Tables);
}

void ResetInput()
{
    s_Tables.frame = 1;
    ResetTouches();
    if (s_Services.clearAccelerationQueue != nullptr)
        s_Services.clearAccelerationQueue();
}

void CleanupInput()
{
    ResetTouches();
    if (s_Services.clearAccelerationQueue != nullptr)
        s_Services.clearAccelerationQueue();
}

int32_t GetTouchCount()
{
    return s_Tables.frameTouchCount;
}

bool GetTouch(int32_t index, ManagedTouch& touch)
{
    if (index < 0 || index >= s_Tables.frameTouchCount)
        return false;
    touch = s_Tables.frameTouches[index];
    return true;
}

int32_t CountActiveTouches()
{
    int32_t count = 0;
    for (int32_t i = 0; i < s_Tables.frameTouchCount; ++i)
    {
        const ManagedTouch& touch = s_Tables.frameTouches[i];
        if (!IsEnd(touch.phase) && touch.type != kTouchIndirect)
            ++count;
    }
    return count;
}

uint32_t GetTouchFrameNumber()
{
    return s_Tables.frame;
}

void SetViewTouchMode(uintptr_t view, int32_t mode)
{
    s_Tables.ignoredViews.Remove(view);
    s_Tables.remeasuredViews.Remove(view);
    bool added = true;
    if (mode == 0)
        added = s_Tables.ignoredViews.Add(view);
    else if (mode == 1)
        added = s_Tables.remeasuredViews.Add(view);
    if (!added)
        WarningString("Too many views with a touch mode; this view keeps the default handling.");
}

const TouchSource& GetPlatformTouchSource()
{
    static const PlatformTouchSource source;
    return source;
}

void ResetTouchInputState()
{
    s_Tables.ignoredViews.count = 0;
    s_Tables.remeasuredViews.count = 0;
    s_Services = TouchServices();
    ResetInput();
}
