#pragma once
// The managed mesh API's channel and triangle array calls, registered under their managed names
// when the engine registers its internal calls.
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

ScriptingArrayPtr Mesh_CUSTOM_GetAllocArrayFromChannelImpl(ScriptingObjectPtr self, int32_t channel,
                                                           int32_t channelType, int32_t dimension);
void Mesh_CUSTOM_SetArrayForChannelImpl(ScriptingObjectPtr self, int32_t channel, int32_t channelType,
                                        int32_t dimension, ScriptingArrayPtr values, int32_t count);
ScriptingArrayPtr Mesh_CUSTOM_GetTrianglesImpl(ScriptingObjectPtr self, int32_t subMesh);
ScriptingArrayPtr Mesh_CUSTOM_GetIndicesImpl(ScriptingObjectPtr self, int32_t subMesh);
bool Mesh_CUSTOM_SetTrianglesImpl(ScriptingObjectPtr self, int32_t subMesh, ScriptingArrayPtr triangles, int32_t count,
                                  bool calculateBounds);
void Mesh_CUSTOM_PrintErrorCantAccessChannel(ScriptingObjectPtr self, int32_t channel);

void RegisterMeshInternalCalls();
// Adds RegisterMeshInternalCalls to the engine's internal-call registrations (once).
void RegisterMeshBindings();
