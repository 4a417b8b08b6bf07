// Box corners from the centre and half the size.
#include "Game/Scripts/Common/BoxHelpers.h"

#include "Game/Scripts/Common/TransformUtil.h"

std::array<OrvixEngine::Vector2, 4> BoxHelpers::Corners2(const OrvixEngine::Bounds& box, bool centred)
{
    // With centre (5, 1) and extents (2, 1) the corners are (3, 0), (3, 2), (7, 2), (7, 0) when
    // centred, and (-2, -1), (-2, 1), (2, 1), (2, -1) about the origin otherwise.
    const float cx = centred ? box.m_Center.x : 0.0f;
    const float cy = centred ? box.m_Center.y : 0.0f;
    const float ex = box.m_Extents.x;
    const float ey = box.m_Extents.y;
    return {{{cx - ex, cy - ey}, {cx - ex, cy + ey}, {cx + ex, cy + ey}, {cx + ex, cy - ey}}};
}

// Keeps the corner order of Corners2; z is 0 whatever the box's depth or the z of its centre.
std::array<OrvixEngine::Vector3, 4> BoxHelpers::Corners3(const OrvixEngine::Bounds& box, bool centred)
{
    std::array<OrvixEngine::Vector3, 4> corners;
    const std::array<OrvixEngine::Vector2, 4> flat = Corners2(box, centred);
    for (size_t i = 0; i < 4; ++i)
        corners[i] = {flat[i].x, flat[i].y, 0.0f};
    return corners;
}

OrvixEngine::Bounds BoxHelpers::UnrotatedLocalBounds(OrvixEngine::Renderer* renderer)
{
    using namespace OrvixEngine;
    Transform* transform = renderer->get_transform();
    // Rotation and parent are both read before either is changed.
    const Quaternion rotation = transform->get_rotation();
    Transform* parent = transform->get_parent();
    transform->set_parent(nullptr);
    transform->set_rotation(Quaternion::Identity());
    const Bounds local = TransformUtil::BoundsToLocal(transform, renderer->get_bounds());
    // The parent goes back first, so that the rotation, which was read while attached, is written
    // under the same parent again.
    transform->set_parent(parent);
    transform->set_rotation(rotation);
    return local;
}
