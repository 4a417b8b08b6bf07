#pragma once
// Work items: copies of a material's record that travel to the processor's worker and back.
#include "Runtime/Graphics/Procedural/ProceduralRecords.h"

class ProceduralMaterial;

// Copies the material's record, then marks each output's data flag with whether its texture resolves.
void CopyFromMaterial(SubstanceWorkItem& item, const ProceduralMaterial& material);
SubstanceWorkItem* CopyWorkItemFromMaterial(const ProceduralMaterial& material);
void DestroyWorkItem(SubstanceWorkItem* item);
