// The scene flow's record, its sequence and its moves between levels.
#include "Game/Scripts/Flow/SceneFlow.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Common/SingleInstance.h"
#include "Game/Scripts/Flow/AppSettings.h"
#include "Game/Scripts/Flow/LevelCatalog.h"
#include "Runtime/Mono/ManagedApi/CoreModule/SceneManagement.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticEvent.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;
using OrvixEngine::SceneManagement::Scene;
using OrvixEngine::SceneManagement::SceneManager;

namespace
{
// Flattens the catalogue's chapters, groups and levels into one linked sequence and moves the
// player along it, keeping the current level in the saved progress. Awake has to run before any
// move, because it registers the flow, takes the progress service and builds the sequence.
// CompleteCurrent and GoPrevious go through MoveTo, which records the level being left and then
// either loads the target at once or goes by way of the chapter map when the chapter changes.
// LoadByName skips that bookkeeping and goes straight to LoadNode.
const char* const kNoChapterMapMessage = "The chapter map is not in this build; the level stays";

// Null when the build has no such scene (the engine has said so); nothing is left then.
OrvixEngine::AsyncOperation* LoadSingle(KestromString* scene)
{
    return SceneManager::LoadSceneAsyncNameIndexInternal(scene, -1, false, true);
}
} // namespace

KestromClass* SceneFlow::FlowEvent::ManagedClass()
{
    // The delegate is nested in SceneFlow's class, so that class is built first. Its two object
    // parameters must match the two entries Raise puts in its argument array.
    static KestromClass* s_Class =
        KestromDefineNestedDelegateClass(ManagedClassOf<SceneFlow>(), "FlowEvent", ManagedTypeRecord<void>(),
                                         {ManagedTypeRecord<KestromObject*>(), ManagedTypeRecord<KestromObject*>()});
    return s_Class;
}

KestromClass* SceneFlow::ManagedClass()
{
    // The lambda runs on the first call only and the result is cached, so the class is defined and
    // declared as a single instance exactly once.
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<SceneFlow>(GameImage(), "", "SceneFlow", ManagedClassOf<MonoBehaviour>())
                .Field<&SceneFlow::LevelLoading>("LevelLoading", kKestromFieldPrivate)
                .Field<&SceneFlow::LevelSceneChanging>("LevelSceneChanging", kKestromFieldPrivate)
                .Field<&SceneFlow::SceneLeaving>("SceneLeaving", kKestromFieldPrivate)
                .Field<&SceneFlow::nodesByName>("nodesByName", kKestromFieldPrivate)
                .Field<&SceneFlow::nodes>("nodes", kKestromFieldPrivate)
                .Field<&SceneFlow::current>("current", kKestromFieldPrivate)
                .Field<&SceneFlow::progressService>("progressService", kKestromFieldPrivate)
                .Method<&SceneFlow::Construct>(".ctor")
                .Method<&SceneFlow::Awake>("Awake")
                .Method<&SceneFlow::CurrentLevelName>("CurrentLevelName")
                .Method<&SceneFlow::Current>("Current")
                .Method<&SceneFlow::CompleteCurrent>("CompleteCurrent")
                .Method<&SceneFlow::GoPrevious>("GoPrevious")
                .Method<&SceneFlow::LoadByName>("LoadByName")
                .Method<&SceneFlow::ReturnToChapterMap>("ReturnToChapterMap")
                .Method<&SceneFlow::NotifySceneLeaving>("NotifySceneLeaving")
                .Done();
        SingleInstance<SceneFlow>::Declare(klass);
        return klass;
    }();
    return s_Class;
}

SceneFlow* SceneFlow::get_Instance()
{
    return SingleInstance<SceneFlow>::Live();
}

void SceneFlow::ClearInstance()
{
    SingleInstance<SceneFlow>::Clear();
}

void SceneFlow::Construct()
{
    // Build adds to both containers without creating them, so they have to exist before Awake.
    nodesByName = ManagedStringDictionary<LevelNode*>::New();
    nodes = ManagedList<LevelNode>::New();
}

void SceneFlow::Awake()
{
    // Tested before the slot is written, or the flow would find itself there. A flow that returns
    // here gets no progress service and an empty sequence.
    if (get_Instance() != nullptr)
    {
        GameText::LogError("A second scene flow was loaded; the first one stays in charge");
        return;
    }
    SingleInstance<SceneFlow>::Slot() = this;
    // Build reads the saved level through this service, so it is set first.
    progressService = NotNull(AppSettings::get_Instance())->get_Progress();
    Build();
}

