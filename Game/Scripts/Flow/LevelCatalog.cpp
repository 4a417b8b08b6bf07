// The catalogue's record, registration and lookups.
#include "Game/Scripts/Flow/LevelCatalog.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/SingleInstance.h"
#include "Game/Scripts/Flow/LevelDocumentParser.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;

// Keeps the parsed level document available for lookups through a single-instance slot. Construct
// supplies empty containers, and the first catalogue's Awake takes the slot, parses its source and
// indexes the chapters by name. The list keeps document order and serves positions, while the
// dictionary serves lookups by name; both refer to the same chapter objects.
KestromClass* LevelCatalog::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<LevelCatalog>(GameImage(), "", "LevelCatalog", ManagedClassOf<MonoBehaviour>())
                .Field<&LevelCatalog::source>("source")
                .Field<&LevelCatalog::chapters>("chapters", kKestromFieldPrivate)
                .Field<&LevelCatalog::chaptersByName>("chaptersByName", kKestromFieldPrivate)
                .Method<&LevelCatalog::Construct>(".ctor")
                .Method<&LevelCatalog::Awake>("Awake")
                .Method<&LevelCatalog::get_Chapters>("get_Chapters")
                .Method<&LevelCatalog::FindChapter>("FindChapter")
                .Method<&LevelCatalog::IndexOfChapter>("IndexOfChapter")
                .Done();
        SingleInstance<LevelCatalog>::Declare(klass);
        return klass;
    }();
    return s_Class;
}

LevelCatalog* LevelCatalog::get_Instance()
{
    return SingleInstance<LevelCatalog>::Live();
}

void LevelCatalog::ClearInstance()
{
    SingleInstance<LevelCatalog>::Clear();
}

void LevelCatalog::Construct()
{
    // Created here so that both lookups have containers to search before Awake has run, and in a
    // second catalogue, whose Awake returns early.
    chapters = ManagedList<LevelChapter>::New();
    chaptersByName = ManagedStringDictionary<LevelChapter*>::New();
}

void LevelCatalog::Awake()
{
    if (get_Instance() != nullptr)
    {
        GameText::LogError("A second level catalogue was loaded; the first one stays");
        return;
    }
    SingleInstance<LevelCatalog>::Slot() = this;
    Object::DontDestroyOnLoad(get_gameObject());
    if (source == nullptr)
        KestromThrowCorlib("NullReferenceException", "The level catalogue has no level document");
    // Parse raises on a bad document before this assignment, so the empty list from Construct then
    // stays in place.
    chapters = LevelDocumentParser::Parse(source->get_text());
    // A repeated name overwrites the earlier entry. With chapters A, B, A, FindChapter returns the
    // third, while IndexOfChapter scans from the front and returns 0.
    for (int32_t i = 0; i < chapters->Count(); ++i)
        chaptersByName->set_Item((*chapters)[i]->name, (*chapters)[i]);
}

LevelChapter* LevelCatalog::FindChapter(KestromString* name)
{
    // A null name is answered here with null and does not reach the dictionary; unlike
    // IndexOfChapter, a miss is not logged.
    const int32_t at = name != nullptr ? chaptersByName->IndexOf(name) : -1;
    return at >= 0 ? chaptersByName->ValueAt(at) : nullptr;
}

int32_t LevelCatalog::IndexOfChapter(KestromString* name)
{
    for (int32_t i = 0; i < chapters->Count(); ++i)
        if (GameText::Equals((*chapters)[i]->name, name))
            return i;
    // Callers must test for -1 before using the result as a list index.
    GameText::LogError("No chapter \"" + GameText::Utf8(name) + "\" in the level catalogue");
    return -1;
}

namespace
{
const KestromImageRegistrar s_LevelCatalogRegistrar([] { LevelCatalog::ManagedClass(); });
} // namespace
