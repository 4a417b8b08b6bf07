#pragma once
// Holders of the shared vertex format for a fixed channel mask. Static
// initialisers register them; the graphics start-up fills them once the formats
// exist. The format type belongs to graphics and stays opaque here.
#include <cstdint>

class MeshVertexFormat;

struct StaticVertexFormat
{
    int32_t channelMask;
    // Null until the graphics start-up has filled the holders.
    MeshVertexFormat* format;
    // The process-wide list, in registration order.
    StaticVertexFormat* next;
};

// Stores the mask, clears the format and appends the holder to the list. Does not
// allocate, so static initialisers may call it; a holder already listed is left where it is.
void RegisterStaticVertexFormat(StaticVertexFormat& holder, int32_t channelMask);
// Takes the holder off the list (holders that do not live for the whole run).
void UnregisterStaticVertexFormat(StaticVertexFormat& holder);

// Gives every listed holder, in registration order, the format for its mask.
typedef MeshVertexFormat* (*VertexFormatForMaskFunction)(int32_t channelMask, void* userData);
void FillStaticVertexFormats(VertexFormatForMaskFunction formatForMask, void* userData);
// Back to null, for the graphics shutdown.
void ClearStaticVertexFormats();
