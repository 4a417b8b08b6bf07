#pragma once
// Drawing a generated text mesh on the current device: its triangles (every sub-mesh) through the
// GUI geometry path, with every pass of the material. The caller sets the matrices and material values.
class Mesh;
class Material;

void DrawTextMeshGeometry(const Mesh& mesh, Material& material);
