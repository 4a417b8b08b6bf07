#pragma once
// The mesh a canvas renderer draws for a run of quads given as UI vertices, four a quad in the
// order the text generator writes them: the vertices split into the mesh's channels and two
// triangles a quad, wound clockwise as the canvas draws them.
#include "Runtime/Mono/ManagedApi/CoreModule/Mesh.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedValueList.h"
#include "Runtime/Mono/ManagedApi/UIModule/UIVertex.h"

OrvixEngine::Mesh* QuadMesh(ManagedValueList<OrvixEngine::UIVertex>* quads);
