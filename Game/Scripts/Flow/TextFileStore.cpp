// The file store's record, its registration as the one store and its records.
#include "Game/Scripts/Flow/TextFileStore.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/SingleInstance.h"
#include "Game/Scripts/Flow/SaveKeys.h"
#include "Game/Scripts/Flow/TextRecords.h"
#include "Runtime/Mono/ManagedApi/ClassLibrary/FileFunctions.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;

namespace
{
// Hands out text files by name from one folder under the persistent data path. Construct makes the
// empty dictionary, Awake claims the single instance slot, and Init sets the folder and registers
// the progress record. Register needs both the dictionary and the folder, so it has to come after
// those steps. Get then reads a file on first use and returns the same record on later calls,
// which means that callers share its unsaved text.
const char kFolderName[] = "saves";
} // namespace

KestromClass* TextFileStore::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<TextFileStore>(GameImage(), "", "TextFileStore", ManagedClassOf<MonoBehaviour>())
                .Field<&TextFileStore::directory>("directory", kKestromFieldPrivate)
                .Field<&TextFileStore::files>("files", kKestromFieldPrivate)
                .Method<&TextFileStore::Construct>(".ctor")
                .Method<&TextFileStore::Awake>("Awake")
                .Method<&TextFileStore::Init>("Init")
                .Method<&TextFileStore::Register>("Register")
                .Method<&TextFileStore::Contains>("Contains")
                .Method<&TextFileStore::Get>("Get")
                .Method<&TextFileStore::ResetAll>("ResetAll")
                .Implementing(ManagedClassOf<ITextStore>())
                .Done();
        // Inside the initialiser of the static, so the class is declared as single instance once,
        // together with its definition.
        SingleInstance<TextFileStore>::Declare(klass);
        return klass;
    }();
    return s_Class;
}

TextFileStore* TextFileStore::get_Instance()
{
    // An empty slot is logged and comes back as null, so callers have to check the result.
    KestromObject* store = SingleInstance<TextFileStore>::Slot();
    if (store == nullptr)
        GameText::LogError("No text file store is loaded");
    return static_cast<TextFileStore*>(store);
}

void TextFileStore::ClearInstance()
{
    SingleInstance<TextFileStore>::Clear();
}

void TextFileStore::Construct()
{
    files = ManagedStringDictionary<TextFile*>::New();
}

void TextFileStore::Awake()
{
    // A reference to the slot itself: the assignment below registers this store for get_Instance.
    KestromObject*& registered = SingleInstance<TextFileStore>::Slot();
    // A second store returns before Init, so it keeps an empty dictionary and no folder, and the
    // first store's records stay in use.
    if (registered != nullptr)
    {
        GameText::LogError("A second text file store was loaded; the first one stays");
        return;
    }
    registered = this;
    Init();
}

void TextFileStore::Init()
{
    // Set before Register, which passes the folder to each new TextFile.
    directory = SystemIO::Path::Combine(Application::get_persistentDataPath(), GameText::Of(kFolderName));
    Register(GameText::Of(SaveKeys::kProgress));
}

void TextFileStore::Register(KestromString* name)
{
    // Adds the record without touching the disk; the file is read on the first Get.
    files->Add(name, TextFile::New(directory, name));
}

bool TextFileStore::Contains(KestromString* name)
{
    return name != nullptr && files->IndexOf(name) >= 0;
}

KestromObject* TextFileStore::Get(KestromString* name)
{
    if (!Contains(name))
        SystemIO::RaiseFileLoad(("Unknown save file: " + GameText::Utf8(name)).c_str());
    TextFile* file = files->ValueAt(files->IndexOf(name));
    // A failed read leaves loaded false, so the record is returned with empty text and the next
    // Get tries the file again.
    if (!file->loaded)
        file->Load();
    return file;
}

// Records that callers still hold become empty and unloaded, so their saves are refused. The new
// dictionary also forgets the names: Get raises for each one, the progress record included, until
// it is registered again. Files on disk are kept.
void TextFileStore::ResetAll()
{
    for (int32_t i = 0; i < files->get_Count(); ++i)
        files->ValueAt(i)->Reset();
    files = ManagedStringDictionary<TextFile*>::New();
}

namespace
{
const KestromImageRegistrar s_TextFileStoreRegistrar([] { TextFileStore::ManagedClass(); });
} // namespace