void SceneFlow::Build()
{
    ManagedList<LevelChapter>* chapters = NotNull(LevelCatalog::get_Instance())->get_Chapters();
    // Declared outside all three loops so that the chain runs across group and chapter borders:
    // with levels A and B in one chapter and C in the next, C is made with B as its previous node.
    LevelNode* previous = nullptr;
    for (int32_t c = 0; c < chapters->Count(); ++c)
    {
        LevelChapter* chapter = (*chapters)[c];
        for (int32_t g = 0; g < chapter->groups->Count(); ++g)
        {
            LevelGroup* group = (*chapter->groups)[g];
            for (int32_t l = 0; l < group->levels->Count(); ++l)
            {
                LevelEntry* level = (*group->levels)[l];
                previous = LevelNode::New(level, group, chapter, previous);
                nodesByName->set_Item(level->name, previous);
                nodes->Add(previous);
            }
        }
    }
    // Forward links need a second pass, since a node's successor does not exist yet when the node
    // is made. With three nodes n runs 1, 0, and the last node gets no next; with one node or none
    // the loop does not run.
    for (int32_t n = nodes->Count() - 2; n >= 0; --n)
        (*nodes)[n]->next = (*nodes)[n + 1];
    KestromString* saved = progressService->get_Progress()->currentLevel;
    // A missing saved name is turned into -1 here without a lookup, so it takes the same path as a
    // name the catalogue lacks.
    const int32_t at = saved != nullptr ? nodesByName->IndexOf(saved) : -1;
    if (at >= 0)
        current = nodesByName->ValueAt(at);
    else if (nodes->Count() > 0)
    {
        GameText::LogWarning("The saved level \"" + GameText::Utf8(saved) +
                             "\" is not in the catalogue; starting at the first level");
        // Only the flow's own field changes here; the stored level name stays as it was until
        // MakeCurrent writes it.
        current = (*nodes)[0];
    }
}

KestromString* SceneFlow::CurrentLevelName()
{
    return NotNull(current)->level->name;
}

void SceneFlow::CompleteCurrent()
{
    KestromString* name = CurrentLevelName();
    // Has to be read before MoveTo marks the level completed. On a first completion before is
    // false and the analytics get true; on a replay they get false. Read afterwards, it would
    // never report a first completion.
    const bool before = progressService->get_Progress()->IsLevelCompleted(name);
    NotNull(AppSettings::get_Instance())->get_Analytics()->CompleteLevel(name, !before);
    MoveTo(current, current->next);
}

void SceneFlow::GoPrevious()
{
    // At the first level nothing happens at all: no save, no notice and no load.
    if (NotNull(current)->previous != nullptr)
        MoveTo(current, current->previous);
}

void SceneFlow::LoadByName(KestromString* name)
{
    const int32_t at = name != nullptr ? nodesByName->IndexOf(name) : -1;
    // Raised before LoadNode, so an unknown name sends no notices and leaves the progress
    // unchanged.
    if (at < 0)
        KestromThrowCorlibIn("System.Collections.Generic", "KeyNotFoundException",
                             "The given key was not present in the dictionary.");
    LoadNode(nodesByName->ValueAt(at));
}

void SceneFlow::ReturnToChapterMap()
{
    // A build without the chapter map stays in its level: the leaving notice would have the level's
    // objects let go of what they still use.
    if (LoadSingle(GameText::Of(kChapterMapScene)) == nullptr)
    {
        GameText::Log(kNoChapterMapMessage);
        return;
    }
    // Reached only once the engine has accepted the load.
    Raise(SceneLeaving);
}

void SceneFlow::MoveTo(LevelNode* from, LevelNode* to)
{
    // Completion is stored before the target is chosen, so it is kept whichever way the move goes
    // on.
    progressService->get_Progress()->SetLevelCompleted(from->level->name, true);
    progressService->Save();
    // A null target means the end of the sequence, which wraps round: completing the last of three
    // levels leads back to node 0.
    if (to == nullptr)
        to = (*nodes)[0];
    if (GameText::Equals(from->chapter->name, to->chapter->name))
    {
        LoadNode(to);
        return;
    }
    // The new level is stored as current before the map is requested. This path does not pass
    // through LoadNode, so LevelLoading and LevelSceneChanging are not raised on it.
    MakeCurrent(to);
    // Both names are set before the load is requested, so they are in place by the time the map
    // scene starts.
    ChapterTransition::leavingChapter() = from->chapter->name;
    ChapterTransition::enteringChapter() = to->chapter->name;
    ReturnToChapterMap();
}

void SceneFlow::MakeCurrent(LevelNode* node)
{
    current = node;
    PlayerProgress* progress = progressService->get_Progress();
    progress->currentLevel = node->level->name;
    // Entering a level also unlocks it; the unlock and the new current level go out in the same
    // save.
    progress->SetLevelUnlocked(node->level->name, true);
    progressService->Save();
}

void SceneFlow::LoadNode(LevelNode* node)
{
    // All notices go out before MakeCurrent, so a handler that asks for Current() still gets the
    // level being left.
    Raise(SceneLeaving);
    Raise(LevelLoading);
    // Raised only when the scene really changes: reloading "L01" while "L01" is the active scene
    // sends the two notices above but not this one.
    if (LevelSceneChanging != nullptr && !GameText::Equals(node->level->name, SceneManager::GetActiveScene().GetName()))
        Raise(LevelSceneChanging);
    MakeCurrent(node);
    LoadSingle(node->level->name);
}

void SceneFlow::Raise(KestromObject* handlers)
{
    // An event without subscribers is a null field, not an empty delegate.
    if (handlers == nullptr)
        return;
    void* arguments[] = {this, nullptr};
    KestromDelegateInvoke(handlers, arguments);
}

void SceneFlow::Change(KestromObject*& field, FlowEvent* handler, bool add)
{
    // The field is passed by reference because adding or removing a handler yields a different
    // delegate, which has to be stored back.
    ManagedEventChange(field, handler, add);
}

namespace
{
const KestromImageRegistrar s_SceneFlowRegistrar(
    []
    {
        SceneFlow::ManagedClass();
        SceneFlow::FlowEvent::ManagedClass();
    });
} // namespace
