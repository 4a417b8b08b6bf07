// The directional search of Selectable and the navigation a move event makes: candidates scored by
// the cosine of their angle from the direction over their distance, earlier ones winning ties.
#include <cmath>
#include <limits>

#include "Managed/UI/Controls/Selectable.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"

namespace OrvixEngine::UI
{
using EventSystems::MoveDirection;
using EventSystems::MoveEventInfo;

namespace
{
// The centre of the transform's rect (its origin when it is no rect transform), in world space.
Vector3 WorldCentreOf(Transform* transform)
{
    // The point is built in the transform's local space and taken to world space at the end, so
    // rotated or scaled candidates are measured correctly.
    Vector3 centre{0.0f, 0.0f, 0.0f};
    if (auto* rect = ManagedAs<RectTransform>(transform))
    {
        const Vector2 c = rect->get_rect().GetCenter();
        centre = Vector3{c.x, c.y, 0.0f};
    }
    return transform->TransformPoint(centre);
}
} // namespace

// In explicit mode the stored neighbour is returned as it is, null included, and no search runs.
// Otherwise the mode is tested as a bit set, and an axis whose bit is missing yields no neighbour.
Selectable* Selectable::FindAlong(NavigationMode axisBit, Selectable* explicitNeighbour, Vector3 unit)
{
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return explicitNeighbour;
    if ((int32_t(m_Navigation.m_Mode) & int32_t(axisBit)) == 0)
        return nullptr;
    // The unit vector is turned with the control, so left means the control's own left: with a
    // quarter turn counter-clockwise about z, (-1, 0, 0) searches along (0, -1, 0).
    return FindSelectableInDirection(Quaternion::OperatorMultiplyVector(get_transform()->get_rotation(), unit));
}

Selectable* Selectable::FindSelectableOnLeft()
{
    return FindAlong(NavigationMode::Horizontal, m_Navigation.m_SelectOnLeft, Vector3{-1.0f, 0.0f, 0.0f});
}

Selectable* Selectable::FindSelectableOnRight()
{
    return FindAlong(NavigationMode::Horizontal, m_Navigation.m_SelectOnRight, Vector3{1.0f, 0.0f, 0.0f});
}

Selectable* Selectable::FindSelectableOnUp()
{
    return FindAlong(NavigationMode::Vertical, m_Navigation.m_SelectOnUp, Vector3{0.0f, 1.0f, 0.0f});
}

Selectable* Selectable::FindSelectableOnDown()
{
    return FindAlong(NavigationMode::Vertical, m_Navigation.m_SelectOnDown, Vector3{0.0f, -1.0f, 0.0f});
}

Selectable* Selectable::FindSelectableInDirection(Vector3 direction)
{
    const Vector3 dir = Vector3::NormalizeVector(direction);
    Transform* transform = get_transform();
    // The edge point is worked out in the control's own space, so the world direction is turned
    // back by the inverse rotation first.
    const Vector3 local = Quaternion::OperatorMultiplyVector(Quaternion::InverseOf(transform->get_rotation()), dir);
    const Vector3 start =
        transform->TransformPoint(PointOnRectEdge(ManagedAs<RectTransform>(transform), Vector2{local.x, local.y}));
    Selectable* best = nullptr;
    float bestScore = -std::numeric_limits<float>::infinity();
    ManagedList<Selectable>* all = get_allSelectables();
    for (int32_t i = 0; i < all->Count(); ++i)
    {
        Selectable* candidate = (*all)[i];
        // The null and destroyed test has to come before the calls on the candidate. Controls with
        // navigation switched off can't be reached by search.
        if (candidate == this || !Object::op_Implicit(candidate) || !candidate->IsInteractableVirtual() ||
            candidate->m_Navigation.m_Mode == NavigationMode::None)
            continue;
        const Vector3 offset = Vector3::OperatorSubtract(WorldCentreOf(candidate->get_transform()), start);
        const float dot = Vector3::DotProduct(dir, offset);
        // Drops candidates behind or exactly sideways. A candidate centred on the start point has
        // a dot of 0 and is dropped too, which keeps the division below from being 0 / 0.
        if (dot <= 0.0f)
            continue;
        // With dir of length 1 this is cosine over distance. Going right, an offset of (100, 0)
        // scores 100 / 10000 = 0.01, while (30, 40) scores 30 / 2500 = 0.012 and wins although it
        // lies off the axis.
        const float score = dot / Vector3::SqrMagnitudeOf(offset);
        if (score > bestScore)
        {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

Vector3 Selectable::PointOnRectEdge(RectTransform* rect, Vector2 direction)
{
    if (!Object::op_Implicit(rect))
        return Vector3{0.0f, 0.0f, 0.0f};
    // Dividing by the larger component moves the direction onto the border of a square from -1 to
    // 1: (0.6, 0.8) becomes (0.75, 1), which on a 200 by 100 rect is 75 right of and 50 above the
    // centre. A zero direction is left alone and gives the centre.
    if (Vector2::OperatorNotEqual(direction, Vector2{0.0f, 0.0f}))
        direction = Vector2::OperatorDivide(direction, std::fmax(std::fabs(direction.x), std::fabs(direction.y)));
    const Rect r = rect->get_rect();
    const Vector2 centre = r.GetCenter();
    const Vector2 size = r.GetSize();
    return Vector3{centre.x + size.x * direction.x * 0.5f, centre.y + size.y * direction.y * 0.5f, 0.0f};
}

// The neighbour is asked for through the virtual forms, so a class that overrides a finder also
// changes where a move leads.
void Selectable::OnMove(MoveEventInfo* eventData)
{
    switch (eventData->m_MoveDirection)
    {
    case MoveDirection::Right:
        NavigateTo(eventData, FindSelectableOnRightVirtual());
        break;
    case MoveDirection::Up:
        NavigateTo(eventData, FindSelectableOnUpVirtual());
        break;
    case MoveDirection::Left:
        NavigateTo(eventData, FindSelectableOnLeftVirtual());
        break;
    case MoveDirection::Down:
        NavigateTo(eventData, FindSelectableOnDownVirtual());
        break;
    default:
        break;
    }
}

void Selectable::NavigateTo(MoveEventInfo* eventData, Selectable* selectable)
{
    // Explicit neighbours arrive here without the search's filtering, so null, destroyed and
    // inactive ones are stopped here and the selection stays where it was.
    if (Object::op_Implicit(selectable) && selectable->IsActiveVirtual())
        eventData->set_selectedObject(selectable->get_gameObject());
}

// A direct call to FindSelectableOnLeft would run this class's version even on a derived control;
// this one and the three below dispatch on the object's managed class.
Selectable* Selectable::FindSelectableOnLeftVirtual()
{
    return ManagedVirtualOf<&Selectable::FindSelectableOnLeft>(this);
}

Selectable* Selectable::FindSelectableOnRightVirtual()
{
    return ManagedVirtualOf<&Selectable::FindSelectableOnRight>(this);
}

Selectable* Selectable::FindSelectableOnUpVirtual()
{
    return ManagedVirtualOf<&Selectable::FindSelectableOnUp>(this);
}

Selectable* Selectable::FindSelectableOnDownVirtual()
{
    return ManagedVirtualOf<&Selectable::FindSelectableOnDown>(this);
}
} // namespace OrvixEngine::UI
