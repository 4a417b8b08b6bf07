// The benchmark scene descriptions.
#include "Benchmarks/Physics2D/SceneLayout.h"

#include <algorithm>
#include <cmath>

namespace physbench
{
static void AddStaticBox(SceneLayout& layout, float x, float y, float hx, float hy)
{
    SceneBody body;
    body.dynamic = false;
    body.x = x;
    body.y = y;
    body.firstShape = static_cast<int>(layout.shapes.size());
    SceneShape shape;
    shape.hx = hx;
    shape.hy = hy;
    layout.shapes.push_back(shape);
    layout.bodies.push_back(body);
}

static void AddBody(SceneLayout& layout, float x, float y, const SceneShape& shape)
{
    SceneBody body;
    body.x = x;
    body.y = y;
    body.firstShape = static_cast<int>(layout.shapes.size());
    layout.shapes.push_back(shape);
    layout.bodies.push_back(body);
}

SceneLayout MakePyramid(int rows)
{
    SceneLayout layout;
    AddStaticBox(layout, 0.0f, -1.0f, 60.0f, 1.0f);
    SceneShape box;
    const float spacing = 1.125f;
    for (int row = 0; row < rows; ++row)
    {
        const int count = rows - row;
        const float x0 = -0.5f * (count - 1) * spacing;
        for (int i = 0; i < count; ++i)
            AddBody(layout, x0 + i * spacing, 0.5f + row * 1.0f, box);
    }
    return layout;
}

SceneLayout MakeRain(int count)
{
    SceneLayout layout;
    // A container: floor and two walls, one body.
    SceneBody container;
    container.dynamic = false;
    container.firstShape = 0;
    container.shapeCount = 3;
    SceneShape floor;
    floor.hx = 20.0f;
    floor.hy = 0.5f;
    floor.cy = -0.5f;
    SceneShape left;
    left.hx = 0.5f;
    left.hy = 30.0f;
    left.cx = -20.5f;
    left.cy = 30.0f;
    SceneShape right = left;
    right.cx = 20.5f;
    layout.shapes.push_back(floor);
    layout.shapes.push_back(left);
    layout.shapes.push_back(right);
    layout.bodies.push_back(container);

    const int columns = 25;
    for (int i = 0; i < count; ++i)
    {
        const int column = i % columns;
        const int row = i / columns;
        // Odd rows shifted by half a cell so the drops don't land in perfect columns.
        const float x = -18.0f + column * 1.5f + (row % 2) * 0.75f;
        const float y = 2.0f + row * 1.5f;
        SceneShape shape;
        switch (i % 3)
        {
        case 0:
            shape.kind = SceneShape::kCircle;
            shape.radius = 0.35f + 0.1f * (i % 4);
            break;
        case 1:
            shape.kind = SceneShape::kBox;
            shape.hx = 0.4f + 0.05f * (i % 5);
            shape.hy = 0.3f;
            break;
        default:
            shape.kind = SceneShape::kPolygon;
            shape.vertexCount = 6;
            for (int v = 0; v < 6; ++v)
            {
                const float angle = 6.2831855f * v / 6.0f;
                shape.vx[v] = 0.45f * std::cos(angle);
                shape.vy[v] = 0.45f * std::sin(angle);
            }
            break;
        }
        AddBody(layout, x, y, shape);
    }
    return layout;
}

SceneLayout MakeJointGrid(int n)
{
    SceneLayout layout;
    SceneBody anchor;
    anchor.dynamic = false;
    anchor.shapeCount = 0;
    layout.bodies.push_back(anchor);

    const float spacing = 1.0f;
    const float top = n * spacing;
    SceneShape circle;
    circle.kind = SceneShape::kCircle;
    circle.radius = 0.3f;
    for (int row = 0; row < n; ++row)
    {
        for (int column = 0; column < n; ++column)
            AddBody(layout, column * spacing, top - row * spacing, circle);
    }

    auto index = [n](int row, int column) { return 1 + row * n + column; };
    for (int row = 0; row < n; ++row)
    {
        for (int column = 0; column < n; ++column)
        {
            const SceneBody& body = layout.bodies[index(row, column)];
            if (column + 1 < n)
                layout.joints.push_back({index(row, column), index(row, column + 1), body.x + 0.5f * spacing, body.y});
            if (row + 1 < n)
                layout.joints.push_back({index(row, column), index(row + 1, column), body.x, body.y - 0.5f * spacing});
        }
    }
    // Pin the two top corners to the world.
    layout.joints.push_back({0, index(0, 0), 0.0f, top});
    layout.joints.push_back({0, index(0, n - 1), (n - 1) * spacing, top});
    return layout;
}

SceneLayout MakeSleepingStacks(int count)
{
    SceneLayout layout;
    const int height = 5;
    const int stacks = (count + height - 1) / height;
    // Wide enough for every stack (the 500-body scene keeps its original ground).
    AddStaticBox(layout, 0.0f, -1.0f, std::max(80.0f, 0.75f * stacks + 2.0f), 1.0f);
    SceneShape box;
    for (int i = 0; i < count; ++i)
    {
        const int stack = i % stacks;
        const int level = i / stacks;
        AddBody(layout, -0.5f * stacks * 1.5f + stack * 1.5f, 0.5f + level * 1.0f, box);
    }
    layout.warmupSteps = 300;
    return layout;
}
} // namespace physbench
