// The probe cell walk: weights at probes, at cell centres and beyond the hull, the walk's start and its
// stop between two cells, the outer cells' ray equations with their rounding and root edge cases, and the
// triangle weights including triangles without area.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Graphics/Lighting/Probes/LightProbeContext.h"
#include "Runtime/Graphics/Lighting/Probes/LightProbeInterpolation.h"
#include "Runtime/Graphics/Lighting/Probes/LightProbes.h"
#include "Runtime/Graphics/Lighting/Probes/TestSupport/LightProbeCellBuilder.h"

namespace
{
// A 3 x 3 x 3 grid of probes one unit apart: the inner cells' matrices hold only 0 and +-1, so weights at
// probes and cell centres come out exact.
struct GridProbes
{
    LightProbeData data;
    dynamic_array<SphericalHarmonicsL2> coefficients{kMemTempAlloc};
    dynamic_array<LightProbeOcclusion> occlusion{kMemTempAlloc};
    LightProbeContext context;

    GridProbes()
    {
        BuildLightProbeGrid(data, 3, 1.0f);
        for (size_t i = 0; i < data.m_Positions.size(); ++i)
        {
            SphericalHarmonicsL2 sh;
            for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
                sh.sh[k] = float(i) * 100.0f + float(k) * 0.5f;
            coefficients.push_back(sh);
            LightProbeOcclusion record;
            record.m_ProbeOcclusionLightIndex[0] = 3;
            record.m_Occlusion[0] = float(i) / 32.0f;
            record.m_OcclusionMaskChannel[0] = 1;
            occlusion.push_back(record);
        }
        context.cells = GetLightProbeCells(data);
        context.coefficients = coefficients.data();
        context.occlusion = occlusion.data();
    }
    const Tetrahedron& Cell(int32_t index) const { return data.m_Tetrahedralization.m_Tetrahedra[index]; }
    int32_t InnerCount() const
    {
        int32_t count = 0;
        for (const Tetrahedron& cell : data.m_Tetrahedralization.m_Tetrahedra)
            count += cell.indices[3] >= 0 ? 1 : 0;
        return count;
    }
};

float Sum(const float w[4])
{
    return w[0] + w[1] + w[2] + w[3];
}

// The point the weights put back together from the cell's corners (pushed out by t for an outer cell).
Vector3f Rebuild(const GridProbes& g, const Tetrahedron& cell, const float w[4], float t)
{
    Vector3f p = Vector3f::zero;
    const bool outer = cell.indices[3] < 0;
    for (int i = 0; i < (outer ? 3 : 4); ++i)
    {
        Vector3f corner = g.data.m_Positions[cell.indices[i]];
        if (outer)
            corner += g.data.m_Tetrahedralization.m_HullRays[cell.indices[i]] * t;
        p += corner * w[i];
    }
    return p;
}

void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}
} // namespace

TEST(LightProbeInterpolationTest, TheGridIsCutIntoSixCellsPerCubeWithAnOuterCellPerHullTriangle)
{
    GridProbes g;
    EXPECT_EQ(8 * 6, g.InnerCount());
    // Six sides of four squares, two triangles each.
    EXPECT_EQ(48 + 6 * 4 * 2, int32_t(g.data.m_Tetrahedralization.m_Tetrahedra.size()));
    EXPECT_TRUE(LightProbes::IsConsistent(g.data, g.coefficients.size(), g.occlusion.size()));
}

// At a probe its coefficients come back unchanged, whatever cell the walk starts from.
TEST(LightProbeInterpolationTest, AtAProbeItsCoefficientsExactly)
{
    GridProbes g;
    for (size_t probe = 0; probe < g.data.m_Positions.size(); ++probe)
    {
        SCOPED_TRACE(probe);
        for (int32_t start : {0, 17, 47})
        {
            int32_t hint = start;
            SphericalHarmonicsL2 out;
            float occlusion[4];
            g.context.Interpolate(g.data.m_Positions[probe], hint, out, occlusion);
            EXPECT_EQ(g.coefficients[probe], out);
            EXPECT_EQ(g.occlusion[probe].m_Occlusion[0], occlusion[1]);
            // Channels no probe reaches stay unoccluded.
            EXPECT_EQ(1.0f, occlusion[0]);
            EXPECT_GE(g.Cell(hint).indices[3], 0);
        }
    }
}

