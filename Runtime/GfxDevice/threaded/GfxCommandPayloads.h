#pragma once
// One payload struct per generated command, with the functions that write a
// command from it and read it back; both follow the command list field by field.
#include "Runtime/GfxDevice/threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"

#define F(alignment, type, name) type name;
#define GFX_CMD(Name, Id, Fields, Action)                                                                              \
    struct GfxCmd##Name                                                                                                \
    {                                                                                                                  \
        static constexpr GfxCommandId kId = kGfxCmd##Name;                                                             \
        Fields                                                                                                         \
    };                                                                                                                 \
    static_assert(kGfxCmd##Name == Id, "command list and identifiers agree");
#define GFX_CUSTOM(Name, Id) static_assert(kGfxCmd##Name == Id, "command list and identifiers agree");
#include "Runtime/GfxDevice/threaded/GfxCommands.def"
#undef F
#undef GFX_CMD

// `publish` false: a small state command that the next publication carries (EndDeferred).
#define F(alignment, type, name) writer.Write(payload.name, alignment);
#define GFX_CMD(Name, Id, Fields, Action)                                                                              \
    inline void WriteGfxCommand(GfxCommandWriter& writer, const GfxCmd##Name& payload, bool publish = true)            \
    {                                                                                                                  \
        (void)payload;                                                                                                 \
        writer.Begin(GfxCmd##Name::kId);                                                                               \
        Fields if (publish) writer.End();                                                                              \
        else writer.EndDeferred();                                                                                     \
    }
#undef GFX_CUSTOM
#define GFX_CUSTOM(Name, Id)
#include "Runtime/GfxDevice/threaded/GfxCommands.def"
#undef F
#undef GFX_CMD

#define F(alignment, type, name) reader.Read(payload.name, alignment);
#define GFX_CMD(Name, Id, Fields, Action)                                                                              \
    inline void ReadGfxCommandPayload(GfxCommandReader& reader, GfxCmd##Name& payload)                                 \
    {                                                                                                                  \
        (void)reader;                                                                                                  \
        (void)payload;                                                                                                 \
        Fields                                                                                                         \
    }
#include "Runtime/GfxDevice/threaded/GfxCommands.def"
#undef F
#undef GFX_CMD
#undef GFX_CUSTOM
