// Reads the record document, keeps the locks in step with the progress and selects records.
#include "Game/Scripts/Flow/RecordCatalog.h"

#include <string>

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Common/SingleInstance.h"
#include "Game/Scripts/Flow/AppSettings.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Sprite.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromParse.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/Kestrom/KestromXml.h"

namespace
{
// Builds the catalogue of records from an XML document and tracks which one is selected and which
// are locked. Awake takes the single-instance slot, fills records and recordsById from the source
// text, opens locks from the progress and then indexes the images. The list keeps the document's
// order for IndexOf and the dictionary serves lookups by id; both hold the same CatalogRecord
// objects, so a lock opened through one shows in the other. Select also writes the unlock into the
// progress and saves it.
const char* const kRecordPath = "/records/record";
// The same id attribute as the level document's.
const char* const kIdAttribute = "id";
const char* const kFirstImage = "picture";
const char* const kSecondImage = "shadow";
const char* const kImageAttribute = "name";
const char* const kXAttribute = "x";
const char* const kYAttribute = "y";
// The first release's picture of the default record, since renamed.
const char* const kRetiredImage = "record-plain";
const char* const kRenamedImage = "record-default";

void LogError(const std::string& text)
{
    OrvixEngine::Debug::LogErrorMessage(&KestromStringFromUTF8(text.c_str())->object);
}

// A missing attribute counts as 0: a picture with x of 12.5 and no y gets imageAX 12.5 and imageAY
// 0.
float Number(const KestromXmlNode& node, const char* name)
{
    KestromString* text = node.GetAttribute(name);
    return text != nullptr ? KestromParseSingle(text) : 0.0f;
}

// Compares contents, not addresses, by way of a UTF-8 copy; a null string equals nothing, so
// absent attributes can be passed in directly.
bool SameText(const KestromString* a, const char* b)
{
    return a != nullptr && KestromStringToUTF8(a) == b;
}

ProgressService* Progress()
{
    AppSettings* root = AppSettings::get_Instance();
    // op_Implicit is the engine's own test for a live object, which a plain null check does not
    // replace: a destroyed object can still have a non-null pointer. Callers must expect null from
    // here.
    return OrvixEngine::Object::op_Implicit(root) ? root->get_Progress() : nullptr;
}
} // namespace

KestromClass* CatalogRecord::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<CatalogRecord>(GameImage(), "", "CatalogRecord", nullptr)
                                       .Field<&CatalogRecord::id>("id")
                                       .Field<&CatalogRecord::imageA>("imageA")
                                       .Field<&CatalogRecord::imageAX>("imageAX")
                                       .Field<&CatalogRecord::imageAY>("imageAY")
                                       .Field<&CatalogRecord::imageB>("imageB")
                                       .Field<&CatalogRecord::imageBX>("imageBX")
                                       .Field<&CatalogRecord::imageBY>("imageBY")
                                       .Field<&CatalogRecord::locked>("locked")
                                       .Done();
    return s_Class;
}

CatalogRecord* CatalogRecord::New()
{
    auto* record = static_cast<CatalogRecord*>(KestromAllocateObject(ManagedClass()));
    // Records start locked; RefreshLocks and Select only ever open them.
    record->locked = true;
    return record;
}

KestromClass* RecordCatalog::ManagedClass()
{
    // The lambda puts Declare inside the one-time initialization of the static, so it runs once,
    // together with the building of the class.
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<RecordCatalog>(GameImage(), "", "RecordCatalog",
                                                                    ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                  .Field<&RecordCatalog::source>("source")
                                  .Field<&RecordCatalog::imageFolder>("imageFolder")
                                  .Field<&RecordCatalog::images>("images", kKestromFieldPrivate)
                                  .Field<&RecordCatalog::records>("records", kKestromFieldPrivate)
                                  .Field<&RecordCatalog::recordsById>("recordsById", kKestromFieldPrivate)
                                  .Field<&RecordCatalog::selectedId>("selectedId", kKestromFieldPrivate)
                                  .Method<&RecordCatalog::Construct>(".ctor")
                                  .Method<&RecordCatalog::Awake>("Awake")
                                  .Method<&RecordCatalog::get_Instance>("get_Instance")
                                  .Method<&RecordCatalog::get_Records>("get_Records")
                                  .Method<&RecordCatalog::get_SelectedId>("get_SelectedId")
                                  .Method<&RecordCatalog::GetRecord>("GetRecord")
                                  .Method<&RecordCatalog::IndexOf>("IndexOf")
                                  .Method<&RecordCatalog::GetImage>("GetImage")
                                  .Method<&RecordCatalog::Select>("Select")
                                  .Method<&RecordCatalog::RefreshLocks>("RefreshLocks")
                                  .Done();
        SingleInstance<RecordCatalog>::Declare(klass);
        return klass;
    }();
    return s_Class;
}

// Registered as the constructor, so the containers exist and the default id is selected before
// Awake fills anything.
void RecordCatalog::Construct()
{
    records = ManagedList<CatalogRecord>::New();
    recordsById = ManagedStringDictionary<CatalogRecord*>::New();
    selectedId = KestromStringFromUTF8(kDefaultId);
}

// An empty slot is logged but null is still returned, so callers have to check the result.
RecordCatalog* RecordCatalog::get_Instance()
{
    auto* instance = static_cast<RecordCatalog*>(SingleInstance<RecordCatalog>::Slot());
    if (instance == nullptr)
        LogError("There is no record catalogue in the scene");
    return instance;
}

