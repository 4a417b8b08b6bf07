#pragma once
// The messages a mesh sends to the objects that use it.
#include "Runtime/Objects/Messages/MessageDescriptor.h"

extern MessageDescriptor kDidModifyMeshMessage;       // "OnDidModifyMesh"
extern MessageDescriptor kDidModifyMeshBoundsMessage; // "OnDidModifyMeshBounds"
extern MessageDescriptor kDidDeleteMeshMessage;       // "OnDidModifyMeshDelete", the mesh as argument
