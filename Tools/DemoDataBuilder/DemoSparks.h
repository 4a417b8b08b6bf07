#pragma once
// The first scene's sparks: a particle system at the point where the disc comes to rest, bursting
// once as the disc lands.
#include <cstdint>

namespace DemoAuthoring
{
class DemoFile;

void AddFirstSceneSparks(DemoFile& file);
// The sparks' fixed random seed (160 unless set): bundles that differ in it alone differ only in
// the sparks' particles.
void SetSparksSeed(uint32_t seed);
} // namespace DemoAuthoring
