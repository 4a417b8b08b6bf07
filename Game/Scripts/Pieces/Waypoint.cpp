// Waypoints link to the next index at start-up; area checks look for blocking pieces ahead.
#include "Game/Scripts/Pieces/Waypoint.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Pieces/FractionPiece.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Sprite.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Physics2D.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using OrvixEngine::Collider2D;
using OrvixEngine::Vector2;

namespace
{
// Every layer but the ignore-raycast one.
const int32_t kAllButIgnoreRaycast = -5;

// Markers are placed by hand in the level and hidden when it runs.
void HideMarker(OrvixEngine::Component* owner)
{
    // The sprite turns fully transparent while its object stays active, so the collider and
    // scripts on it keep working.
    NotNull(owner->get_gameObject()->GetComponent<OrvixEngine::SpriteRenderer>())
        ->set_color(OrvixEngine::Color{0.0f, 0.0f, 0.0f, 0.0f});
}
} // namespace

KestromClass* AreaCheck::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<AreaCheck>(GameImage(), "", "AreaCheck", ManagedClassOf<OrvixEngine::MonoBehaviour>())
            .Field<&AreaCheck::bounds>("bounds", kKestromFieldPrivate)
            .Field<&AreaCheck::minCorner>("minCorner", kKestromFieldPrivate)
            .Field<&AreaCheck::maxCorner>("maxCorner", kKestromFieldPrivate)
            .Method<&AreaCheck::Start>("Start")
            .Method<&AreaCheck::IsClear>("IsClear")
            .Done();
    return s_Class;
}

// Takes the area's rectangle once from its collider: a centre of (3, 1) with extents (2, 0.5)
// gives the corners (1, 0.5) and (5, 1.5). IsClear queries these stored corners, so it relies on
// Start having run and on the area staying where it is.
void AreaCheck::Start()
{
    HideMarker(this);
    bounds = NotNull(get_gameObject()->GetComponent<Collider2D>())->get_bounds();
    minCorner = {bounds.m_Center.x - bounds.m_Extents.x, bounds.m_Center.y - bounds.m_Extents.y};
    maxCorner = {bounds.m_Center.x + bounds.m_Extents.x, bounds.m_Center.y + bounds.m_Extents.y};
}

bool AreaCheck::IsClear(OrvixEngine::Transform* mover)
{
    Collider2D* own = get_gameObject()->GetComponent<Collider2D>();
    ManagedArray<Collider2D*>* overlapping =
        OrvixEngine::Physics2D::OverlapAreaAll(minCorner, maxCorner, kAllButIgnoreRaycast);
    // Ahead means a greater x: with the mover at 4, a piece at 3.9 or exactly 4 does not block,
    // one at 4.1 may.
    const float moverX = mover->get_position().x;
    for (uint64_t i = 0; i < overlapping->Length(); ++i)
    {
        Collider2D* collider = overlapping->Elements()[i];
        OrvixEngine::GameObject* body = collider->get_gameObject();
        // The query covers the collider's bounding rectangle, which can be larger than its shape,
        // so a piece must also touch the collider itself to block.
        if (OrvixEngine::Object::op_Implicit(body->GetComponent<FractionPiece>()) &&
            body->get_transform()->get_position().x > moverX && collider->IsTouching(own))
            return false;
    }
    return true;
}

// Kept apart from ManagedClass because the next field is itself a Waypoint pointer: the class can
// be named through here while its field list is still being built.
KestromClass* Waypoint::DeclaredClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<Waypoint>::Declare(
        GameImage(), "", "Waypoint", ManagedClassOf<OrvixEngine::MonoBehaviour>());
    return s_Class;
}

KestromClass* Waypoint::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<Waypoint>(DeclaredClass())
                                       .Field<&Waypoint::index>("index")
                                       .Field<&Waypoint::areaObject>("areaObject")
                                       .Field<&Waypoint::checkAhead>("checkAhead")
                                       .Field<&Waypoint::final>("final", kKestromFieldPrivate)
                                       .Field<&Waypoint::areaCheck>("areaCheck", kKestromFieldPrivate)
                                       .Field<&Waypoint::next>("next", kKestromFieldPrivate)
                                       .Method<&Waypoint::Construct>(".ctor")
                                       .Method<&Waypoint::Start>("Start")
                                       .Method<&Waypoint::get_Next>("get_Next")
                                       .Method<&Waypoint::IsPathClear>("IsPathClear")
                                       .Done();
    return s_Class;
}

void Waypoint::Construct()
{
    checkAhead = true;
}

void Waypoint::Start()
{
    HideMarker(this);
    // The area is optional. Without one, areaCheck is left alone and IsPathClear skips the area
    // test for this waypoint.
    if (OrvixEngine::Object::op_Implicit(areaObject))
        areaCheck = areaObject->GetComponent<AreaCheck>();
    next = nullptr;
    ManagedArray<Waypoint*>* all = OrvixEngine::Object::FindObjectsOfType<Waypoint>();
    // The search runs to the end of the array, so if two waypoints share the following index, the
    // later one in the array becomes next. Unique indices keep the link predictable.
    for (uint64_t i = 0; i < all->Length(); ++i)
        if (all->Elements()[i]->index == index + 1)
            next = all->Elements()[i];
    // With indices 0, 1 and 2, waypoint 2 finds no 3 and is final. A gap in the numbering ends the
    // path in the same way.
    final = next == nullptr;
}

// Walks the chain of next links until an area is blocked or the look-ahead stops. With waypoints
// 1, 2 and 3 and a piece in the area of 3, waypoint 1 is blocked if both 1 and 2 check ahead, but
// clear if 2 does not. Links lead to an index one higher, so the walk ends. The waypoint passed in
// must not be null.
bool Waypoint::IsPathClear(Waypoint* waypoint, OrvixEngine::Transform* mover)
{
    if (OrvixEngine::Object::op_Implicit(waypoint->areaCheck) && !waypoint->areaCheck->IsClear(mover))
        return false;
    if (!waypoint->checkAhead || !OrvixEngine::Object::op_Implicit(waypoint->next))
        return true;
    return IsPathClear(waypoint->next, mover);
}

namespace
{
const KestromImageRegistrar s_WaypointRegistrar(
    []
    {
        AreaCheck::ManagedClass();
        Waypoint::ManagedClass();
    });
} // namespace
