// The progress's record and its fresh form.
#include "Game/Scripts/Flow/PlayerProgress.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

KestromClass* PlayerProgress::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<PlayerProgress>(GameImage(), "", "PlayerProgress", nullptr)
                                       .Field<&PlayerProgress::currentLevel>("currentLevel", 0x1)
                                       .Field<&PlayerProgress::unlockedLevels>("unlockedLevels", 0x1)
                                       .Field<&PlayerProgress::completedLevels>("completedLevels", 0x1)
                                       .Field<&PlayerProgress::selectedRecord>("selectedRecord", 0x1)
                                       .Field<&PlayerProgress::unlockedRecords>("unlockedRecords", 0x1)
                                       .Field<&PlayerProgress::isNew>("isNew", 0x1)
                                       .Field<&PlayerProgress::importedLegacy>("importedLegacy", 0x1)
                                       .Field<&PlayerProgress::flagB>("flagB", 0x1)
                                       .Field<&PlayerProgress::counter>("counter", 0x1)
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
    auto* progress = static_cast<PlayerProgress*>(KestromAllocateObject(ManagedClass()));
    progress->currentLevel = defaultLevel;
    progress->unlockedLevels = ManagedStringDictionary<bool>::New();
    progress->unlockedLevels->set_Item(defaultLevel, true);
    progress->completedLevels = ManagedStringDictionary<bool>::New();
    progress->unlockedRecords = ManagedStringDictionary<bool>::New();
    return progress;
}

bool PlayerProgress::Holds(ManagedStringDictionary<bool>* values, KestromString* key)
{
    if (key == nullptr)
        return false;
    const int32_t at = values->IndexOf(key);
    return at >= 0 && values->ValueAt(at);
}

namespace
{
const KestromImageRegistrar s_PlayerProgressRegistrar([] { PlayerProgress::ManagedClass(); });
} // namespace
