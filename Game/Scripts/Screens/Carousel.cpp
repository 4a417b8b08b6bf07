// The carousel's layout, drag and snap, and the items' click into view.
#include "Game/Scripts/Screens/Carousel.h"

#include <algorithm>
#include <cmath>

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Cutting/PointerBehaviours.h"
#include "Game/Scripts/Geometry/VectorUtil.h"
#include "Game/Scripts/Screens/TouchSwipeSource.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using OrvixEngine::Vector3;

namespace
{
// A finger must move the row this far in one frame before a drag starts, so taps stay taps.
const float kDragStartDelta = 10.0f;
// Smaller deltas during a drag count as a finger held still.
const float kNoMotion = 0.001f;
// A snap at speed 1 takes a quarter of a second.
const float kSnapRate = 4.0f;
// Ten times the normal speed: a snap then takes 1 / (4 * 10) = 0.025 seconds.
const float kRecenterSpeed = 10.0f;
// Share of the way back to the old slot beyond which a released swipe keeps the old selection:
// moving the row a fifth of a spacing already selects the neighbour.
const float kKeepShare = 0.8f;

Vector3 CarouselPlus(Vector3 a, Vector3 b)
{
    return Vector3::OperatorAdd(a, b);
}
Vector3 CarouselTimes(Vector3 a, float f)
{
    return Vector3::OperatorMultiply(a, f);
}
} // namespace

KestromClass* CarouselItem::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<CarouselItem>(GameImage(), "", "CarouselItem",
                                                                        ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&CarouselItem::index>("index", kKestromFieldPrivate)
                                       .Field<&CarouselItem::owner>("owner", kKestromFieldPrivate)
                                       .Method<&CarouselItem::OnMoveStarted>("OnMoveStarted", kKestromMethodVirtual)
                                       .Method<&CarouselItem::OnMoveEnded>("OnMoveEnded", kKestromMethodVirtual)
                                       .Method<&CarouselItem::Bind>("Bind")
                                       .Method<&CarouselItem::OnClick>("OnClick")
                                       .Done();
    return s_Class;
}

// Must run before a click can arrive, as OnClick follows owner without a test. The slot is the
// item's position in the carousel's list.
void CarouselItem::Bind(Carousel* carousel, int32_t slot)
{
    owner = carousel;
    index = slot;
}

void CarouselItem::MoveStarted()
{
    // Goes through virtual dispatch, so that an override in a derived managed class runs instead
    // of the base method.
    ManagedVirtualOf<&CarouselItem::OnMoveStarted>(this);
}

void CarouselItem::MoveEnded()
{
    ManagedVirtualOf<&CarouselItem::OnMoveEnded>(this);
}

// Scrolls just far enough to bring the item into view. With selected 2 and three visible, items 2
// to 4 show: a click on 5 moves to 3, making 5 the last visible item, a click on 1 moves to 1, and
// a click on a visible item does nothing here.
void CarouselItem::OnClick()
{
    const int32_t first = owner->selected;
    const int32_t lastOffset = owner->visibleCount - 1;
    if (index > first + lastOffset)
        owner->MoveTo(index - lastOffset, false, 1.0f);
    else if (index < first)
        owner->MoveTo(index, false, 1.0f);
}

// Items and carousel refer to each other, and CarouselItem is registered first with an owner field
// of this type, so the class has to be nameable before its own fields are defined.
KestromClass* Carousel::DeclaredClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<Carousel>::Declare(
        GameImage(), "", "Carousel", ManagedClassOf<OrvixEngine::MonoBehaviour>());
    return s_Class;
}

