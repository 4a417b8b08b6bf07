// The process-wide list of static vertex-format holders.
#include "Runtime/Core/Statics/StaticVertexFormat.h"

// Constant-initialised: holders registered from any translation unit's static
// initialisers find the list ready.
static StaticVertexFormat* s_First = nullptr;
// Kept so that an append can link behind the tail directly; null exactly when s_First is null.
static StaticVertexFormat* s_Last = nullptr;

// Walks the list because next cannot answer the question: it is null for the tail as well as for a
// removed holder.
static bool IsListed(const StaticVertexFormat& holder)
{
    for (const StaticVertexFormat* current = s_First; current != nullptr; current = current->next)
    {
        if (current == &holder)
            return true;
    }
    return false;
}

void RegisterStaticVertexFormat(StaticVertexFormat& holder, int32_t channelMask)
{
    // Both writes come before the listed check, so a second registration replaces the mask and
    // drops the format until the next fill.
    holder.channelMask = channelMask;
    holder.format = nullptr;
    // Appending a listed holder again would close the list into a loop.
    if (IsListed(holder))
        return;
    holder.next = nullptr;
    if (s_Last != nullptr)
        s_Last->next = &holder;
    else
        s_First = &holder;
    s_Last = &holder;
}

void UnregisterStaticVertexFormat(StaticVertexFormat& holder)
{
    StaticVertexFormat* previous = nullptr;
    for (StaticVertexFormat* current = s_First; current != nullptr; previous = current, current = current->next)
    {
        if (current != &holder)
            continue;
        if (previous != nullptr)
            previous->next = current->next;
        else
            s_First = current->next;
        // Otherwise the next registration would link behind a removed holder. For a list of one,
        // previous is null and both ends become null.
        if (s_Last == current)
            s_Last = previous;
        holder.next = nullptr;
        return;
    }
}

void FillStaticVertexFormats(VertexFormatForMaskFunction formatForMask, void* userData)
{
    // With a null callback each listed format becomes null.
    for (StaticVertexFormat* holder = s_First; holder != nullptr; holder = holder->next)
        holder->format = formatForMask != nullptr ? formatForMask(holder->channelMask, userData) : nullptr;
}

void ClearStaticVertexFormats()
{
    for (StaticVertexFormat* holder = s_First; holder != nullptr; holder = holder->next)
        holder->format = nullptr;
}
