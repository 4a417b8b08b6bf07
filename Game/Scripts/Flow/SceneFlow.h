#pragma once
// The levels as one sequence in catalogue order: which level is current (kept in the progress),
// moving to the next or previous level, the chapter map between chapters, and the notices sent
// before a scene is left. One per scene; the newest scene's flow takes over.
#include "Game/Scripts/Flow/LevelNode.h"
#include "Game/Scripts/Flow/ProgressService.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStringDictionary.h"
#include "StandIns/Kestrom/KestromDelegates.h"

struct SceneFlow : OrvixEngine::MonoBehaviour
{
    KestromObject* LevelLoading;
    KestromObject* LevelSceneChanging;
    KestromObject* SceneLeaving;
    ManagedStringDictionary<LevelNode*>* nodesByName;
    ManagedList<LevelNode>* nodes;
    LevelNode* current;
    ProgressService* progressService;

    static constexpr const char* kChapterMapScene = "ChapterMap";

    // (sender, arguments): the flow and null.
    struct FlowEvent : KestromDelegate
    {
        static KestromClass* ManagedClass();
    };

    static KestromClass* ManagedClass();
    // The registered live flow, or null.
    static SceneFlow* get_Instance();
    static void ClearInstance();

    void Construct();
    // Registers and builds the sequence; a saved level the catalogue lacks falls back to the first.
    void Awake();

    KestromString* CurrentLevelName();
    LevelNode* Current() { return current; }
    void CompleteCurrent();
    void GoPrevious();
    // A name not in the sequence raises KeyNotFoundException.
    void LoadByName(KestromString* name);
    void ReturnToChapterMap();
    void NotifySceneLeaving() { Raise(SceneLeaving); }

    void add_LevelLoading(FlowEvent* handler) { Change(LevelLoading, handler, true); }
    void remove_LevelLoading(FlowEvent* handler) { Change(LevelLoading, handler, false); }
    void add_LevelSceneChanging(FlowEvent* handler) { Change(LevelSceneChanging, handler, true); }
    void remove_LevelSceneChanging(FlowEvent* handler) { Change(LevelSceneChanging, handler, false); }
    void add_SceneLeaving(FlowEvent* handler) { Change(SceneLeaving, handler, true); }
    void remove_SceneLeaving(FlowEvent* handler) { Change(SceneLeaving, handler, false); }

private:
    void Build();
    void MoveTo(LevelNode* from, LevelNode* to);
    void MakeCurrent(LevelNode* node);
    void LoadNode(LevelNode* node);
    void Raise(KestromObject* handlers);
    static void Change(KestromObject*& field, FlowEvent* handler, bool add);
};
