#pragma once
// The class IDs of ClassIDs.def as kClassID<Name> constants and as a table, for registrations and
// for code that needs a class by number because the class lives in a layer it cannot include.
#include <cstdint>

#include "Runtime/Objects/Types/NumberedListChecks.h"

#define CLASS_ID(id, Name) constexpr int32_t kClassID##Name = id;
#include "Runtime/Objects/Types/ClassIDs.def"
#undef CLASS_ID

struct ClassIDEntry
{
    int32_t classID;
    const char* name;
};

inline constexpr ClassIDEntry kClassIDTable[] = {
#define CLASS_ID(id, Name) {id, #Name},
#include "Runtime/Objects/Types/ClassIDs.def"
#undef CLASS_ID
};

static_assert(FindRepeatedListNumber(kClassIDTable, &ClassIDEntry::classID) < 0,
              "ClassIDs.def gives one class ID to two classes");
static_assert(FindRepeatedListName(kClassIDTable, &ClassIDEntry::name) < 0, "ClassIDs.def lists a class twice");

// The names the serialization and start-up code has used all along.
constexpr int32_t kMonoBehaviourClassID = kClassIDMonoBehaviour;
constexpr int32_t kMonoScriptClassID = kClassIDMonoScript;
constexpr int32_t kBuiltinExtraBehaviourClassID = kClassIDBuiltinExtraBehaviour;
