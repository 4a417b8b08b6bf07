#pragma once
// Builds probe cells the way a baking tool would, for tests and benchmarks: the inner cells' weight
// matrices, the open outer cells over every hull triangle with their ray equations, the hull rays (from the
// centre of the probes outwards) and the neighbour links.
#include <array>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Graphics/Lighting/Probes/LightProbes.h"

// Fills the data's cells and hull rays from the positions already in it and the inner tetrahedra (corner
// indices). Outer cells follow the inner ones, one per hull triangle.
void BuildLightProbeCells(LightProbeData& data, const std::vector<std::array<int32_t, 4>>& inner);

// Probes on an n x n x n grid of the given spacing from the origin, each grid cube cut into six cells.
void BuildLightProbeGrid(LightProbeData& data, int n, float spacing);