KestromClass* Carousel::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<Carousel>(DeclaredClass())
                                       .Field<&Carousel::items>("items")
                                       .Field<&Carousel::selected>("selected")
                                       .Field<&Carousel::centre>("centre")
                                       .Field<&Carousel::visibleCount>("visibleCount")
                                       .Field<&Carousel::normalScale>("normalScale")
                                       .Field<&Carousel::selectedScale>("selectedScale")
                                       .Field<&Carousel::scaleFalloff>("scaleFalloff")
                                       .Field<&Carousel::dragFactor>("dragFactor")
                                       .Field<&Carousel::scaleSpeed>("scaleSpeed")
                                       .Field<&Carousel::swipe>("swipe", kKestromFieldPrivate)
                                       .Field<&Carousel::spacing>("spacing", kKestromFieldPrivate)
                                       .Field<&Carousel::speed>("speed", kKestromFieldPrivate)
                                       .Field<&Carousel::state>("state", kKestromFieldPrivate)
                                       .Field<&Carousel::keepSelection>("keepSelection", kKestromFieldPrivate)
                                       .Field<&Carousel::restPositions>("restPositions", kKestromFieldPrivate)
                                       .Field<&Carousel::progress>("progress", kKestromFieldPrivate)
                                       .Field<&Carousel::previousIndex>("previousIndex", kKestromFieldPrivate)
                                       .Method<&Carousel::Construct>(".ctor")
                                       .Method<&Carousel::Start>("Start")
                                       .Method<&Carousel::Update>("Update")
                                       .Method<&Carousel::SelectIndex>("SelectIndex")
                                       .Method<&Carousel::MoveTo>("MoveTo")
                                       .Method<&Carousel::Recenter>("Recenter")
                                       .Method<&Carousel::get_Selected>("get_Selected")
                                       .Done();
    return s_Class;
}

void Carousel::Construct()
{
    items = ManagedList<CarouselItem>::New();
    visibleCount = 1;
    normalScale = Vector3::GetOne();
    selectedScale = Vector3::GetOne();
    scaleFalloff = 20000.0f;
    dragFactor = 1.0f;
    scaleSpeed = 10.0f;
    speed = 1.0f;
    restPositions = ManagedValueList<Vector3>::New(0);
    progress = ManagedValueList<float>::New(0);
    // Stands for no drag in progress; OnIdle puts in the real index when one starts.
    previousIndex = -1;
}

void Carousel::Start()
{
    swipe = TouchSwipeSource::New();
    // The length of restPositions doubles as the number of items already bound, so a repeated
    // Start binds just the items added since. SyncLists has to follow the loop, because it raises
    // that length to the full count.
    for (int32_t i = restPositions->get_Count(); i < Count(); ++i)
        (*items)[i]->Bind(this, i);
    SyncLists();
    SelectIndex(selected);
}

// Runs one state per frame, between the swipe source's two updates, so the handlers see this
// frame's touch. Two changes run on within the frame: the start of a drag applies its first
// movement at once, and a release begins the snap at once.
void Carousel::Update()
{
    ManagedVirtualOf<&ISwipeSource::Update>(swipe);
    switch (state)
    {
    case kIdle:
        OnIdle();
        break;
    case kDragging:
        OnDragging();
        break;
    case kBeginSnap:
        BeginSnap();
        break;
    case kSnapping:
        SnapStep();
        break;
    case kArrived:
        OnArrived();
        break;
    default:
        break;
    }
    ManagedVirtualOf<&ISwipeSource::LateUpdate>(swipe);
}

Vector3 Carousel::PositionOf(int32_t i)
{
    return (*items)[i]->get_transform()->get_localPosition();
}

// The selected item sits at centre and the others follow at multiples of spacing: with a spacing
// of 100 and selected 2, item 4 stands 200 further along. When several items are visible, selected
// is the first of them.
Vector3 Carousel::SlotOf(int32_t i)
{
    return CarouselPlus(centre, CarouselTimes(spacing, float(i - selected)));
}

// Jumps to a layout without animation, putting the wanted item in the middle of the visible ones
// where the ends allow.
void Carousel::SelectIndex(int32_t index)
{
    const int32_t count = Count();
    if (count == 0)
    {
        // With no items there is nothing to clamp against, so the wish is kept as it is; Start
        // passes selected back in.
        selected = index;
        return;
    }
    // Of 10 items with 3 visible, index 5 gives 5 - 1 = 4 and shows 4 to 6, while index 9 gives 8
    // and is clamped to 7. A half is cut off: with 4 visible, index 5 gives 3.5 and so 3. The
    // inner max keeps the upper limit from falling below the lower one, which std::clamp does not
    // allow.
    const float first = float(index) - float(visibleCount - 1) * 0.5f;
    selected = int32_t(std::clamp(first, 0.0f, float(std::max(count - visibleCount, 0))));
    // One item has no neighbour to measure from: it stands alone in the centre slot.
    spacing = count > 1 ? Vector3::OperatorSubtract(PositionOf(1), PositionOf(0)) : Vector3::GetZero();
    // A row of one has nothing to swipe to, so its updates are switched off.
    set_enabled(count > 1);
    for (int32_t i = 0; i < count; ++i)
    {
        OrvixEngine::Transform* t = (*items)[i]->get_transform();
        t->set_localPosition(SlotOf(i));
        t->set_localScale(i == selected ? selectedScale : normalScale);
    }
}