void RecordCatalog::Awake()
{
    // A second catalogue leaves before reading anything: its own records stay empty and
    // get_Instance goes on giving the first one.
    if (SingleInstance<RecordCatalog>::Live() != nullptr)
    {
        LogError("A second record catalogue woke up; the first one stays");
        return;
    }
    SingleInstance<RecordCatalog>::Slot() = this;
    // Keeps the catalogue across scene loads, so a scene loaded later with a catalogue of its own
    // ends in the branch above.
    OrvixEngine::Object::DontDestroyOnLoad(get_gameObject());
    ReadRecords(NotNull(source)->get_text());
    // Has to follow ReadRecords, as it walks the records just read and all of them start locked.
    RefreshLocks();
    // Set last, so GetImage is usable only after Awake has run to its end; an exception while
    // reading the document would leave it unset.
    images = NameIndex::Of<OrvixEngine::Sprite>(imageFolder);
}

void RecordCatalog::ReadRecords(KestromString* text)
{
    KestromXmlDocument document;
    document.LoadXml(text);
    // The order of the nodes becomes the order of the list, and so the numbers that IndexOf gives.
    for (const KestromXmlNode& node : document.SelectNodes(kRecordPath))
    {
        CatalogRecord* record = CatalogRecord::New();
        record->id = node.GetAttribute(kIdAttribute);
        // Children with other names are passed over. If one of the two names occurs twice in a
        // record, the values of the later child win.
        for (const KestromXmlNode& child : node.ChildNodes())
        {
            KestromString* name = child.get_Name();
            if (SameText(name, kFirstImage))
            {
                record->imageA = child.GetAttribute(kImageAttribute);
                record->imageAX = Number(child, kXAttribute);
                record->imageAY = Number(child, kYAttribute);
            }
            else if (SameText(name, kSecondImage))
            {
                record->imageB = child.GetAttribute(kImageAttribute);
                record->imageBX = Number(child, kXAttribute);
                record->imageBY = Number(child, kYAttribute);
            }
        }
        // Done after all the children are read, so a document still naming the old picture ends up
        // with the new name, the one GetImage looks up.
        if (SameText(record->imageA, kRetiredImage))
            record->imageA = KestromStringFromUTF8(kRenamedImage);
        // A repeated id should not cost the records after it and the catalogue's images.
        if (record->id != nullptr && recordsById->IndexOf(record->id) >= 0)
        {
            LogError("The record id " + KestromStringToUTF8(record->id) + " is given twice; the first one stays");
            continue;
        }
        // List and dictionary grow together, and the check above comes before either, so a repeat
        // changes neither: ids a, b, a give two records.
        records->Add(record);
        recordsById->Add(record->id, record);
    }
}

// Opens locks and never closes one, so it can be called again at any time after the records are
// read without undoing a Select.
void RecordCatalog::RefreshLocks()
{
    ProgressService* service = Progress();
    PlayerProgress* progress = service != nullptr ? service->get_Progress() : nullptr;
    for (int32_t i = 0; i < records->Count(); ++i)
    {
        CatalogRecord* record = (*records)[i];
        // The default record opens even when there is no progress to ask; every other record needs
        // an unlock held with true.
        if ((progress != nullptr && progress->IsRecordUnlocked(record->id)) || SameText(record->id, kDefaultId))
            record->locked = false;
    }
}

CatalogRecord* RecordCatalog::RecordOrRaise(KestromString* id)
{
    // A null id becomes -1, so it raises the same exception as an unknown one and never reaches
    // the dictionary.
    const int32_t at = id != nullptr ? recordsById->IndexOf(id) : -1;
    if (at < 0)
        KestromThrowCorlibIn("System.Collections.Generic", "KeyNotFoundException",
                             "The given key was not present in the dictionary.");
    return recordsById->ValueAt(at);
}

CatalogRecord* RecordCatalog::GetRecord(KestromString* id)
{
    const int32_t at = id != nullptr ? recordsById->IndexOf(id) : -1;
    if (at >= 0)
        return recordsById->ValueAt(at);
    LogError("The record " + KestromStringToUTF8(id) + " is not in the catalogue");
    // An unknown id yields the default record instead of an error for the caller. If the document
    // has no default record either, this raises KeyNotFoundException.
    return RecordOrRaise(KestromStringFromUTF8(kDefaultId));
}

// Searches the list because the answer is a place in records. With records a and b, b gives 1 and
// an unknown or null id gives -1.
int32_t RecordCatalog::IndexOf(KestromString* id)
{
    for (int32_t i = 0; i < records->Count(); ++i)
        if (id != nullptr && (*records)[i]->id != nullptr &&
            KestromStringToUTF8((*records)[i]->id) == KestromStringToUTF8(id))
            return i;
    return -1;
}

// Unlike GetRecord, this has no fallback: an unknown id raises. The image is found by the record's
// imageA name, not by the id.
OrvixEngine::Object* RecordCatalog::GetImage(KestromString* id)
{
    return images->Get(RecordOrRaise(id)->imageA);
}

void RecordCatalog::Select(KestromString* id)
{
    // Comes first so that an unknown id raises before the selection, the lock or the progress has
    // changed.
    CatalogRecord* record = RecordOrRaise(id);
    record->locked = false;
    selectedId = id;
    // Without a live AppSettings the selection and the open lock still stand, but only in this
    // object; nothing is saved.
    if (ProgressService* service = Progress())
    {
        // The unlock goes into the progress before Save, which writes the whole progress; after a
        // restart RefreshLocks opens the record from it.
        service->get_Progress()->SetRecordUnlocked(id, true);
        service->Save();
    }
}

namespace
{
// One registrar covers both classes. Each ManagedClass builds its class once, so it makes no
// difference if a New call got there earlier.
const KestromImageRegistrar s_RecordCatalogRegistrar(
    []
    {
        CatalogRecord::ManagedClass();
        RecordCatalog::ManagedClass();
    });
} // namespace
