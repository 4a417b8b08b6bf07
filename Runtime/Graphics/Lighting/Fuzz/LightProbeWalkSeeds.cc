// Writes the probe walk fuzzer's seeds with the asset's own writer: no probes, and grids of 2 and 3 probes
// a side with their inner and outer cells, for both readers. Usage: LightProbeWalkSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Graphics/Lighting/Probes/TestSupport/LightProbeCellBuilder.h"
#include "Runtime/Graphics/Settings/Fuzz/LightingDataFuzzSupport.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
void FillGrid(LightProbes& probes, int n)
{
    LightProbeData data;
    BuildLightProbeGrid(data, n, 1.5f);
    dynamic_array<SphericalHarmonicsL2> coefficients(data.m_Positions.size(), kMemTempAlloc);
    for (size_t i = 0; i < coefficients.size(); ++i)
        coefficients[i].sh[0] = float(i);
    dynamic_array<LightProbeOcclusion> occlusion(data.m_Positions.size(), kMemTempAlloc);
    probes.SetBakedData(data, coefficients, occlusion);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string folder = argv[1];
    LightingDataFuzzScope scope;
    LightProbes* empty = scope.NewLightProbes();
    LightProbes* small = scope.NewLightProbes();
    LightProbes* grid = scope.NewLightProbes();
    FillGrid(*small, 2);
    FillGrid(*grid, 3);
    for (uint8_t mode = 0; mode < 2; ++mode)
    {
        WriteSelectedFuzzSeed(folder, "empty", mode, 0, WriteObjectBytes(*empty, 0));
        WriteSelectedFuzzSeed(folder, "grid2", mode, 0, WriteObjectBytes(*small, 0));
        WriteSelectedFuzzSeed(folder, "grid3", mode, 0, WriteObjectBytes(*grid, 0));
    }
    scope.Destroy(empty);
    scope.Destroy(small);
    scope.Destroy(grid);
    return 0;
}
