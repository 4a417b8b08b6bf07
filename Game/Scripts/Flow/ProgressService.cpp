// The progress service's record and its first start.
#include "Game/Scripts/Flow/ProgressService.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Flow/LegacyImport.h"
#include "Game/Scripts/Flow/SaveKeys.h"
#include "Game/Scripts/Flow/TextRecords.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

// Loads the progress at construction and from then on serves and saves that one object. New takes
// two text records from the given store, wraps them in a ProgressStore, loads, and for a new
// progress runs the import that fits the platform. get_Progress hands out the very object that
// Save writes, so callers change it in place and then call Save.
KestromClass* ProgressService::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<ProgressService>(GameImage(), "", "ProgressService", nullptr)
                                       .Field<&ProgressService::store>("store", kKestromFieldPrivate)
                                       .Field<&ProgressService::progress>("progress", kKestromFieldPrivate)
                                       .Method<&ProgressService::get_Progress>("get_Progress")
                                       .Method<&ProgressService::Save>("Save")
                                       .Method<&ProgressService::Clear>("Clear")
                                       .Done();
    return s_Class;
}

ProgressService* ProgressService::New(KestromObject* prefs)
{
    auto* service = static_cast<ProgressService*>(KestromAllocateObject(ManagedClass()));
    // With a PrefStore as prefs, both keys must be registered or Get raises; Get also does the
    // first read of each text, so Load below finds it in memory.
    service->store = ProgressStore::New(ITextStore::Get(prefs, GameText::Of(SaveKeys::kProgress)),
                                        ITextStore::Get(prefs, GameText::Of(SaveKeys::kProgressUnreadable)),
                                        GameText::Of(SaveKeys::kFirstLevel));
    service->progress = service->store->Load();
    // isNew is also true when a stored text existed but had to be set aside, so the import runs in
    // that case too.
    if (!service->progress->isNew)
        return service;
    const int32_t platform = OrvixEngine::Application::get_platform();
    if (platform == kAndroidPlatform)
    {
        LegacyImport::ImportAndroid(service->progress);
        // Once this text is stored, the next start loads it with isNew false and does not import
        // again.
        service->Save();
    }
    else if (platform == kIPhonePlatform)
    {
        LegacyImport::ImportIos(service->progress);
        service->Save();
    }
    // A new progress on any other platform, 31 for instance, gets here without a save; nothing is
    // stored until a caller saves.
    return service;
}

namespace
{
const KestromImageRegistrar s_ProgressServiceRegistrar([] { ProgressService::ManagedClass(); });
} // namespace
