// End to end: bodies with box, circle and polygon colliders fall onto a ground box through the
// manager's fixed steps and come to rest on it, their transforms written back.
#include <gtest/gtest.h>

#include <cmath>

#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/TestSupport/Physics2DTestWorld.h"

namespace
{
template <class T> T* AddCollider(GameObject* gameObject)
{
    return static_cast<T*>(AddComponent(*gameObject, T::GetClassTypeRecord(), nullptr, nullptr));
}
} // namespace

TEST(Physics2DFallTest, ShapesFallOntoTheGroundAndComeToRest)
{
    Physics2DTestWorld world;
    // Ground: a 20 x 1 box whose top is at y = 0, without a body (it joins the ground body).
    GameObject* ground = Physics2DTestWorld::NewGameObject("ground", nullptr, Vector3f(0.0f, -0.5f, 0.0f));
    AddCollider<BoxCollider2D>(ground)->SetSize(Vector2f(20.0f, 1.0f));

    Rigidbody2D* box = Physics2DTestWorld::NewBody("box", Vector3f(-3.0f, 4.0f, 0.0f));
    AddCollider<BoxCollider2D>(box->GetGameObjectPtr());
    Rigidbody2D* disc = Physics2DTestWorld::NewBody("disc", Vector3f(0.0f, 6.0f, 0.0f));
    AddCollider<CircleCollider2D>(disc->GetGameObjectPtr())->SetRadius(0.5f);
    Rigidbody2D* piece = Physics2DTestWorld::NewBody("piece", Vector3f(3.0f, 5.0f, 0.0f));
    PolygonCollider2D* polygon = AddCollider<PolygonCollider2D>(piece->GetGameObjectPtr());
    const Vector2f triangle[] = {Vector2f(-0.5f, -0.5f), Vector2f(0.5f, -0.5f), Vector2f(0.0f, 0.5f)};
    polygon->SetPath(0, triangle, 3);

    for (int step = 0; step < 150; ++step)
        ASSERT_TRUE(world.Manager().Simulate(0.02f));

    struct Expected
    {
        Rigidbody2D* body;
        float restingY; // the shape's lowest point on the ground's top
    };
    for (const Expected& e : {Expected{box, 0.5f}, Expected{disc, 0.5f}, Expected{piece, 0.5f}})
    {
        const Vector3f position = Physics2DTestWorld::TransformOf(e.body->GetGameObjectPtr())->GetPosition();
        // Resting within the solver's contact slop.
        EXPECT_NEAR(position.y, e.restingY, 0.02f) << e.body->GetGameObjectPtr()->GetName();
        EXPECT_LT(std::fabs(e.body->GetVelocity().y), 0.05f) << e.body->GetGameObjectPtr()->GetName();
        // A body that fell asleep inside a step keeps the pose written before it, so the two may
        // differ by that step's last small move.
        EXPECT_NEAR(position.x, e.body->GetBody()->GetPosition().x, 1e-4f);
    }
}
