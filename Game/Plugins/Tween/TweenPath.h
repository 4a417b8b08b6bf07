#pragma once
// TweenPath: a named route laid out in a scene. Each path registers under its name (any letter
// case) when it awakes and leaves the registry when it goes, so a reloaded scene's path takes the
// name again and lookups never return a dead path's points. A lookup returns a copy of the points.
#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedValueList.h"

struct TweenPath : OrvixEngine::MonoBehaviour
{
    KestromString* pathName;
    OrvixEngine::Color pathColor;
    ManagedValueList<OrvixEngine::Vector3>* points;

    static KestromClass* ManagedClass();
    void Construct();
    // Awake: joins the registry; a name taken by a live path raises ArgumentException.
    void Register();
    // OnDestroy: leaves the registry when it holds this path under its name.
    void Unregister();
    // The editor's gizmo message: the route in the path's colour.
    void DrawGizmos();

    // The points of the path registered under the name (any letter case), as a new array; nothing,
    // logged, when none is.
    static ManagedArray<OrvixEngine::Vector3>* GetPath(KestromString* name);
    static ManagedHashtable* Registry();
};
