#pragma once
// The materials the engine makes for itself, each made once and kept until graphics shut down.
class Material;

// Made when graphics initialisation finishes: no shader (so the error shader), hide flags 61; drawn in
// place of a renderer's missing material.
void CreateDefaultMaterial();
Material* GetDefaultMaterial();
// "Standard" (or the error shader), on first use.
Material* GetStandardMaterial();
// The render pipeline's default material when it has one, else the standard material.
Material* GetRendererDefaultMaterial();
// "Hidden/Internal-StencilWrite" (or the error shader), on first use.
Material* GetStencilWriteMaterial();
// Forgets the three (graphics shutdown); the objects themselves go with the other objects.
void ClearBuiltinMaterials();