TEST(LightProbeInterpolationTest, AtACellCentreTheMeanOfItsFourProbes)
{
    GridProbes g;
    for (int32_t cellIndex = 0; cellIndex < g.InnerCount(); cellIndex += 5)
    {
        SCOPED_TRACE(cellIndex);
        const Tetrahedron& cell = g.Cell(cellIndex);
        Vector3f centre = Vector3f::zero;
        SphericalHarmonicsL2 mean;
        mean.SetZero();
        for (int i = 0; i < 4; ++i)
        {
            centre += g.data.m_Positions[cell.indices[i]] * 0.25f;
            mean.AddWeighted(g.coefficients[cell.indices[i]], 0.25f);
        }
        int32_t hint = 0;
        float w[4], t;
        FindTetrahedronWeights(g.context.cells, centre, hint, w, t);
        EXPECT_EQ(cellIndex, hint);
        for (float weight : w)
            EXPECT_EQ(0.25f, weight);
        hint = 0;
        SphericalHarmonicsL2 out;
        g.context.InterpolateCoefficients(centre, hint, out);
        for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
            EXPECT_FLOAT_EQ(mean.sh[k], out.sh[k]);
    }
}

// Points in and around the probes: inside, the weights of an inner cell; beyond the hull, an outer cell
// with t >= 0 whose three hull probes carry all the weight, in the triangle pushed out by t through the
// point. The weights are never negative and always sum to 1.
TEST(LightProbeInterpolationTest, WeightsSumToOneInsideAndBeyondTheHull)
{
    GridProbes g;
    const struct
    {
        Vector3f position;
        bool outside;
    } cases[] = {
        {Vector3f(0.3f, 0.6f, 0.2f), false},   {Vector3f(1.7f, 1.1f, 0.9f), false},
        {Vector3f(1.0f, 1.0f, 1.0f), false},   {Vector3f(1.99f, 0.01f, 1.5f), false},
        {Vector3f(0.5f, 0.5f, 0.0f), false}, // on the hull
        {Vector3f(-1.0f, 0.5f, 0.5f), true},   {Vector3f(3.5f, 1.2f, 0.4f), true},
        {Vector3f(1.0f, -4.0f, 1.0f), true},   {Vector3f(5.0f, 6.0f, 7.0f), true},
        {Vector3f(-2.0f, -2.0f, -2.0f), true}, {Vector3f(0.5f, 2.25f, 3.0f), true},
        {Vector3f(1.0f, 1.0f, 40.0f), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.position.x << " " << c.position.y << " " << c.position.z);
        int32_t hint = 3;
        float w[4], t;
        FindTetrahedronWeights(g.context.cells, c.position, hint, w, t);
        EXPECT_NEAR(1.0f, Sum(w), 1e-5f);
        for (float weight : w)
            EXPECT_GE(weight, -1e-5f);
        const Tetrahedron& cell = g.Cell(hint);
        EXPECT_EQ(c.outside, cell.indices[3] < 0);
        if (c.outside)
        {
            EXPECT_GE(t, 0.0f);
            EXPECT_EQ(0.0f, w[3]);
        }
        ExpectNear(c.position, Rebuild(g, cell, w, c.outside ? t : 0.0f), 1e-3f);
    }
}

// Straight out along a hull probe's ray the point sits at that probe's corner of the pushed-out triangle:
// t is the distance along the ray and the probe takes all the weight.
TEST(LightProbeInterpolationTest, AlongAHullRayTheRayProbeAtTheRayDistance)
{
    GridProbes g;
    for (int32_t probe : {0, 2, 4, 8, 26})
    {
        SCOPED_TRACE(probe);
        const Vector3f& ray = g.data.m_Tetrahedralization.m_HullRays[probe];
        const Vector3f position = g.data.m_Positions[probe] + ray * 2.0f;
        int32_t hint = 0;
        float w[4], t;
        FindTetrahedronWeights(g.context.cells, position, hint, w, t);
        const Tetrahedron& cell = g.Cell(hint);
        ASSERT_LT(cell.indices[3], 0);
        EXPECT_NEAR(2.0f, t, 1e-4f);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(cell.indices[i] == probe ? 1.0f : 0.0f, w[i], 1e-4f);
        SphericalHarmonicsL2 out;
        hint = 0;
        g.context.InterpolateCoefficients(position, hint, out);
        for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; k += 13)
            EXPECT_NEAR(g.coefficients[probe].sh[k], out.sh[k], 1e-2f);
    }
}

