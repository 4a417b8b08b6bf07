#pragma once
// Compile-time checks of the engine's numbered lists (class IDs, manager slots, player-loop steps):
// a number or a name given twice would otherwise only show at run time, as a lookup that finds
// the wrong entry.
#include <cstddef>

constexpr bool IsSameListName(const char* a, const char* b)
{
    for (; *a != '\0' && *a == *b; ++a, ++b)
    {
    }
    return *a == *b;
}

// Index of the first row whose number an earlier row already has; -1 when every number differs.
template <typename Row, size_t N, typename Number>
constexpr int FindRepeatedListNumber(const Row (&rows)[N], Number Row::*number)
{
    for (size_t i = 0; i < N; ++i)
    {
        for (size_t j = 0; j < i; ++j)
        {
            if (rows[i].*number == rows[j].*number)
                return int(i);
        }
    }
    return -1;
}

// Index of the first row whose name an earlier row already has; -1 when every name differs.
template <typename Row, size_t N> constexpr int FindRepeatedListName(const Row (&rows)[N], const char* Row::*name)
{
    for (size_t i = 0; i < N; ++i)
    {
        for (size_t j = 0; j < i; ++j)
        {
            if (IsSameListName(rows[i].*name, rows[j].*name))
                return int(i);
        }
    }
    return -1;
}
