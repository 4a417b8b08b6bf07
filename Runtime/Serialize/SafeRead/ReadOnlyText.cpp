// Finding the read-only segment of the program image from its program headers.
#include "Runtime/Serialize/SafeRead/ReadOnlyText.h"

#if defined(__linux__) || defined(__ANDROID__)
#include <link.h>

namespace
{
// Literals of every statically linked library are merged into one section,
// so the segment holding this one holds all of them.
const char kReadOnlyTextProbe[] = "read-only text probe";

int FindProbeSegment(struct dl_phdr_info* info, size_t, void* data)
{
    ReadOnlyTextRange& range = *static_cast<ReadOnlyTextRange*>(data);
    const uintptr_t probe = reinterpret_cast<uintptr_t>(kReadOnlyTextProbe);
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD)
            continue;
        const uintptr_t begin = uintptr_t(info->dlpi_addr + segment.p_vaddr);
        const uintptr_t end = begin + uintptr_t(segment.p_memsz);
        if (probe < begin || probe >= end)
            continue;
        // A writable segment (or one made read-only only after relocation) may change.
        if ((segment.p_flags & PF_W) == 0)
        {
            range.begin = begin;
            range.end = end;
        }
        return 1;
    }
    return 0;
}

ReadOnlyTextRange FindReadOnlyTextRange()
{
    ReadOnlyTextRange range;
    dl_iterate_phdr(&FindProbeSegment, &range);
    return range;
}
} // namespace

ReadOnlyTextRange GetReadOnlyTextRange()
{
    static const ReadOnlyTextRange s_Range = FindReadOnlyTextRange();
    return s_Range;
}
#else
ReadOnlyTextRange GetReadOnlyTextRange()
{
    return ReadOnlyTextRange();
}
#endif
