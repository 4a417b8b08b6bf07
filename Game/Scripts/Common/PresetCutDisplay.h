#pragma once
// A level's preset cuts shown as line objects under their piece: one copy of the line prefab per cut,
// named "PresetCutLine", replacing the lines shown before.
#include "Game/Scripts/Common/PresetCut.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedValueList.h"

struct PresetCutDisplay : KestromObject
{
    ManagedValueList<PresetCut>* cuts;
    OrvixEngine::GameObject* linePrefab;
    ManagedList<OrvixEngine::GameObject>* lines;

    static const char* const kLineName;

    static KestromClass* ManagedClass();
    static PresetCutDisplay* New();
    void Construct();

    void Init(ManagedValueList<PresetCut>* cuts, OrvixEngine::GameObject* linePrefab);
    void Show(OrvixEngine::GameObject* owner);
    // A prefab without a LineRenderer raises NullReferenceException (the copy stays).
    void AddLine(OrvixEngine::GameObject* owner, PresetCut cut);
};
static_assert(sizeof(PresetCutDisplay) == 40, "cuts, prefab and lines follow the header");
