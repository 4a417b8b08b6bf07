// The level node's record and the chapter transition's two statics.
#include "Game/Scripts/Flow/LevelNode.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace
{
// Registers the level sequence's node class and holds the two chapter texts as managed static
// fields. Nodes are linked in both directions, but New sets only the backward link. The texts are
// reached through accessors that first make sure ChapterTransition's class exists, because the two
// field handles here stay null until its initializer has filled them.
KestromField* s_EnteringField = nullptr;
KestromField* s_LeavingField = nullptr;
} // namespace

KestromClass* LevelNode::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<LevelNode>(GameImage(), "", "LevelNode", nullptr)
                                       .Field<&LevelNode::level>("level", kKestromFieldPrivate)
                                       .Field<&LevelNode::group>("group", kKestromFieldPrivate)
                                       .Field<&LevelNode::chapter>("chapter", kKestromFieldPrivate)
                                       .Field<&LevelNode::next>("next", kKestromFieldPrivate)
                                       .Field<&LevelNode::previous>("previous", kKestromFieldPrivate)
                                       .Method<&LevelNode::get_Level>("get_Level")
                                       .Method<&LevelNode::set_Level>("set_Level")
                                       .Method<&LevelNode::get_Group>("get_Group")
                                       .Method<&LevelNode::set_Group>("set_Group")
                                       .Method<&LevelNode::get_Chapter>("get_Chapter")
                                       .Method<&LevelNode::set_Chapter>("set_Chapter")
                                       .Method<&LevelNode::get_Next>("get_Next")
                                       .Method<&LevelNode::set_Next>("set_Next")
                                       .Method<&LevelNode::get_Previous>("get_Previous")
                                       .Method<&LevelNode::set_Previous>("set_Previous")
                                       .Done();
    return s_Class;
}

// Stores the given references without copying the records, and leaves the previous node unchanged.
// To chain A and B, a caller passes A as previous when creating B and must also call set_Next on A
// with B; otherwise the sequence can be walked backward only.
LevelNode* LevelNode::New(LevelEntry* level, LevelGroup* group, LevelChapter* chapter, LevelNode* previous)
{
    auto* node = static_cast<LevelNode*>(KestromAllocateObject(ManagedClass()));
    node->level = level;
    node->group = group;
    node->chapter = chapter;
    node->previous = previous;
    return node;
}

KestromClass* ChapterTransition::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<ChapterTransition>(GameImage(), "", "ChapterTransition", nullptr).Done();
        // The static fields are added to the finished class, so this has to follow Done. Being
        // inside the initializer, it happens once; the handles are then reused by both accessors.
        s_EnteringField = AddManagedStaticField<KestromString*>(klass, "enteringChapter", 0x16);
        s_LeavingField = AddManagedStaticField<KestromString*>(klass, "leavingChapter", 0x16);
        return klass;
    }();
    return s_Class;
}

// Returns a reference to the static itself, so a caller can both read the text and assign to it,
// for instance to clear it.
KestromString*& ChapterTransition::enteringChapter()
{
    ManagedClass();
    return ManagedStatic<KestromString*>(s_EnteringField);
}

KestromString*& ChapterTransition::leavingChapter()
{
    // Without this call, a first access could use a null field handle.
    ManagedClass();
    return ManagedStatic<KestromString*>(s_LeavingField);
}

namespace
{
// Requests both classes, which also creates the two static fields.
const KestromImageRegistrar s_LevelNodeRegistrar(
    []
    {
        LevelNode::ManagedClass();
        ChapterTransition::ManagedClass();
    });
} // namespace