void Carousel::TellMoveStarted()
{
    for (int32_t i = 0; i < Count(); ++i)
        (*items)[i]->MoveStarted();
}

// Records the goal and leaves the motion to the next Update. keepSelection makes BeginSnap go to
// this index rather than to the nearest item. The index may be too high, since BeginSnap caps it.
// Silent suppresses the start notice alone: the items still hear of the end.
void Carousel::MoveTo(int32_t index, bool silent, float moveSpeed)
{
    selected = index;
    speed = moveSpeed;
    if (!silent)
        TellMoveStarted();
    state = kBeginSnap;
    keepSelection = true;
}

// Brings the row quickly back to the current selection, without telling the items that a move has
// started.
void Carousel::Recenter()
{
    speed = kRecenterSpeed;
    state = kBeginSnap;
    keepSelection = true;
}

void Carousel::OnIdle()
{
    if (!ManagedVirtualOf<&ISwipeSource::IsTouching>(swipe) ||
        std::fabs(ManagedVirtualOf<&ISwipeSource::GetDelta>(swipe)) <= kDragStartDelta)
        return;
    // Remembered because NearestIndex judges the swipe from the item that was selected when it
    // began. Clearing keepSelection is what lets the release choose a new one.
    previousIndex = selected;
    state = kDragging;
    keepSelection = false;
    TellMoveStarted();
    OnDragging();
}

void Carousel::OnDragging()
{
    if (ManagedVirtualOf<&ISwipeSource::IsTouching>(swipe))
    {
        DragStep();
        return;
    }
    state = kBeginSnap;
    BeginSnap();
}

void Carousel::DragStep()
{
    const float d = ManagedVirtualOf<&ISwipeSource::GetDelta>(swipe);
    // The count is tested here because the limits below read the first and last items.
    if (std::fabs(d) <= kNoMotion || Count() == 0)
        return;
    // The row may be pulled at most half a spacing past either end; the snap brings it back.
    const Vector3 half = CarouselTimes(spacing, 0.5f);
    // With centre at 0, a spacing of 100 and three visible, the first item must be left of 50 and
    // the last right of 200 - 50 = 150 for the row to move.
    const float firstLimit = CarouselPlus(centre, half).x;
    const float lastLimit =
        Vector3::OperatorSubtract(CarouselPlus(centre, CarouselTimes(spacing, float(visibleCount - 1))), half).x;
    if (PositionOf(0).x < firstLimit && PositionOf(Count() - 1).x > lastLimit)
        MoveItems(d);
}

void Carousel::MoveItems(float d)
{
    for (int32_t i = 0; i < Count(); ++i)
    {
        OrvixEngine::Transform* t = (*items)[i]->get_transform();
        // The delta is turned by the item's own rotation, so a tilted item slides along its own x
        // axis. It is also multiplied by speed, which OnArrived sets back to 1 so that a fast move
        // does not make later drags faster.
        const Vector3 along = OrvixEngine::Quaternion::OperatorMultiplyVector(
            t->get_localRotation(), Vector3{speed * dragFactor * d, 0.0f, 0.0f});
        const Vector3 p = CarouselPlus(t->get_localPosition(), along);
        t->set_localPosition(p);
        // A squared distance, to be compared with scaleFalloff as it stands: the default 20000
        // reaches about 141 units from centre. At 100 units s is 10000, so the scale is halfway
        // between normal and selected.
        const float s = Vector3::SqrMagnitudeOf(Vector3::OperatorSubtract(centre, p));
        if (s > scaleFalloff)
            t->set_localScale(normalScale);
        else
            t->set_localScale(
                CarouselPlus(normalScale, CarouselTimes(Vector3::OperatorSubtract(selectedScale, normalScale),
                                                        (scaleFalloff - s) / scaleFalloff)));
    }
}

