#pragma once
// The render passes' sort of small fixed-size records: quicksort with a median-of-three pivot (of
// nine for ranges above 64 records), a depth budget that starts at the record count and shrinks to
// budget / 2 + budget / 4 at every partition, heap sort for a range whose budget is spent, and
// insertion sort for ranges of at most 31 records. It does not keep equal records in order.
#include <cstddef>
#include <cstdint>
#include <utility>

// What one sort did, for tests that check it cannot go quadratic.
struct IntrosortStats
{
    size_t partitions = 0;
    size_t heapSorts = 0; // ranges whose budget ran out
};

namespace introsort_detail
{
enum : ptrdiff_t
{
    kInsertionSortLimit = 31,
    kNinetherLimit = 64,
};

template <class T, class Less> void InsertionSort(T* first, T* last, Less& less)
{
    for (T* i = first + 1; i < last; ++i)
    {
        if (!less(*i, *(i - 1)))
            continue;
        T value = std::move(*i);
        T* j = i;
        do
        {
            *j = std::move(*(j - 1));
            --j;
        } while (j > first && less(value, *(j - 1)));
        *j = std::move(value);
    }
}

template <class T, class Less> void SiftDown(T* first, ptrdiff_t start, ptrdiff_t count, Less& less)
{
    T value = std::move(first[start]);
    ptrdiff_t hole = start;
    for (;;)
    {
        ptrdiff_t child = 2 * hole + 1;
        if (child >= count)
            break;
        if (child + 1 < count && less(first[child], first[child + 1]))
            ++child;
        if (!less(value, first[child]))
            break;
        first[hole] = std::move(first[child]);
        hole = child;
    }
    first[hole] = std::move(value);
}

template <class T, class Less> void HeapSort(T* first, T* last, Less& less)
{
    const ptrdiff_t count = last - first;
    for (ptrdiff_t start = count / 2 - 1; start >= 0; --start)
        SiftDown(first, start, count, less);
    for (ptrdiff_t end = count - 1; end > 0; --end)
    {
        std::swap(first[0], first[end]);
        SiftDown(first, 0, end, less);
    }
}

// Orders the three records so that *b is their median.
template <class T, class Less> void SortThree(T* a, T* b, T* c, Less& less)
{
    if (less(*b, *a))
        std::swap(*a, *b);
    if (less(*c, *b))
    {
        std::swap(*b, *c);
        if (less(*b, *a))
            std::swap(*a, *b);
    }
}

// Moves the pivot to *first.
template <class T, class Less> void ChoosePivot(T* first, T* last, Less& less)
{
    const ptrdiff_t count = last - first;
    T* middle = first + count / 2;
    if (count > kNinetherLimit)
    {
        const ptrdiff_t step = count / 8;
        SortThree(first + 1, first + 1 + step, first + 1 + 2 * step, less);
        SortThree(middle - step, middle, middle + step, less);
        SortThree(last - 1 - 2 * step, last - 1 - step, last - 1, less);
        SortThree(first + 1 + step, middle, last - 1 - step, less);
    }
    else
        SortThree(first + 1, middle, last - 1, less);
    std::swap(*first, *middle);
}

// Hoare partition around *first; returns where the pivot ends, everything before it not greater
// and everything after it not less. Records equal to the pivot stop both scans, so runs of equal
// keys split in the middle instead of going quadratic.
template <class T, class Less> T* Partition(T* first, T* last, Less& less)
{
    T* i = first;
    T* j = last;
    for (;;)
    {
        do
            ++i;
        while (i < last && less(*i, *first));
        do
            --j;
        while (less(*first, *j));
        if (i >= j)
            break;
        std::swap(*i, *j);
    }
    std::swap(*first, *j);
    return j;
}

template <class T, class Less> void SortRange(T* first, T* last, size_t budget, Less& less, IntrosortStats* stats)
{
    while (last - first > kInsertionSortLimit)
    {
        if (budget == 0)
        {
            if (stats != nullptr)
                ++stats->heapSorts;
            HeapSort(first, last, less);
            return;
        }
        budget = budget / 2 + budget / 4;
        if (stats != nullptr)
            ++stats->partitions;
        ChoosePivot(first, last, less);
        T* pivot = Partition(first, last, less);
        // The smaller side recursively, the larger one in the loop: the stack stays logarithmic.
        if (pivot - first < last - (pivot + 1))
        {
            SortRange(first, pivot, budget, less, stats);
            first = pivot + 1;
        }
        else
        {
            SortRange(pivot + 1, last, budget, less, stats);
            last = pivot;
        }
    }
    if (last - first > 1)
        InsertionSort(first, last, less);
}
} // namespace introsort_detail

// Sorts count records ascending under less (a strict weak order).
template <class T, class Less> void Introsort(T* records, size_t count, Less less, IntrosortStats* stats = nullptr)
{
    if (records == nullptr || count < 2)
        return;
    introsort_detail::SortRange(records, records + count, count, less, stats);
}
