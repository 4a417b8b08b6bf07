#pragma once
// One generation of one material on the processor's worker: the package made current with its
// budget, cached outputs taken, changed inputs pushed, the outputs to compute chosen and pushed, the
// computation run, new results written to the cache and handed back to the main thread.
#include <cstdint>
#include <set>

#include "Runtime/Graphics/Procedural/ProceduralRecords.h"
#include "StandIns/ProceduralKit/ProceduralKit.h"

class SubstanceSystem;

// Per-core codes and budget of a package's hard-resources record.
SubstanceHardResources MakeHardResources(int32_t processorUsage, int32_t processorCount, uint64_t budget);
// The budget of a level: 0 64 MiB, 1 128 MiB, 2 256 MiB, 3 none; above 3 the fallback.
uint64_t BudgetForLevel(int32_t level, uint64_t above);

void ApplyInputs(SubstanceSystem& system, SubstanceWorkItem& item, bool& anyChange, int pass,
                 std::set<uint32_t>& regenerate);
void RequestOutputs(SubstanceSystem& system, SubstanceWorkItem& item, bool& anyChange, int pass,
                    std::set<uint32_t>& regenerate, const std::set<uint32_t>& loaded);
