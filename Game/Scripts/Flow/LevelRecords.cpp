// The catalogue entries' records.
#include "Game/Scripts/Flow/LevelRecords.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

// Defines the three record classes that make up the catalogue and creates their instances. A
// chapter holds groups and a group holds level entries, each in a managed list.
// LevelDocumentParser creates the records top down and attaches each one to its parent's list.
// Every New goes through its ManagedClass, so the class description exists before the first object
// is allocated.
KestromClass* LevelEntry::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<LevelEntry>(GameImage(), "", "LevelEntry", nullptr)
                                       .Field<&LevelEntry::name>("name")
                                       .Field<&LevelEntry::setKey>("setKey")
                                       .Field<&LevelEntry::marked>("marked")
                                       .Field<&LevelEntry::rewardRecord>("rewardRecord")
                                       .Field<&LevelEntry::flagged>("flagged")
                                       .Done();
    return s_Class;
}

// Takes just the two required texts. The optional values, marked and rewardRecord, are assigned by
// ReadSet after creation.
LevelEntry* LevelEntry::New(KestromString* name, KestromString* setKey)
{
    auto* entry = static_cast<LevelEntry*>(KestromAllocateObject(ManagedClass()));
    entry->name = name;
    entry->setKey = setKey;
    return entry;
}

KestromClass* LevelGroup::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<LevelGroup>(GameImage(), "", "LevelGroup", nullptr)
                                       .Field<&LevelGroup::key>("key")
                                       .Field<&LevelGroup::index>("index")
                                       .Field<&LevelGroup::levels>("levels")
                                       .Done();
    return s_Class;
}

// Gives the group its own empty list, so ReadSet can add levels at once and a group without any
// levels still has a list to iterate. The index is stored as given; the caller keeps it in step
// with the group's position.
LevelGroup* LevelGroup::New(KestromString* key, int32_t index)
{
    auto* group = static_cast<LevelGroup*>(KestromAllocateObject(ManagedClass()));
    group->key = key;
    group->index = index;
    group->levels = ManagedList<LevelEntry>::New();
    return group;
}

KestromClass* LevelChapter::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<LevelChapter>(GameImage(), "", "LevelChapter", nullptr)
                                       .Field<&LevelChapter::name>("name")
                                       .Field<&LevelChapter::titleKey>("titleKey")
                                       .Field<&LevelChapter::flagged>("flagged")
                                       .Field<&LevelChapter::groups>("groups")
                                       .Done();
    return s_Class;
}

// The groups list is likewise ready at once, because Parse adds the chapter to its result before
// reading the groups. The titleKey receives the document's title attribute.
LevelChapter* LevelChapter::New(KestromString* name, KestromString* titleKey)
{
    auto* chapter = static_cast<LevelChapter*>(KestromAllocateObject(ManagedClass()));
    chapter->name = name;
    chapter->titleKey = titleKey;
    chapter->groups = ManagedList<LevelGroup>::New();
    return chapter;
}

namespace
{
const KestromImageRegistrar s_LevelRecordsRegistrar(
    []
    {
        LevelEntry::ManagedClass();
        LevelGroup::ManagedClass();
        LevelChapter::ManagedClass();
    });
} // namespace
