/*
 * Expands the operation list into one enumeration, where each row with an identifier becomes a
 * kGfxCmd constant holding the number written in that row. Kinds whose macro is empty add no
 * constant.
 */
#pragma once
// The identifiers of the threaded device's commands, from the operation list.
// They are the stream's byte format: values never change.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceOperationKinds.h"

#define GFX_ID_Command(family, commandId, trait, fields, action, name) kGfxCmd##name = commandId,
#define GFX_ID_Custom(family, command, commandId, name) kGfxCmd##command = commandId,
#define GFX_ID_Create GFX_ID_Custom
#define GFX_ID_Reserved(family, command, commandId, trait, name) kGfxCmd##command = commandId,
#define GFX_ID_ByHand(family, name)
#define GFX_ID_Query(name)
#define GFX_ID_Local(name)
#define GFX_BY_KIND_PREFIX GFX_ID_
#define GFX_STREAM(name, commandId) kGfxCmd##name = commandId,
#define GFX_STREAM_RESERVED GFX_STREAM
enum GfxCommandId : uint32_t
{
#include "Runtime/GfxDevice/threaded/GfxOperationsByKind.inc"
};
#undef GFX_BY_KIND_PREFIX
#undef GFX_STREAM
#undef GFX_STREAM_RESERVED
#undef GFX_ID_Command
#undef GFX_ID_Custom
#undef GFX_ID_Create
#undef GFX_ID_Reserved
#undef GFX_ID_ByHand
#undef GFX_ID_Query
#undef GFX_ID_Local

// These bounds are written by hand and not derived from the enumeration above, so a command
// numbered outside them does not move them.
enum : uint32_t
{
    kGfxCommandFirst = 10001,
    kGfxCommandLast = 10193,
};
