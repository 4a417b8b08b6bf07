#pragma once
// The camera step that gives the forward loop its lights: before a camera's render loops run, its
// lights are culled against its view, each visible node gets its light list, and the result becomes
// the current lighting frame; once the loops are done the frame is dropped again. Cameras rendered
// from inside another camera's render put the outer frame back when they end.
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"

struct CameraCullingParameters;
struct CullResults;

// The view light culling sees for the cull's parameters; shadowDistance: the quality level's,
// limited by the camera's far distance.
LightCullingCamera MakeLightCullingCamera(const CameraCullingParameters& parameters, bool stereo,
                                          float shadowDistance);

// The two halves of the step, as the camera hooks run them. Cameras that need no lighting (a
// replacement cull, or results without lighting) get no frame, so the previous one stays.
void BeginCameraLightingFrame(CullResults& results);
void EndCameraLightingFrame(CullResults& results);
// Registers both halves with the camera render hooks (done once at start-up), with the step that
// writes the active scene's ambient built-ins for every camera once its render nodes are built.
void RegisterCameraLightingStep();
void UnregisterCameraLightingStep();
