#pragma once
// Where a point sits among the baked light probes: the walk through the probe cells to the cell that holds
// the point, its weights in that cell, and the projection of points beyond the hull onto the open outer
// cells. Pure functions of the probe arrays; render jobs and proxy-volume jobs call them at the same time.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Vector3.h"

struct LightProbeData;
struct Tetrahedron;
class LightProbes;

// The arrays the walk reads. Corner and neighbour indices are trusted: the probe asset refuses cells that
// point outside its arrays when it is read or set.
struct LightProbeCells
{
    const Vector3f* positions = nullptr;
    const Vector3f* hullRays = nullptr;
    const Tetrahedron* tetrahedra = nullptr;
    int32_t tetrahedronCount = 0;
};

// The cells of the asset (empty without one), or of probe data.
LightProbeCells GetLightProbeCells(const LightProbes* probes);
LightProbeCells GetLightProbeCells(const LightProbeData& data);

// Walks from the hint (0 when out of range) to the cell holding the position, at most one step per cell.
// The hint is left at the last cell visited; weights are those of that cell's corners (an outer cell has
// three, the fourth is 0); outerParameter is the outer cell's ray parameter, or the inner cell's 0.
// Without cells, the hint becomes -1 and the weights are zero.
void FindTetrahedronWeights(const LightProbeCells& cells, const Vector3f& position, int32_t& hint, float weights[4],
                            float& outerParameter);

// The outer cell's weights: the point's side of the hull triangle ABC, then the ray parameter t at which the
// triangle pushed out along the hull rays passes through the point, and the point's weights in that triangle.
// On the inner side the weights are (0, 0, 0, -1) and the parameter is the side's signed volume.
void ComputeOuterCellWeights(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f* hullRays,
                             const Vector3f& position, const Tetrahedron& cell, float weights[4],
                             float& outerParameter);

// The outer cell's ray parameter from its equation's coefficients: t^3 + a t^2 + b t + c = 0 for a cubic
// cell (the smallest non-negative root, else the largest), a t^2 + b t + c = 0 for a quadratic one.
float SolveOuterCellCubic(float a, float b, float c);
float SolveOuterCellQuadratic(float a, float b, float c);

// The point's barycentric weights in the triangle, from the two axes the triangle is widest in. A triangle
// without area weighs the two ends of its longest side by the point's place along it (all on A when the
// three corners meet).
Vector3f TriangleBarycentricWeights(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p);
