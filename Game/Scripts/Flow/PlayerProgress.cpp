// The progress's record and its fresh form.
#include "Game/Scripts/Flow/PlayerProgress.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

// Describes the progress object to the managed runtime and builds its starting state. ManagedClass
// pairs members and methods with their managed names once and keeps the result; New allocates from
// that class and gives the three dictionaries an instance each, so the setters and queries can use
// them without a null check. Holds is the shared lookup behind the IsLevelUnlocked,
// IsLevelCompleted and IsRecordUnlocked queries, while the setters write straight into the
// dictionaries.
KestromClass* PlayerProgress::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<PlayerProgress>(GameImage(), "", "PlayerProgress", nullptr)
                                       .Field<&PlayerProgress::currentLevel>("currentLevel", kKestromFieldPrivate)
                                       .Field<&PlayerProgress::unlockedLevels>("unlockedLevels", kKestromFieldPrivate)
                                       .Field<&PlayerProgress::completedLevels>("completedLevels", kKestromFieldPrivate)
                                       .Field<&PlayerProgress::selectedRecord>("selectedRecord", kKestromFieldPrivate)
                                       .Field<&PlayerProgress::unlockedRecords>("unlockedRecords", kKestromFieldPrivate)
                                       .Field<&PlayerProgress::isNew>("isNew", kKestromFieldPrivate)
                                       .Field<&PlayerProgress::importedLegacy>("importedLegacy", kKestromFieldPrivate)
                                       .Field<&PlayerProgress::flagB>("flagB", kKestromFieldPrivate)
                                       .Field<&PlayerProgress::counter>("counter", kKestromFieldPrivate)
                                       .Method<&PlayerProgress::IsLevelUnlocked>("IsLevelUnlocked")
                                       .Method<&PlayerProgress::SetLevelUnlocked>("SetLevelUnlocked")
                                       .Method<&PlayerProgress::IsLevelCompleted>("IsLevelCompleted")
                                       .Method<&PlayerProgress::SetLevelCompleted>("SetLevelCompleted")
                                       .Method<&PlayerProgress::IsRecordUnlocked>("IsRecordUnlocked")
                                       .Method<&PlayerProgress::SetRecordUnlocked>("SetRecordUnlocked")
                                       .Done();
    return s_Class;
}

PlayerProgress* PlayerProgress::New(KestromString* defaultLevel)
{
    // New assigns only the fields below; selectedRecord, counter and the flags stay as the
    // allocation leaves them. ProgressStore::Read leans on this, since it never sets isNew.
    auto* progress = static_cast<PlayerProgress*>(KestromAllocateObject(ManagedClass()));
    progress->currentLevel = defaultLevel;
    progress->unlockedLevels = ManagedStringDictionary<bool>::New();
    // IsLevelUnlocked looks only in the dictionary and never at currentLevel, so the starting
    // level needs its own entry.
    progress->unlockedLevels->set_Item(defaultLevel, true);
    progress->completedLevels = ManagedStringDictionary<bool>::New();
    progress->unlockedRecords = ManagedStringDictionary<bool>::New();
    return progress;
}

// IndexOf gives a negative number for an absent key, so position and value are both tested: a key
// held at position 0 with false passes 0 >= 0 and still answers false.
bool PlayerProgress::Holds(ManagedStringDictionary<bool>* values, KestromString* key)
{
    // A null key counts as not held and never reaches IndexOf.
    if (key == nullptr)
        return false;
    const int32_t at = values->IndexOf(key);
    return at >= 0 && values->ValueAt(at);
}

namespace
{
const KestromImageRegistrar s_PlayerProgressRegistrar([] { PlayerProgress::ManagedClass(); });
} // namespace
