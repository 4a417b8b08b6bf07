// The benchmark scenes in the engine's solver.
#include "Benchmarks/Physics2D/EngineScenes.h"

#include <vector>

#include "Modules/Physics2D/Solver/Collision/Shapes/b2CircleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2RevoluteJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace physbench
{
void ApplyReferenceTuning()
{
    // Starts from the default settings and changes two of them; b2ApplyTuning is then handed the
    // whole set.
    b2TuningSettings settings;
    // The reference limits one step's translation to 2 units and its rotation to a quarter turn.
    settings.maxTranslationSpeed = 2.0f;
    // In degrees: 90 is the quarter turn.
    settings.maxRotationSpeed = 90.0f;
    b2ApplyTuning(settings);
}

// Turns one layout shape into a fixture on the body. Density and friction come from the body's
// entry, so the shapes of one body share them.
static void AddShape(b2Body* body, const SceneShape& shape, const SceneBody& def)
{
    b2FixtureDef fd;
    fd.density = def.density;
    fd.friction = def.friction;

    // Declared outside the switch because fd.shape points at one of them and must still be valid
    // when CreateFixture reads it.
    b2PolygonShape polygon;
    b2CircleShape circle;
    switch (shape.kind)
    {
    case SceneShape::kBox:
        // hx and hy are half extents, and the centre is relative to the body, so a body can carry
        // several boxes side by side.
        polygon.SetAsBox(shape.hx, shape.hy, b2Vec2(shape.cx, shape.cy), 0.0f);
        fd.shape = &polygon;
        break;
    case SceneShape::kCircle:
        circle.m_Radius = shape.radius;
        fd.shape = &circle;
        break;
    case SceneShape::kPolygon:
    {
        // Room for eight corners, so a layout's vertexCount must not exceed 8.
        b2Vec2 points[8];
        for (int i = 0; i < shape.vertexCount; ++i)
            points[i].Set(shape.vx[i], shape.vy[i]);
        polygon.Set(points, shape.vertexCount);
        fd.shape = &polygon;
        break;
    }
    }
    body->CreateFixture(&fd);
}

b2World* CreateEngineWorld(const SceneLayout& layout)
{
    b2World* world = EngineNew<b2World>(kMemPhysics2D, b2Vec2(layout.gravityX, layout.gravityY));
    // Filled in layout order, so that a joint's bodyA and bodyB can index it directly.
    std::vector<b2Body*> bodies;
    bodies.reserve(layout.bodies.size());
    for (const SceneBody& def : layout.bodies)
    {
        b2BodyDef bd;
        bd.type = def.dynamic ? b2_dynamicBody : b2_staticBody;
        bd.position.Set(def.x, def.y);
        b2Body* body = world->CreateBody(&bd);
        // Shapes of all bodies lie in one flat array: firstShape = 12 and shapeCount = 2 means
        // shapes 12 and 13.
        for (int i = 0; i < def.shapeCount; ++i)
            AddShape(body, layout.shapes[def.firstShape + i], def);
        bodies.push_back(body);
    }
    for (const SceneJoint& joint : layout.joints)
    {
        b2RevoluteJointDef jd;
        // The anchor is a world point, which Initialize converts to each body's local frame from
        // its present transform. The bodies must therefore already stand at their layout
        // positions.
        jd.Initialize(bodies[joint.bodyA], bodies[joint.bodyB], b2Vec2(joint.ax, joint.ay));
        world->CreateJoint(&jd);
    }
    return world;
}

void DestroyEngineWorld(b2World* world)
{
    // Uses the same memory label as the EngineNew in CreateEngineWorld. Bodies, fixtures and
    // joints go with the world.
    EngineDelete(world, kMemPhysics2D);
}

int CountAwakeBodies(const b2World& world)
{
    int count = 0;
    for (const b2Body* b = world.GetBodyList(); b != nullptr; b = b->GetNext())
    {
        // Static bodies are left out, so a scene that has wholly gone to sleep counts 0.
        if (b->GetType() == b2_dynamicBody && b->IsAwake())
            ++count;
    }
    return count;
}
} // namespace physbench
