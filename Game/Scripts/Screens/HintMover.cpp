/*
 * Moves an object in a straight line between two world positions, over and over. Begin records the
 * start time and both end points and then sets the active flag; until that happens Update does
 * nothing. Each frame Update works out the position afresh from the clock and those stored values.
 */
#include "Game/Scripts/Screens/HintMover.h"

#include <cmath>

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Flow/MainMenu.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;

KestromClass* HintMover::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<HintMover>(GameImage(), "", "HintMover", ManagedClassOf<MonoBehaviour>())
            .Field<&HintMover::menu>("menu")
            .Field<&HintMover::active>("active", kKestromFieldPrivate)
            .Field<&HintMover::startTime>("startTime", kKestromFieldPrivate)
            .Field<&HintMover::from>("from", kKestromFieldPrivate)
            .Field<&HintMover::to>("to", kKestromFieldPrivate)
            .Method<&HintMover::Begin>("Begin")
            .Method<&HintMover::Update>("Update")
            .Done();
    return s_Class;
}

void HintMover::Begin()
{
    get_gameObject()->SetActive(true);
    startTime = Time::get_time();
    // Both ends are sampled once, so a logo that moves later isn't followed.
    from = get_transform()->get_position();
    RectTransform* logoRect = NotNull(NotNull(menu)->GetLogoRect());
    const Rect r = logoRect->get_rect();
    // The middle is found in the logo's local space, then turned into a world point to match from.
    // With an x minimum of -100 and a width of 200, the local x is 0.
    to = logoRect->TransformPoint(Vector3{r.m_XMin + r.m_Width / 2.0f, r.m_YMin + r.m_Height / 2.0f, 0.0f});
    // Set last, so a missing menu or logo raises before a first Begin can start the movement.
    active = true;
}

void HintMover::Update()
{
    if (!active)
        return;
    // At 7.5 seconds after the start the remainder is 1.5, so c is 0.5, halfway; at 9 seconds it
    // is back at 0.
    float c = std::fmod(Time::get_time() - startTime, kPassTime) / kPassTime;
    c = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
    // Computed from the fixed end points rather than from the last position, so no error builds up
    // over the passes.
    get_transform()->set_position(
        Vector3{from.x + (to.x - from.x) * c, from.y + (to.y - from.y) * c, from.z + (to.z - from.z) * c});
}

namespace
{
const KestromImageRegistrar s_HintMoverRegistrar([] { HintMover::ManagedClass(); });
} // namespace
