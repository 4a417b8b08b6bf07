// Builds the benchmark scenes in the reference library (loaded as its own module,
// see ReferenceApi.h). Only this file includes the reference's headers.
#include <box2d/box2d.h>

#include <vector>

#include "Benchmarks/Physics2D/ReferenceApi.h"
#include "Benchmarks/Physics2D/SceneLayout.h"

struct ReferenceWorld
{
    explicit ReferenceWorld(const physbench::SceneLayout& layout) : world(b2Vec2(layout.gravityX, layout.gravityY)) {}
    b2World world;
};

static void AddShape(b2Body* body, const physbench::SceneShape& shape, const physbench::SceneBody& def)
{
    b2FixtureDef fd;
    fd.density = def.density;
    fd.friction = def.friction;

    b2PolygonShape polygon;
    b2CircleShape circle;
    switch (shape.kind)
    {
    case physbench::SceneShape::kBox:
        polygon.SetAsBox(shape.hx, shape.hy, b2Vec2(shape.cx, shape.cy), 0.0f);
        fd.shape = &polygon;
        break;
    case physbench::SceneShape::kCircle:
        circle.m_radius = shape.radius;
        fd.shape = &circle;
        break;
    case physbench::SceneShape::kPolygon:
    {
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

extern "C" __attribute__((visibility("default"))) ReferenceWorld*
PhysBenchReferenceCreate(const physbench::SceneLayout* layout)
{
    ReferenceWorld* result = new ReferenceWorld(*layout);
    std::vector<b2Body*> bodies;
    bodies.reserve(layout->bodies.size());
    for (const physbench::SceneBody& def : layout->bodies)
    {
        b2BodyDef bd;
        bd.type = def.dynamic ? b2_dynamicBody : b2_staticBody;
        bd.position.Set(def.x, def.y);
        b2Body* body = result->world.CreateBody(&bd);
        for (int i = 0; i < def.shapeCount; ++i)
            AddShape(body, layout->shapes[def.firstShape + i], def);
        bodies.push_back(body);
    }
    for (const physbench::SceneJoint& joint : layout->joints)
    {
        b2RevoluteJointDef jd;
        jd.Initialize(bodies[joint.bodyA], bodies[joint.bodyB], b2Vec2(joint.ax, joint.ay));
        result->world.CreateJoint(&jd);
    }
    return result;
}

extern "C" __attribute__((visibility("default"))) void
PhysBenchReferenceStep(ReferenceWorld* world, float dt, int velocityIterations, int positionIterations)
{
    world->world.Step(dt, velocityIterations, positionIterations);
}

extern "C" __attribute__((visibility("default"))) int PhysBenchReferenceAwakeCount(const ReferenceWorld* world)
{
    int count = 0;
    for (const b2Body* b = world->world.GetBodyList(); b != nullptr; b = b->GetNext())
    {
        if (b->GetType() == b2_dynamicBody && b->IsAwake())
            ++count;
    }
    return count;
}

extern "C" __attribute__((visibility("default"))) void PhysBenchReferenceDestroy(ReferenceWorld* world)
{
    delete world;
}
