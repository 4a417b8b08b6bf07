#pragma once
// Linking: the assemblies of the queued materials pushed into one linker handle, their outputs given
// pixel formats and channel layouts, selected, linked once, and one engine handle made that all of
// them share through a counted SubstanceLinkedData. Runs on the processor's worker.
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Procedural/ProceduralRecords.h"
#include "StandIns/ProceduralKit/ProceduralKit.h"

class SubstanceSystem;

void PackSubstances(SubstanceSystem& system, std::vector<SubstanceWorkItem*>& items);
// Gives each output its format and channels; 0 or the linker's code.
uint32_t ShuffleOutputs(SubstanceLinkerHandle* linker, std::vector<ProceduralOutput>& outputs,
                        ExactArray<SubstanceInput>& inputs);
// The linker's UID collision callback for the material being pushed.
void OnLinkerUIDCollision(SubstanceLinkerHandle* handle, uint32_t kind, uint32_t previousUID, uint32_t newUID);
// The pixel format code outputs of a generation format are generated in.
uint32_t PixelFormatFromGenerationFormat(int32_t generationFormat);
// "$outputsize" or "$randomseed" of a material with the constants bit.
bool IsConstantInput(const SubstanceWorkItem& item, const SubstanceInput& input);
