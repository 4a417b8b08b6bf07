#pragma once
// Tests of internal calls: a block laid out as the managed runtime lays out an engine object's
// wrapper (the 16-byte header, then the native pointer), for calls that only read that pointer and
// so need no running managed runtime.
#include "Runtime/Mono/ScriptingTypes.h"

class Object;

struct WrapperStandIn
{
    explicit WrapperStandIn(Object* object) : native(object) {}
    ScriptingObjectPtr Get() { return reinterpret_cast<ScriptingObjectPtr>(this); }

    void* header[2] = {nullptr, nullptr};
    Object* native;
};
static_assert(sizeof(void*) != 8 || sizeof(WrapperStandIn) == 24, "the native pointer follows the 16-byte header");
