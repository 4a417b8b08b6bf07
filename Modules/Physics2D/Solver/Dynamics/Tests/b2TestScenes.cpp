// Scene builders and the state hash used by the dynamics tests.
#include "Modules/Physics2D/Solver/Dynamics/Tests/b2TestScenes.h"

#include <cstring>

#include "Modules/Physics2D/Solver/Collision/Shapes/b2CircleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"

namespace b2Test
{
// Builds box, circle and pyramid scenes in a caller's world, steps them and reduces the outcome to
// values a test can compare. The builders return raw b2Body pointers whose bodies belong to the
// world, so they are valid only while it lives. BuildPyramid is layered on CreateGround and
// CreateBox, while the hash and the awake count just walk the body list. Tuning is reset on both
// sides of a test, so changed values neither reach it nor outlast it.
void TuningResetTest::SetUp()
{
    b2ResetTuning();
}

void TuningResetTest::TearDown()
{
    b2ResetTuning();
}

b2Body* CreateGround(b2World& world, float halfWidth, float top)
{
    b2BodyDef bd;
    // The box is 2 units tall, so its centre goes one unit below the wanted surface: top = 0 puts
    // it at y = -1, spanning -2 to 0.
    bd.position.Set(0.0f, top - 1.0f);
    b2Body* ground = world.CreateBody(&bd);
    b2PolygonShape shape;
    shape.SetAsBox(halfWidth, 1.0f);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.friction = 0.6f;
    ground->CreateFixture(&fd);
    return ground;
}

b2Body* CreateBox(b2World& world, const b2Vec2& position, float hx, float hy, b2BodyType type, float density,
                  float friction)
{
    b2BodyDef bd;
    bd.type = type;
    bd.position = position;
    b2Body* body = world.CreateBody(&bd);
    b2PolygonShape shape;
    shape.SetAsBox(hx, hy);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = density;
    fd.friction = friction;
    body->CreateFixture(&fd);
    return body;
}

b2Body* CreateCircle(b2World& world, const b2Vec2& position, float radius, b2BodyType type, float density)
{
    b2BodyDef bd;
    bd.type = type;
    bd.position = position;
    b2Body* body = world.CreateBody(&bd);
    b2CircleShape shape;
    shape.m_Radius = radius;
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = density;
    fd.friction = 0.6f;
    body->CreateFixture(&fd);
    return body;
}

// The last box created is the single one of the final row, which is why it is the top. With rows =
// 0 only the ground is built and the result is null.
b2Body* BuildPyramid(b2World& world, int rows)
{
    CreateGround(world);
    // Unit boxes with small gaps between neighbours, so their skins don't start out overlapping.
    const float half = 0.5f;
    const float spacing = 1.125f;
    b2Body* top = nullptr;
    for (int row = 0; row < rows; ++row)
    {
        const int count = rows - row;
        const float y = half + row * 2.0f * half;
        // Centres each row on x = 0. With 20 rows the bottom row starts at -0.5 * 19 * 1.125 =
        // -10.6875, and each higher row starts half a spacing further in, so its boxes straddle
        // two below.
        const float x0 = -0.5f * (count - 1) * spacing;
        for (int i = 0; i < count; ++i)
            top = CreateBox(world, b2Vec2(x0 + i * spacing, y), half, half);
    }
    return top;
}

void StepWorld(b2World& world, int steps, float dt, int velocityIterations, int positionIterations)
{
    for (int i = 0; i < steps; ++i)
        world.Step(dt, velocityIterations, positionIterations);
}

static void HashBytes(uint64_t* hash, const void* data, size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
    {
        *hash ^= bytes[i];
        *hash *= 1099511628211ull;
    }
}

// Hashes the exact bit pattern, so even a last-bit difference, or 0.0 against -0.0, changes the
// result.
static void HashFloat(uint64_t* hash, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    HashBytes(hash, &bits, sizeof(bits));
}

// Equal hashes need the same bodies created in the same order. Sleep state, fixtures and contacts
// are not included.
uint64_t HashWorldState(const b2World& world)
{
    uint64_t hash = 14695981039346656037ull;
    for (const b2Body* b = world.GetBodyList(); b != nullptr; b = b->GetNext())
    {
        HashFloat(&hash, b->GetPosition().x);
        HashFloat(&hash, b->GetPosition().y);
        HashFloat(&hash, b->GetAngle());
        HashFloat(&hash, b->GetLinearVelocity().x);
        HashFloat(&hash, b->GetLinearVelocity().y);
        HashFloat(&hash, b->GetAngularVelocity());
    }
    return hash;
}

int CountAwakeDynamicBodies(const b2World& world)
{
    int count = 0;
    for (const b2Body* b = world.GetBodyList(); b != nullptr; b = b->GetNext())
    {
        if (b->GetType() == b2_dynamicBody && b->IsAwake())
            ++count;
    }
    return count;
}
} // namespace b2Test
