// The names reports give to memory labels.
#include "Runtime/Core/Memory/MemoryLabel.h"

static const char* const kMemoryLabelNames[] = {
#define MEMORY_LABEL(name, number) #name,
#include "Runtime/Core/Memory/MemoryLabels.def"
#undef MEMORY_LABEL
};

static constexpr MemoryLabel kMemoryLabelNumbers[] = {
#define MEMORY_LABEL(name, number) number,
#include "Runtime/Core/Memory/MemoryLabels.def"
#undef MEMORY_LABEL
};

// The name table is indexed by number, so the definitions must be in order without gaps.
static constexpr bool LabelsAreNumberedInOrder()
{
    for (int i = 0; i < kMemLabelFixedCount; ++i)
    {
        if (kMemoryLabelNumbers[i] != i)
            return false;
    }
    return true;
}

static_assert(sizeof(kMemoryLabelNames) / sizeof(kMemoryLabelNames[0]) == kMemLabelFixedCount,
              "one name per fixed label");
static_assert(LabelsAreNumberedInOrder(), "memory labels are listed in order");

const char* GetMemoryLabelName(MemoryLabel label)
{
    if (static_cast<uint32_t>(label) < static_cast<uint32_t>(kMemLabelFixedCount))
        return kMemoryLabelNames[label];
    return "Custom";
}
