// The saved progress's record (its fields are its JSON members).
#include "Game/Scripts/Flow/ProgressRecord.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

// Describes the saved form of the progress to the managed runtime and creates records that already
// carry their version. ProgressStore::Save fills one from a PlayerProgress and serializes it;
// ProgressStore::Read checks the version of a deserialized one before using its fields. The
// dictionaries are plain strings here because ProgressStore serializes each of them on its own
// first. PlayerProgress::isNew has no counterpart, so it is never part of a save.
KestromClass* ProgressRecord::ManagedClass()
{
    // The quoted field names are the member names in the JSON, so renaming one leaves saves
    // already written without a match for it.
    static KestromClass* s_Class = ManagedClassDefinition<ProgressRecord>(GameImage(), "", "ProgressRecord", nullptr)
                                       .Field<&ProgressRecord::version>("version")
                                       .Field<&ProgressRecord::currentLevel>("currentLevel")
                                       .Field<&ProgressRecord::counter>("counter")
                                       .Field<&ProgressRecord::unlockedLevels>("unlockedLevels")
                                       .Field<&ProgressRecord::completedLevels>("completedLevels")
                                       .Field<&ProgressRecord::selectedRecord>("selectedRecord")
                                       .Field<&ProgressRecord::unlockedRecords>("unlockedRecords")
                                       .Field<&ProgressRecord::importedLegacy>("importedLegacy")
                                       .Field<&ProgressRecord::flagB>("flagB")
                                       .Method<&ProgressRecord::Construct>(".ctor")
                                       .Done();
    return s_Class;
}

ProgressRecord* ProgressRecord::New()
{
    auto* record = static_cast<ProgressRecord*>(KestromAllocateObject(ManagedClass()));
    // Sets version to 100, which ProgressStore::Save does not do itself; a record saved with
    // another number would be turned away at the next load.
    record->Construct();
    return record;
}

namespace
{
const KestromImageRegistrar s_ProgressRecordRegistrar([] { ProgressRecord::ManagedClass(); });
} // namespace
