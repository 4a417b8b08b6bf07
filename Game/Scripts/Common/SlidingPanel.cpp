// The sliding panel's stops.
#include "Game/Scripts/Common/SlidingPanel.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace
{
// The axis whose size ScaleChildren sets; it goes with the width read there.
const int32_t kHorizontal = 0;
}

KestromClass* SlidingPanel::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<SlidingPanel>(GameImage(), "", "SlidingPanel",
                                                                        ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&SlidingPanel::panel>("panel")
                                       .Field<&SlidingPanel::unusedA>("unusedA")
                                       .Field<&SlidingPanel::children>("children")
                                       .Field<&SlidingPanel::unusedB>("unusedB")
                                       .Field<&SlidingPanel::state>("state")
                                       .Field<&SlidingPanel::stepRight>("stepRight")
                                       .Field<&SlidingPanel::stepLeft>("stepLeft")
                                       .Method<&SlidingPanel::Construct>(".ctor")
                                       .Method<&SlidingPanel::Start>("Start")
                                       .Method<&SlidingPanel::Left>("Left")
                                       .Method<&SlidingPanel::Right>("Right")
                                       .Done();
    return s_Class;
}

// The panel's width is read once, here, so a later resize does not change the step. A width of 400
// gives a stepLeft of -800; the sign is part of the step, while stepRight is positive.
void SlidingPanel::Start()
{
    stepRight = 90.0f;
    stepLeft = -2.0f * NotNull(panel)->get_rect().GetWidth();
}

void SlidingPanel::MoveBy(float dx)
{
    OrvixEngine::Vector2 at = NotNull(panel)->get_anchoredPosition();
    at.x += dx;
    panel->set_anchoredPosition(at);
}

// The factor applies to each child's current width, not to a stored original. Only the state
// checks in Left and Right keep it from building up: two widenings in a row would give nine times
// the width.
void SlidingPanel::ScaleChildren(float factor)
{
    for (int32_t i = 0; i < NotNull(children)->Count(); ++i)
    {
        OrvixEngine::RectTransform* child = (*children)[i];
        child->SetAxisSizeKeepingAnchors(kHorizontal, child->get_rect().GetWidth() * factor);
    }
}

// State 0 is the left stop, 1 the middle and 2 the right; in state 0 nothing happens. With a panel
// 400 wide and a child 100 wide, Left from the middle moves x by -800 and makes the child 300.
void SlidingPanel::Left()
{
    if (state == 1)
    {
        MoveBy(stepLeft);
        ScaleChildren(3.0f);
        state = 0;
    }
    else if (state == 2)
    {
        MoveBy(-stepRight);
        state = 1;
    }
}

void SlidingPanel::Right()
{
    if (state == 1)
    {
        MoveBy(stepRight);
        state = 2;
    }
    else if (state == 0)
    {
        // Negating the stored step and using the reciprocal factor brings back the middle layout:
        // x moves by +800 and a child of 300 returns to 100.
        MoveBy(-stepLeft);
        ScaleChildren(1.0f / 3.0f);
        state = 1;
    }
}

namespace
{
const KestromImageRegistrar s_SlidingPanelRegistrar([] { SlidingPanel::ManagedClass(); });
} // namespace
