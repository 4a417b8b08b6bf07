/*
 * Gives a test a world whose shape catalogue and profile table are read from the two texts below,
 * and whose mesh filters and colliders are fakes. SetUp adds the resources and fakes on top of
 * GameWorld, and NewShapeObject can only be used after it. TearDown drops the cached tables, so
 * that the next test reads its own resources. MeshOf and ColliderOf lead from a shape to the
 * records in which a test sees what the shape did.
 */
#include "Game/Scripts/Tests/PieceWorld.h"

#include "Game/Scripts/Geometry/ProfileTable.h"
#include "Game/Scripts/Geometry/ShapeCatalog.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Renderer.h"

namespace oe = OrvixEngine;

const char* const PieceWorld::kShapes = R"(<shapes>
  <shape name="square"><point x="-1" y="-1"/><point x="1" y="-1"/><point x="1" y="1"/><point x="-1" y="1"/></shape>
  <shape name="corner"><point x="0" y="0"/><point x="2" y="0"/><point x="0" y="-2"/></shape>
</shapes>)";

const char* const PieceWorld::kProfiles = R"(<profiles>
  <profile id="zigzag"><point x="0" y="0"/><point x="0.5" y="0.1"/><point x="1" y="0"/></profile>
</profiles>)";

void PieceWorld::SetUp()
{
    GameWorld::SetUp();
    m_Resources.emplace();
    m_Resources->Put(ShapeCatalog::kResourcePath, kShapes);
    m_Resources->Put(ProfileTable::kResourcePath, kProfiles);
    m_Fakes.emplace();
}

void PieceWorld::TearDown()
{
    // The world's last frame may still start a shape, which reads the catalogue: clear it after.
    GameWorld::TearDown();
    ShapeCatalog::ClearInstance();
    ProfileTable::ClearInstance();
    m_Fakes.reset();
    m_Resources.reset();
}

PolygonShape* PieceWorld::NewShapeObject(const char* name)
{
    oe::GameObject* piece = NewObject(name);
    m_Fakes->Add<oe::MeshFilter>(piece);
    oe::PolygonCollider2D* collider = m_Fakes->Add<oe::PolygonCollider2D>(piece);
    PolygonShape* shape = piece->AddComponent<PolygonShape>();
    shape->collider = collider;
    return shape;
}

FakeRecord& PieceWorld::MeshOf(PolygonShape* shape)
{
    oe::MeshFilter* filter = shape->get_gameObject()->GetComponent<oe::MeshFilter>();
    return FakeComponents::Of(FakeComponents::Of(filter).mesh);
}

FakeRecord& PieceWorld::ColliderOf(PolygonShape* shape)
{
    return FakeComponents::Of(shape->collider);
}

double SignedArea(const Outline& points)
{
    double sum = 0.0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        // The remainder joins the last point back to the first. For the catalogue's square each
        // edge adds 2, so the sum is 8 and the area 4; an empty outline skips the loop and gives
        // 0.
        const Vector2 p = points[i], q = points[(i + 1) % points.size()];
        sum += double(p.x) * double(q.y) - double(p.y) * double(q.x);
    }
    return sum * 0.5;
}

Outline OutlineOf(const std::vector<oe::Vector3>& vertices)
{
    Outline outline;
    for (const oe::Vector3& v : vertices)
        outline.push_back({v.x, v.y});
    return outline;
}
