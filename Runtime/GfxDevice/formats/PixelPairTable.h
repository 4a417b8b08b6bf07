#pragma once
// Routine tables over every (source, destination) pair of integer layouts, built at
// compile time from a class template whose Get() gives a pair's routine or none.
#include <array>
#include <cstddef>
#include <utility>

#include "Runtime/GfxDevice/formats/PixelLayouts.h"
#include "Runtime/GfxDevice/formats/PixelRoutines.h"

namespace pixel
{
template <template <int, int> class Entry, size_t... I>
constexpr std::array<PixelRoutine, sizeof...(I)> MakePairTable(std::index_sequence<I...>)
{
    return {Entry<int(I) / kIntegerLayoutCount, int(I) % kIntegerLayoutCount>::Get()...};
}

template <template <int, int> class Entry> constexpr auto MakeIntegerPairTable()
{
    return MakePairTable<Entry>(std::make_index_sequence<size_t(kIntegerLayoutCount) * kIntegerLayoutCount>());
}

// The routine of a pair of integer-layout indices; none for indices outside the table.
template <size_t N> PixelRoutine LookUpPair(const std::array<PixelRoutine, N>& table, int s, int d)
{
    if (s < 0 || d < 0 || s >= kIntegerLayoutCount || d >= kIntegerLayoutCount)
        return nullptr;
    return table[size_t(s) * kIntegerLayoutCount + d];
}
} // namespace pixel
