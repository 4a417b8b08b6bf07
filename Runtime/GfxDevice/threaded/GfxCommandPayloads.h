/*
 * Includes the operation list three times, each time with other macros: first to declare a struct
 * per command, then its write function, then its read function. All three expand the same field
 * list, so the order and alignment of fields cannot differ between writing and reading. A writer
 * puts the command's identifier in front of the fields, and the read function takes only the
 * fields.
 */
#pragma once
// One payload struct per generated command of the operation list, with the
// functions that write a command from it and read it back; both follow the
// command's fields one by one.
#include "Runtime/GfxDevice/GfxDeviceOperationKinds.h"
#include "Runtime/GfxDevice/threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"

// Every kind but Command has no generated payload.
#define GFX_PAYLOAD_Custom(...)
#define GFX_PAYLOAD_Create(...)
#define GFX_PAYLOAD_Reserved(...)
#define GFX_PAYLOAD_ByHand(...)
#define GFX_PAYLOAD_Query(...)
#define GFX_PAYLOAD_Local(...)
#define GFX_BY_KIND_PREFIX GFX_PAYLOAD_

// F decides what a field list turns into and is redefined before each inclusion. Here a field
// becomes a plain member; its alignment matters only to the stream and is dropped.
#define F(alignment, type, name) type name;
#define GFX_PAYLOAD_Command(family, commandId, trait, fields, action, name)                                            \
    struct GfxCmd##name                                                                                                \
    {                                                                                                                  \
        static constexpr GfxCommandId kId = kGfxCmd##name;                                                             \
        fields                                                                                                         \
    };
#include "Runtime/GfxDevice/threaded/GfxOperationsByKind.inc"
#undef F
#undef GFX_PAYLOAD_Command

// `publish` false: a small state command that the next publication carries (EndDeferred).
#define F(alignment, type, name) writer.Write(payload.name, alignment);
// Begin, the fields in list order, then one of the two endings. The cast to void keeps a command
// without fields from warning about an unused payload.
#define GFX_PAYLOAD_Command(family, commandId, trait, fields, action, name)                                            \
    inline void WriteGfxCommand(GfxCommandWriter& writer, const GfxCmd##name& payload, bool publish = true)            \
    {                                                                                                                  \
        (void)payload;                                                                                                 \
        writer.Begin(GfxCmd##name::kId);                                                                               \
        fields if (publish) writer.End();                                                                              \
        else writer.EndDeferred();                                                                                     \
    }
#include "Runtime/GfxDevice/threaded/GfxOperationsByKind.inc"
#undef F
#undef GFX_PAYLOAD_Command

// Uses the same alignment argument as the write pass, so the reader skips the same padding the
// writer left.
#define F(alignment, type, name) reader.Read(payload.name, alignment);
// The identifier must already have been consumed, since it is what tells the caller which payload
// type to pass. Fields are read into the caller's struct in the order they were written.
#define GFX_PAYLOAD_Command(family, commandId, trait, fields, action, name)                                            \
    inline void ReadGfxCommandPayload(GfxCommandReader& reader, GfxCmd##name& payload)                                 \
    {                                                                                                                  \
        (void)reader;                                                                                                  \
        (void)payload;                                                                                                 \
        fields                                                                                                         \
    }
#include "Runtime/GfxDevice/threaded/GfxOperationsByKind.inc"
#undef F
#undef GFX_PAYLOAD_Command

#undef GFX_BY_KIND_PREFIX
#undef GFX_PAYLOAD_Custom
#undef GFX_PAYLOAD_Create
#undef GFX_PAYLOAD_Reserved
#undef GFX_PAYLOAD_ByHand
#undef GFX_PAYLOAD_Query
#undef GFX_PAYLOAD_Local
