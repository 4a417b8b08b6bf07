#pragma once
// Memory labels: the category every allocation names. The label selects the
// allocator that serves the request and names the block in reports.
#include <cstdint>

typedef int32_t MemoryLabel;

enum MemoryLabelId : MemoryLabel
{
#define MEMORY_LABEL(name, number) kMem##name = number,
#include "Runtime/Core/Memory/MemoryLabels.def"
#undef MEMORY_LABEL
};

enum
{
    kMemLabelFixedCount = 143,  // labels 0..142 have names
    kMemLabelCustomFirst = 143, // labels 143..654 index the custom table
    kMemLabelCustomCount = 512,
};

// The name used in reports: the fixed label's name, "Custom" above 142.
const char* GetMemoryLabelName(MemoryLabel label);

// Allocation options (bit set).
enum AllocateOptions : int
{
    kAllocateOptionNone = 0,
    kAllocateOptionReturnNullIfOutOfMemory = 1 << 0,
};
