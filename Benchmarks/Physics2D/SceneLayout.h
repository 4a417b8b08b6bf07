#pragma once
// Engine-neutral descriptions of the benchmark scenes, so the engine's solver and
// the reference library build exactly the same bodies, shapes and joints.
#include <vector>

namespace physbench
{
struct SceneShape
{
    enum Kind
    {
        kBox,
        kCircle,
        kPolygon
    };
    Kind kind = kBox;
    float hx = 0.5f, hy = 0.5f; // box half extents
    float cx = 0.0f, cy = 0.0f; // box centre in body coordinates
    float radius = 0.5f;        // circle
    int vertexCount = 0;        // polygon (counter-clockwise, convex)
    float vx[8] = {}, vy[8] = {};
};

struct SceneBody
{
    bool dynamic = true;
    float x = 0.0f, y = 0.0f;
    float density = 1.0f;
    float friction = 0.6f;
    int firstShape = 0;
    int shapeCount = 1;
};

// A revolute joint at a world anchor.
struct SceneJoint
{
    int bodyA = 0, bodyB = 0;
    float ax = 0.0f, ay = 0.0f;
};

struct SceneLayout
{
    std::vector<SceneBody> bodies;
    std::vector<SceneShape> shapes;
    std::vector<SceneJoint> joints;
    float gravityX = 0.0f, gravityY = -10.0f;
    // Steps run before timing starts (to let a scene settle and fall asleep).
    int warmupSteps = 0;
};

// A box pyramid of the given number of rows (rows * (rows + 1) / 2 boxes) on a ground box.
SceneLayout MakePyramid(int rows);
// Circles and polygons dropped in a grid above an open container.
SceneLayout MakeRain(int count);
// An n x n grid of circles joined to their right and lower neighbours, top corners pinned.
SceneLayout MakeJointGrid(int n);
// Boxes standing in short stacks on the ground, stepped until they sleep.
SceneLayout MakeSleepingStacks(int count);
} // namespace physbench
