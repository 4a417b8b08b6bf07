#pragma once
// The text records as files of a folder in the persistent data folder: a scene behaviour and the
// process's one store, the alternative to the preferences with the same interfaces.
#include "Game/Scripts/Flow/TextFile.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStringDictionary.h"

struct TextFileStore : OrvixEngine::MonoBehaviour
{
    KestromString* directory;
    ManagedStringDictionary<TextFile*>* files;

    static KestromClass* ManagedClass();
    // Logs an error when there is none.
    static TextFileStore* get_Instance();
    static void ClearInstance();

    void Construct();
    void Awake();
    void Init();
    KestromString* get_Directory() { return directory; }

    // ITextStore. Get of an unregistered name raises FileLoadException naming it.
    void Register(KestromString* name);
    bool Contains(KestromString* name);
    KestromObject* Get(KestromString* name);
    void ResetAll();
};