TEST(LightProbeInterpolationTest, HintsOutOfRangeStartAtCellZeroAndNoCellsGiveNoCell)
{
    GridProbes g;
    const Tetrahedron& first = g.Cell(0);
    Vector3f centre = Vector3f::zero;
    for (int i = 0; i < 4; ++i)
        centre += g.data.m_Positions[first.indices[i]] * 0.25f;
    for (int32_t hint : {-5, g.context.cells.tetrahedronCount, 1 << 30})
    {
        SCOPED_TRACE(hint);
        float w[4], t;
        FindTetrahedronWeights(g.context.cells, centre, hint, w, t);
        EXPECT_EQ(0, hint);
        EXPECT_EQ(0.25f, w[0]);
    }

    LightProbeCells none;
    int32_t hint = 7;
    float w[4] = {1, 1, 1, 1}, t = 1;
    FindTetrahedronWeights(none, centre, hint, w, t);
    EXPECT_EQ(-1, hint);
    EXPECT_EQ(0.0f, Sum(w));

    LightProbeContext empty;
    SphericalHarmonicsL2 ambient;
    for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
        ambient.sh[k] = 9.0f;
    empty.Init(nullptr, ambient);
    SphericalHarmonicsL2 out;
    float occlusion[4];
    empty.Interpolate(centre, hint, out, occlusion);
    EXPECT_EQ(ambient, out);
    EXPECT_EQ(1.0f, occlusion[2]);
}

// Two outer cells that send the point to each other (it lies on the inner side of both): the walk stops on
// its second visit of the first cell instead of running through the step budget.
TEST(LightProbeInterpolationTest, AWalkBouncingBetweenTwoCellsStopsOnTheSecondVisit)
{
    const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    const Vector3f rays[3] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
    Tetrahedron cells[6];
    for (Tetrahedron& cell : cells)
    {
        cell.indices[0] = 0, cell.indices[1] = 1, cell.indices[2] = 2, cell.indices[3] = -1;
        for (int32_t& neighbor : cell.neighbors)
            neighbor = 5;
    }
    // (C - A) x (B - A) points down: the point above is on the inner side of both.
    cells[0].neighbors[3] = 1;
    cells[1].neighbors[3] = 0;
    LightProbeCells view{positions, rays, cells, 6};
    int32_t hint = 0;
    float w[4], t;
    FindTetrahedronWeights(view, Vector3f(0.2f, 0.2f, 1.0f), hint, w, t);
    EXPECT_EQ(0, hint);
    EXPECT_EQ(-1.0f, w[3]);
    EXPECT_LT(t, 0.0f);
}

// The cubic's smallest non-negative root, else its largest, from cubics of known roots; among them a
// triple root (the angle would be 0 / 0), double roots that put the cosine at +-1, where rounding may
// carry it past, and cubics whose first cube-root term vanishes.
TEST(LightProbeInterpolationTest, OuterCellCubicRoots)
{
    const struct
    {
        double r0, r1, r2;
        float expected;
    } roots[] = {
        {1, 2, 3, 1}, {-1, -2, -3, -1}, {-1, 2, 5, 2},        {2, 2, 2, 2}, {2, 2, 5, 2},
        {4, 4, 1, 1}, {-1, -1, 4, 4},   {0.5, 0.5, 0.5, 0.5}, {0, 6, 7, 0},
    };
    for (const auto& c : roots)
    {
        SCOPED_TRACE(testing::Message() << c.r0 << " " << c.r1 << " " << c.r2);
        const double a = -(c.r0 + c.r1 + c.r2);
        const double b = c.r0 * c.r1 + c.r1 * c.r2 + c.r0 * c.r2;
        const double cc = -c.r0 * c.r1 * c.r2;
        const float t = SolveOuterCellCubic(float(a), float(b), float(cc));
        EXPECT_TRUE(std::isfinite(t));
        EXPECT_NEAR(c.expected, t, 2e-3f);
    }
    // One real root: (t - 1)(t^2 + 1), and t^3 + 8 whose root is -2.
    EXPECT_NEAR(1.0f, SolveOuterCellCubic(-1.0f, 1.0f, -1.0f), 1e-5f);
    EXPECT_NEAR(-2.0f, SolveOuterCellCubic(0.0f, 0.0f, 8.0f), 1e-5f);
    EXPECT_NEAR(3.0f, SolveOuterCellCubic(0.0f, 0.0f, -27.0f), 1e-5f);
}

