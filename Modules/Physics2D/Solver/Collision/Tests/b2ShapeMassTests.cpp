// Shape mass properties: exact values, and every kind checked against numerical
// integration over the region its point test defines.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "Modules/Physics2D/Solver/Collision/Shapes/b2CapsuleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2ChainShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2CircleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2EdgeShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"

namespace
{
// Tests mass, centre, rotational inertia and area of each shape kind in two independent ways. The
// Make functions build shapes by value for both tests. The first test compares ComputeMass with
// closed-form numbers, including shapes without area; the second compares it with Integrate, which
// samples the shape's own TestPoint on a grid. Inertia is taken about the shape's local origin,
// not its centre of mass, so a shape placed off the origin has a larger value.
class b2ShapeMassTests : public ::testing::Test
{
protected:
    // Runs before each test, so tuning changed by an earlier test in the same process cannot alter
    // the radii new shapes start with.
    void SetUp() override { b2ResetTuning(); }
};

b2CircleShape MakeCircle(float radius, b2Vec2 center)
{
    b2CircleShape circle;
    circle.m_Radius = radius;
    circle.m_P = center;
    return circle;
}

b2CapsuleShape MakeCapsule(b2Vec2 v1, b2Vec2 v2, float radius)
{
    b2CapsuleShape capsule;
    capsule.m_Vertex1 = v1;
    capsule.m_Vertex2 = v2;
    capsule.m_Radius = radius;
    return capsule;
}

// hx and hy are half extents: MakeBox(1.0f, 0.5f) is 2 wide and 1 high.
b2PolygonShape MakeBox(float hx, float hy, b2Vec2 center = b2Vec2(0, 0), float angle = 0.0f)
{
    b2PolygonShape box;
    box.SetAsBox(hx, hy, center, angle);
    return box;
}

b2PolygonShape MakePolygon(std::initializer_list<b2Vec2> points)
{
    b2PolygonShape polygon;
    // EXPECT is used because ASSERT cannot leave a function that returns a value. A refused point
    // set is reported, and the polygon is still returned.
    EXPECT_TRUE(polygon.Set(points.begin(), static_cast<int32_t>(points.size())));
    return polygon;
}

// One row of the table. The shape is built and measured only when compute is called in the loop,
// so each row can use its own shape type.
struct ExactCase
{
    const char* name;
    std::function<b2MassData()> compute;
    float mass, centerX, centerY, I, area;
};

TEST_F(b2ShapeMassTests, MassData_MatchesExactValues)
{
    const ExactCase cases[] = {
        {"circle r0.5 d2",
         []
         {
             // The mass is 2 * pi * 0.25 = 1.5708, and the inertia m * r^2 / 2 = 1.5708 * 0.125 =
             // 0.19635.
             b2MassData md;
             MakeCircle(0.5f, b2Vec2(0, 0)).ComputeMass(&md, 2.0f);
             return md;
         },
         1.5707964f, 0.0f, 0.0f, 0.19634955f, 0.7853982f},
        {"circle off origin",
         []
         {
             // The inertia about the centre, pi / 2, gains mass times squared distance, pi * 4,
             // which gives 14.137.
             b2MassData md;
             MakeCircle(1.0f, b2Vec2(2, 0)).ComputeMass(&md, 1.0f);
             return md;
         },
         3.1415927f, 2.0f, 0.0f, 14.137167f, 3.1415927f},
        {"box 2x1",
         []
         {
             // The inertia is m * (w^2 + h^2) / 12 = 2 * (4 + 1) / 12 = 0.8333.
             b2MassData md;
             MakeBox(1.0f, 0.5f).ComputeMass(&md, 1.0f);
             return md;
         },
         2.0f, 0.0f, 0.0f, 0.8333333f, 2.0f},
        // Length 2, radius 0.5: box 2 + circles 0.7853982. The inertia uses the box's
        // true width (L^2 + 4r^2) and the caps' centroid offset 4r / (3 pi).
        {"capsule L2 r0.5",
         []
         {
             // The box part gives 2 * (4 + 1) / 12 = 0.8333. The caps, with centroid offset
             // 0.2122, give 0.7854 * (0.125 + 1 + 2 * 0.2122) = 1.2169, and the sum is 2.0502.
             b2MassData md;
             MakeCapsule(b2Vec2(-1, 0), b2Vec2(1, 0), 0.5f).ComputeMass(&md, 1.0f);
             return md;
         },
         2.7853982f, 0.0f, 0.0f, 2.0502396f, 2.7853982f},
        {"edge",
         []
         {
             // An edge has no area, so even density 5 gives no mass, but its centre is still
             // reported as the midpoint (2, 1.5).
             b2MassData md;
             b2EdgeShape edge;
             edge.Set(b2Vec2(1, 1), b2Vec2(3, 2));
             edge.ComputeMass(&md, 5.0f);
             return md;
         },
         0.0f, 2.0f, 1.5f, 0.0f, 0.0f},
        {"zero-size box",
         []
         {
             // The area is zero, so the centre cannot come from a division by it; the box's own
             // centre is expected.
             b2MassData md;
             MakeBox(0.0f, 0.0f, b2Vec2(1, 2)).ComputeMass(&md, 1.0f);
             return md;
         },
         0.0f, 1.0f, 2.0f, 0.0f, 0.0f},
        {"unbuilt polygon",
         []
         {
             // Neither Set nor SetAsBox has been called, and the result must be zeros rather than
             // NaN.
             b2MassData md;
             b2PolygonShape polygon;
             polygon.ComputeMass(&md, 1.0f);
             return md;
         },
         0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {"chain",
         []
         {
             // Unlike a single edge, a chain reports the origin as its centre, not a midpoint.
             b2MassData md;
             b2ChainShape chain;
             const b2Vec2 points[] = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(2, 1)};
             chain.CreateChain(points, 3);
             chain.ComputeMass(&md, 1.0f);
             return md;
         },
         0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    };

    for (const ExactCase& c : cases)
    {
        b2MassData md = c.compute();
        // The tolerance is relative with an absolute floor: it still allows 1e-6 where the
        // expected mass is zero, and about 4e-6 for a mass of pi.
        EXPECT_NEAR(md.mass, c.mass, 1e-6f * (1.0f + c.mass)) << c.name;
        EXPECT_NEAR(md.center.x, c.centerX, 1e-6f) << c.name;
        EXPECT_NEAR(md.center.y, c.centerY, 1e-6f) << c.name;
        EXPECT_NEAR(md.I, c.I, 2e-6f * (1.0f + c.I)) << c.name;
        EXPECT_NEAR(md.area, c.area, 1e-6f * (1.0f + c.area)) << c.name;
    }
}

// Midpoint-rule integration of area, centroid and inertia about the origin over the
// shape's own point test.
b2MassData Integrate(const b2Shape& shape, float density)
{
    b2Transform identity;
    identity.SetIdentity();
    b2AABB box;
    // The box must enclose the whole region TestPoint accepts, as cells outside it are not
    // sampled.
    shape.ComputeAABB(&box, identity, 0, false);

    const int n = 900;
    double dx = (box.upperBound.x - box.lowerBound.x) / n;
    double dy = (box.upperBound.y - box.lowerBound.y) / n;
    // Doubles are needed because up to 810000 tiny cells are summed; float sums would lose part of
    // each cell once the total has grown.
    double area = 0, cx = 0, cy = 0, I = 0;
    for (int i = 0; i < n; ++i)
    {
        // Samples sit at cell centres. For a box from -1 to 1 the cell width is 0.00222 and the
        // first x is -0.99889.
        double x = box.lowerBound.x + (i + 0.5) * dx;
        for (int j = 0; j < n; ++j)
        {
            double y = box.lowerBound.y + (j + 0.5) * dy;
            // A cell counts wholly or not at all, so the area error comes from the cells along the
            // outline.
            if (!shape.TestPoint(identity, b2Vec2(static_cast<float>(x), static_cast<float>(y))))
                continue;
            double dA = dx * dy;
            area += dA;
            cx += x * dA;
            cy += y * dA;
            I += (x * x + y * y) * dA;
        }
    }
    b2MassData md;
    md.area = static_cast<float>(area);
    md.mass = static_cast<float>(density * area);
    // Density cancels in the centroid, so it is left out. The division requires a shape with area,
    // which is why edges and chains are not integrated.
    md.center.Set(static_cast<float>(cx / area), static_cast<float>(cy / area));
    md.I = static_cast<float>(density * I);
    return md;
}

TEST_F(b2ShapeMassTests, MassData_AgreesWithNumericalIntegration)
{
    // A density other than 1 exposes a formula that drops the factor or applies it twice.
    const float density = 1.7f;
    // These pointers own the shapes and must outlive the table below, which holds only raw
    // base-class pointers.
    std::unique_ptr<b2CircleShape> circle(new b2CircleShape(MakeCircle(0.7f, b2Vec2(0.3f, -0.2f))));
    std::unique_ptr<b2PolygonShape> box(new b2PolygonShape(MakeBox(1.0f, 0.5f, b2Vec2(0.5f, 0.25f), 0.3f)));
    std::unique_ptr<b2PolygonShape> triangle(
        new b2PolygonShape(MakePolygon({b2Vec2(0, 0), b2Vec2(2, 0), b2Vec2(0.5f, 1.5f)})));
    // A regular hexagon with side 1 centred on (1, 1), so the inertia also contains a large offset
    // term.
    std::unique_ptr<b2PolygonShape> hexagon(
        new b2PolygonShape(MakePolygon({b2Vec2(2, 1), b2Vec2(1.5f, 1.866f), b2Vec2(0.5f, 1.866f), b2Vec2(0, 1),
                                        b2Vec2(0.5f, 0.134f), b2Vec2(1.5f, 0.134f)})));
    std::unique_ptr<b2CapsuleShape> capsule(
        new b2CapsuleShape(MakeCapsule(b2Vec2(-0.5f, 0.2f), b2Vec2(1.0f, 0.8f), 0.4f)));
    std::unique_ptr<b2CapsuleShape> longCapsule(
        new b2CapsuleShape(MakeCapsule(b2Vec2(-2.0f, 0.0f), b2Vec2(2.0f, 0.0f), 0.25f)));
    // Both ends coincide, so the segment has no direction to normalise; the result must be that of
    // a circle of radius 0.5.
    std::unique_ptr<b2CapsuleShape> roundCapsule(
        new b2CapsuleShape(MakeCapsule(b2Vec2(1.0f, 1.0f), b2Vec2(1.0f, 1.0f), 0.5f)));

    const struct
    {
        const char* name;
        const b2Shape* shape;
    } cases[] = {
        {"circle", circle.get()},
        {"rotated box", box.get()},
        {"triangle", triangle.get()},
        {"hexagon", hexagon.get()},
        {"capsule", capsule.get()},
        {"long capsule", longCapsule.get()},
        {"zero-length capsule", roundCapsule.get()},
    };

    for (const auto& c : cases)
    {
        b2MassData exact;
        c.shape->ComputeMass(&exact, density);
        b2MassData numeric = Integrate(*c.shape, density);
        // Area, mass and inertia may differ by 0.3 percent, to cover the grid error; the centre
        // has a fixed tolerance of 0.003, since a coordinate may be close to zero.
        EXPECT_NEAR(exact.area, numeric.area, 3e-3f * numeric.area) << c.name;
        EXPECT_NEAR(exact.mass, numeric.mass, 3e-3f * numeric.mass) << c.name;
        EXPECT_NEAR(exact.center.x, numeric.center.x, 3e-3f) << c.name;
        EXPECT_NEAR(exact.center.y, numeric.center.y, 3e-3f) << c.name;
        EXPECT_NEAR(exact.I, numeric.I, 3e-3f * numeric.I) << c.name;
    }
}
} // namespace
