// The first finger read once a frame; its motion scaled from the touch's own time step to the frame's.
#include "Game/Scripts/Screens/TouchSwipeSource.h"

#include <algorithm>

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Cutting/PointerBehaviours.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using OrvixEngine::Input;

namespace
{
// Phases from the first to the second of these, both included, count as a finger on the screen.
const int32_t kPhaseBegan = 0;
const int32_t kPhaseStationary = 2;
// A finger that jumps (a dropped frame, a second finger taking over) moves the row no further.
const float kMaxSwipeDelta = 80.0f;
} // namespace

KestromClass* TouchSwipeSource::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<TouchSwipeSource>(GameImage(), "", "TouchSwipeSource", nullptr)
            .Field<&TouchSwipeSource::touching>("touching", kKestromFieldPrivate)
            .Field<&TouchSwipeSource::touch>("touch", kKestromFieldPrivate)
            .Method<&TouchSwipeSource::Update>("Update")
            .Method<&TouchSwipeSource::LateUpdate>("LateUpdate")
            .Method<&TouchSwipeSource::IsTouching>("IsTouching")
            .Method<&TouchSwipeSource::GetDelta>("GetDelta")
            .Implementing(ManagedClassOf<ISwipeSource>())
            .Done();
    return s_Class;
}

TouchSwipeSource* TouchSwipeSource::New()
{
    return static_cast<TouchSwipeSource*>(KestromAllocateObject(ManagedClass()));
}

// Takes the touch once, so that IsTouching and GetDelta answer from the same reading for the rest
// of the frame. A touch in a later phase is still stored but no longer counts as touching; with no
// touch at all the stored one is cleared.
void TouchSwipeSource::Update()
{
    touching = false;
    if (Input::get_touchCount() > 0)
    {
        touch = Input::GetTouch(0);
        touching = touch.get_phase() >= kPhaseBegan && touch.get_phase() <= kPhaseStationary;
    }
    else
    {
        touch = OrvixEngine::Touch{};
    }
}

// Turns the touch's motion into motion for this frame. Moving 10 pixels in 0.01 s gives 20 in a
// frame of 0.02 s; 50 pixels would give 100 and are cut to 80, with the sign kept.
float TouchSwipeSource::GetDelta()
{
    // A touch time step of 0 would divide by zero below, so it counts as no motion.
    if (!touching || touch.get_deltaTime() == 0.0f)
        return 0.0f;
    const float d = touch.get_deltaPosition().x * (OrvixEngine::Time::get_deltaTime() / touch.get_deltaTime());
    return std::clamp(d, -kMaxSwipeDelta, kMaxSwipeDelta);
}

namespace
{
const KestromImageRegistrar s_TouchSwipeSourceRegistrar([] { TouchSwipeSource::ManagedClass(); });
} // namespace
