#pragma once
// The private mesh behind a mesh filter's script-facing mesh: the first script
// access copies the shared mesh, later ones get the same copy.
class Mesh;
class Object;

// The filter's own mesh: the mesh itself when the filter already owns it, else a copy
// named "<name> Instance" owned by the filter. Without a mesh, or for one whose vertex
// bytes were dropped after upload, the filter takes a new empty mesh or that mesh itself.
Mesh* GetInstantiatedMesh(Mesh* mesh, Object& filter);

// Whether the engine plays, asked before copying: a copy made outside play leaks, which is logged.
// The player runtime above answers it (the composition root installs it); unset, the engine plays,
// as a player always does.
void SetMeshPlayModeQuery(bool (*isPlaying)());
