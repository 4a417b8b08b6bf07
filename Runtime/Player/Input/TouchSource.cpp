// The installed touch source and the empty one before it.
#include "Runtime/Player/Input/TouchSource.h"

namespace
{
class NoTouchSource : public TouchSource
{
public:
    int32_t GetFrameTouchCount() const override { return 0; }
    bool GetFrameTouch(int32_t, FrameTouch&) const override { return false; }
    float GetScreenHeight() const override { return 0.0f; }
};

const NoTouchSource s_NoTouchSource;
const TouchSource* s_TouchSource = nullptr;
} // namespace

const TouchSource& GetTouchSource()
{
    return s_TouchSource != nullptr ? *s_TouchSource : s_NoTouchSource;
}

const TouchSource* SetTouchSource(const TouchSource* source)
{
    const TouchSource* previous = s_TouchSource;
    s_TouchSource = source;
    return previous;
}

int32_t GetPressingTouchCount()
{
    const TouchSource& source = GetTouchSource();
    int32_t count = 0;
    FrameTouch touch;
    for (int32_t i = 0; i < source.GetFrameTouchCount(); ++i)
        if (source.GetFrameTouch(i, touch) && touch.phase != kTouchEnded && touch.phase != kTouchCanceled &&
            touch.type != kTouchIndirect)
            ++count;
    return count;
}
