#pragma once
// The collectable records, read once from the record document (a text asset):
//   <records><record id="r0"><picture name=".." x=".." y=".."/><shadow name=".." x y/></record></records>
// A record unlocks when the progress says so (the default record always is); the images are the
// sprites under the catalogue's resource folder, by name.
#include <cstdint>

#include "Game/Scripts/Common/NameIndex.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TextAsset.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStringDictionary.h"

struct PlayerProgress;

struct CatalogRecord : KestromObject
{
    KestromString* id;
    KestromString* imageA;
    float imageAX;
    float imageAY;
    KestromString* imageB;
    float imageBX;
    float imageBY;
    bool locked;

    static KestromClass* ManagedClass();
    static CatalogRecord* New();
};

struct RecordCatalog : OrvixEngine::MonoBehaviour
{
    OrvixEngine::TextAsset* source;
    KestromString* imageFolder;
    NameIndex* images;
    ManagedList<CatalogRecord>* records;
    ManagedStringDictionary<CatalogRecord*>* recordsById;
    KestromString* selectedId;

    static constexpr const char* kDefaultId = "r0";

    static KestromClass* ManagedClass();
    // Logs and gives null while no catalogue is awake.
    static RecordCatalog* get_Instance();

    void Construct();
    void Awake();
    // Records in document order; a repeated id is left out (logged).
    void ReadRecords(KestromString* text);
    ManagedList<CatalogRecord>* get_Records() { return records; }
    KestromString* get_SelectedId() { return selectedId; }
    // An unknown id is logged and gives the default record.
    CatalogRecord* GetRecord(KestromString* id);
    int32_t IndexOf(KestromString* id);
    // The record's first image; an unknown id raises KeyNotFoundException, an image the folder
    // lacks IndexOutOfRangeException.
    OrvixEngine::Object* GetImage(KestromString* id);
    // Unlocks and selects the record and saves the progress; an unknown id raises.
    void Select(KestromString* id);
    void RefreshLocks();

private:
    CatalogRecord* RecordOrRaise(KestromString* id);
};
