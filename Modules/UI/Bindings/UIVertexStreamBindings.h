#pragma once
// The canvas renderer's static stream calls between a managed list of UI vertices and one managed
// list per channel (positions, colours, four coordinate sets, normals, tangents) and an index
// list. A null or malformed list, or an index outside a channel list, raises the managed argument
// exception and leaves every output as it was.
#include "Runtime/Mono/ScriptingTypes.h"

void CanvasRenderer_CUSTOM_SplitUIVertexStreamsInternal(ScriptingObjectPtr verts, ScriptingObjectPtr positions,
                                                        ScriptingObjectPtr colors, ScriptingObjectPtr uv0S,
                                                        ScriptingObjectPtr uv1S, ScriptingObjectPtr uv2S,
                                                        ScriptingObjectPtr uv3S, ScriptingObjectPtr normals,
                                                        ScriptingObjectPtr tangents);
void CanvasRenderer_CUSTOM_SplitIndicesStreamsInternal(ScriptingObjectPtr verts, ScriptingObjectPtr indices);
void CanvasRenderer_CUSTOM_CreateUIVertexStreamInternal(ScriptingObjectPtr verts, ScriptingObjectPtr positions,
                                                        ScriptingObjectPtr colors, ScriptingObjectPtr uv0S,
                                                        ScriptingObjectPtr uv1S, ScriptingObjectPtr uv2S,
                                                        ScriptingObjectPtr uv3S, ScriptingObjectPtr normals,
                                                        ScriptingObjectPtr tangents, ScriptingObjectPtr indices);

void RegisterUIVertexStreamInternalCalls();
