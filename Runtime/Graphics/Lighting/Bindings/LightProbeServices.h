#pragma once
// Joins the light probes to the renderers and the render loops: node preparation locates renderers among
// the probes through the renderer probe hooks, and the loops' probe values walk the cells through their
// seam. Both reach the current scene's probes; without probes nothing is located. The proxy-volume manager
// starts with the lighting classes and refreshes in the renderer refresh before the cameras.
#include <cstdint>

#include "Runtime/Core/Math/Vector3.h"

class ModuleRegistrar;
struct LightProbeValuesData;
struct RenderNode;

// The loops' cell walk over their probe data; -1 with zero weights when the data has no cells or positions.
int32_t WalkLightProbeValueCells(const LightProbeValuesData& data, const Vector3f& position, int32_t startCell,
                                 float weights[4]);
// Node preparation: the node's cell and weights among the current probes from the renderer's last cell;
// returns the cell to start from next time. Without probes the node is in no cell (-1) and the start stays.
int32_t LocateRendererInLightProbes(RenderNode& node, const Vector3f& position, int32_t startCell);
// Whether the current scene has probe cells for LocateRendererInLightProbes to search.
bool SceneHasLightProbeCells();

void RegisterLightProbeServicesModule(ModuleRegistrar& registrar);