TEST(LightProbeInterpolationTest, OuterCellQuadraticRoots)
{
    const struct
    {
        float a, b, c, expected;
    } cases[] = {
        {0.0f, 2.0f, -4.0f, 2.0f},  // linear: -c / b
        {1e-6f, 2.0f, -4.0f, 2.0f}, // |a| below 1e-5 counts as linear
        {0.0f, 1e-6f, -4.0f, 0.0f}, // neither term: 0
        {1.0f, 0.0f, 1.0f, 0.0f},   // no real root: 0
        {1.0f, -3.0f, 2.0f, 2.0f},  // roots 1 and 2: (sqrt(d) - b) / 2a
        {-1.0f, 3.0f, -2.0f, 1.0f}, // the same roots, the other sign
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c);
        EXPECT_FLOAT_EQ(c.expected, SolveOuterCellQuadratic(c.a, c.b, c.c));
    }
}

// Probes whose hull rays are parallel make the outer cells quadratic (linear in fact): a unit square of
// probes in z = 0 with every ray straight up.
TEST(LightProbeInterpolationTest, ParallelRaysGiveQuadraticOuterCells)
{
    const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 0, 0)};
    const Vector3f rays[3] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
    Tetrahedron cell;
    cell.indices[0] = 0, cell.indices[1] = 1, cell.indices[2] = 2, cell.indices[3] = -2;
    // det(B - A, C - A, p - A - t r) = 0: with E1 = (0, 1, 0), E2 = (1, 0, 0) it is -z + t = 0 up to sign:
    // t^2: 0; t: -r . (E1 x E2) = 1; 1: (p - A) . (E1 x E2) = -z.
    cell.matrix.Get(1, 3) = 1.0f;
    cell.matrix.Get(2, 2) = -1.0f;
    float w[4], t;
    ComputeOuterCellWeights(positions[0], positions[1], positions[2], rays, Vector3f(0.25f, 0.5f, 3.0f), cell, w, t);
    EXPECT_FLOAT_EQ(3.0f, t);
    EXPECT_FLOAT_EQ(0.25f, w[0]);
    EXPECT_FLOAT_EQ(0.5f, w[1]);
    EXPECT_FLOAT_EQ(0.25f, w[2]);
    EXPECT_EQ(0.0f, w[3]);
    // Below the triangle: the inner side.
    ComputeOuterCellWeights(positions[0], positions[1], positions[2], rays, Vector3f(0.25f, 0.5f, -1.0f), cell, w, t);
    EXPECT_EQ(-1.0f, w[3]);
    EXPECT_EQ(0.0f, w[0] + w[1] + w[2]);
}

TEST(LightProbeInterpolationTest, TriangleWeightsInEachPlaneAndWithoutArea)
{
    const struct
    {
        const char* name;
        Vector3f a, b, c, p, expected;
    } cases[] = {
        {"xy", Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0.25f, 0.25f, 0),
         Vector3f(0.5f, 0.25f, 0.25f)},
        {"xy reversed", Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 0, 0), Vector3f(0.5f, 0.25f, 0),
         Vector3f(0.25f, 0.25f, 0.5f)},
        {"yz", Vector3f(2, 0, 0), Vector3f(2, 4, 0), Vector3f(2, 0, 4), Vector3f(2, 1, 2),
         Vector3f(0.25f, 0.25f, 0.5f)},
        {"zx", Vector3f(0, 1, 0), Vector3f(0, 1, 2), Vector3f(2, 1, 0), Vector3f(1, 1, 0.5f),
         Vector3f(0.25f, 0.25f, 0.5f)},
        {"beyond a side", Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0),
         Vector3f(-1, 1, 1)},
        // Without area the weights are this system's own choice: the point's place along the longest side.
        {"collinear", Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(1.5f, 0, 0),
         Vector3f(0.25f, 0, 0.75f)},
        {"collinear, point off the line", Vector3f(0, 0, 0), Vector3f(0, 0, 4), Vector3f(0, 0, 1), Vector3f(5, 5, 1),
         Vector3f(0.75f, 0.25f, 0)},
        {"collinear, past the end", Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(9, 0, 0),
         Vector3f(0, 0, 1)},
        {"one point", Vector3f(1, 2, 3), Vector3f(1, 2, 3), Vector3f(1, 2, 3), Vector3f(0, 0, 0), Vector3f(1, 0, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Vector3f w = TriangleBarycentricWeights(c.a, c.b, c.c, c.p);
        EXPECT_FLOAT_EQ(c.expected.x, w.x);
        EXPECT_FLOAT_EQ(c.expected.y, w.y);
        EXPECT_FLOAT_EQ(c.expected.z, w.z);
    }
}