// Freezes the present positions as the starting points of the snap. SyncLists comes first because
// the loop writes straight into the lists' arrays, which must already hold a place for each item.
void Carousel::BeginSnap()
{
    SyncLists();
    for (int32_t i = 0; i < Count(); ++i)
    {
        restPositions->_items->Elements()[i] = PositionOf(i);
        progress->_items->Elements()[i] = 0.0f;
    }
    state = kSnapping;
    if (!keepSelection)
        selected = NearestIndex();
    // Keeps the visible window from running past the end: with 10 items and 3 visible, a selection
    // of 9 becomes 7.
    selected = std::min(selected, Count() - visibleCount);
    SnapStep();
}

// Relies on previousIndex being set: BeginSnap comes here when keepSelection is false, and the
// drag that clears it sets previousIndex too. The item nearest to centre wins. If that is still
// the old one, a shorter swipe may yet select its neighbour.
int32_t Carousel::NearestIndex()
{
    const Vector3 p = PositionOf(previousIndex);
    const bool movedLeft = p.x < centre.x;
    // An end item pulled outward stays selected.
    if ((movedLeft && previousIndex == Count() - 1) || (!movedLeft && previousIndex == 0))
        return previousIndex;
    int32_t nearest = 0;
    float best = Vector3::Distance(PositionOf(0), centre);
    for (int32_t i = 1; i < Count(); ++i)
    {
        const float d = Vector3::Distance(PositionOf(i), centre);
        if (d < best)
            best = d, nearest = i;
    }
    if (nearest != previousIndex)
        return nearest;
    return NeighbourIfMoved(p, movedLeft);
}

// Compares how far the neighbour and the old item are from centre. With a spacing of 100, a pull
// of 25 leaves them 75 and 25 away, a share of 0.75, and the neighbour is taken; a pull of 15
// gives 0.85 and the old item stays. The caller has already dealt with an end item pulled outward,
// so m is a valid index.
int32_t Carousel::NeighbourIfMoved(Vector3 previous, bool movedLeft)
{
    const int32_t m = movedLeft ? previousIndex + 1 : previousIndex - 1;
    const float a = std::fabs(centre.x - PositionOf(m).x);
    const float b = std::fabs(centre.x - previous.x);
    return a / (b + a) > kKeepShare ? previousIndex : m;
}

void Carousel::SnapStep()
{
    const float dt = OrvixEngine::Time::get_deltaTime();
    bool allArrived = true;
    for (int32_t i = 0; i < Count(); ++i)
    {
        OrvixEngine::Transform* t = (*items)[i]->get_transform();
        const Vector3 target = SlotOf(i);
        // A reference, so the sum is kept in the list for the next frame. At speed 1 and 60 frames
        // a second, done reaches 0.25 after 15 frames and the item is at its target.
        float& done = progress->_items->Elements()[i];
        done += dt * speed;
        // Interpolates from the frozen start, not from the current position, which makes the
        // duration the same for any distance. The min holds a late frame at the target.
        const Vector3 p =
            Vector3::LerpClamped(restPositions->_items->Elements()[i], target, std::min(done * kSnapRate, 1.0f));
        t->set_localPosition(p);
        // One item still on its way keeps the whole row snapping. An empty row counts as arrived
        // at once.
        allArrived = allArrived && VectorUtil::NearlyEqual(p, target);
        // Scale closes a share of the remaining gap each frame, one sixth at 60 frames a second
        // with the default scaleSpeed, whatever the snap's speed. Arrival is judged by position
        // alone.
        t->set_localScale(
            Vector3::LerpClamped(t->get_localScale(), i == selected ? selectedScale : normalScale, scaleSpeed * dt));
    }
    if (allArrived)
        state = kArrived;
}

void Carousel::OnArrived()
{
    for (int32_t i = 0; i < Count(); ++i)
        (*items)[i]->MoveEnded();
    // Follows the notices, so a state or speed set from within an OnMoveEnded override is replaced
    // here.
    speed = 1.0f;
    state = kIdle;
    previousIndex = -1;
}

// Grows both lists to the item count and does not shrink them; surplus entries do no harm, as the
// loops run to Count(). The added values are placeholders that BeginSnap overwrites before
// SnapStep reads them.
void Carousel::SyncLists()
{
    while (restPositions->get_Count() < Count())
        restPositions->Add(Vector3::GetZero());
    while (progress->get_Count() < Count())
        progress->Add(0.0f);
}

namespace
{
const KestromImageRegistrar s_CarouselRegistrar(
    []
    {
        CarouselItem::ManagedClass();
        Carousel::ManagedClass();
    });
} // namespace
