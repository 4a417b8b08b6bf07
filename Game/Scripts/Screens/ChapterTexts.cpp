// The chapter texts: the one table, read from its JSON text at wake-up.
#include "Game/Scripts/Screens/ChapterTexts.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Common/SingleInstance.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/ManagedJson/JsonText.h"

// A plain data object: no parent class is passed, where ChapterTexts passes MonoBehaviour's.
KestromClass* ChapterTextEntry::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ChapterTextEntry>(GameImage(), "", "ChapterTextEntry", nullptr)
            .Field<&ChapterTextEntry::name>("name")
            .Field<&ChapterTextEntry::chapter>("chapter")
            .Field<&ChapterTextEntry::art>("art")
            .Field<&ChapterTextEntry::colour>("colour")
            .Field<&ChapterTextEntry::titleKey>("titleKey")
            .Field<&ChapterTextEntry::music>("music")
            .Field<&ChapterTextEntry::hint>("hint")
            .Field<&ChapterTextEntry::subtitleKey>("subtitleKey")
            .Method<&ChapterTextEntry::get_titleKey>("get_titleKey")
            .Method<&ChapterTextEntry::set_titleKey>("set_titleKey")
            .Method<&ChapterTextEntry::get_subtitleKey>("get_subtitleKey")
            .Method<&ChapterTextEntry::set_subtitleKey>("set_subtitleKey")
            .Done();
    return s_Class;
}

// The lambda lets the single-instance declaration run once, together with the class's creation and
// before any caller gets the pointer.
KestromClass* ChapterTexts::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<ChapterTexts>(GameImage(), "", "ChapterTexts",
                                                                   ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                  .Field<&ChapterTexts::source>("source")
                                  .Field<&ChapterTexts::entries>("entries", kKestromFieldPrivate)
                                  .Method<&ChapterTexts::Awake>("Awake")
                                  .Method<&ChapterTexts::Get>("Get")
                                  .Method<&ChapterTexts::get_Instance>("get_Instance")
                                  .Done();
        SingleInstance<ChapterTexts>::Declare(klass);
        return klass;
    }();
    return s_Class;
}

// With no live instance, kMissing is the message handed over for the log.
ChapterTexts* ChapterTexts::get_Instance()
{
    return SingleInstance<ChapterTexts>::LiveOrLog(kMissing);
}

void ChapterTexts::ClearInstance()
{
    SingleInstance<ChapterTexts>::Clear();
}

void ChapterTexts::Awake()
{
    // The first table to wake wins. A later one logs the error and leaves before it takes the
    // slot, is kept across scenes or reads its source; its object is not destroyed here.
    if (SingleInstance<ChapterTexts>::Live() != nullptr)
    {
        GameText::LogError(kDuplicate);
        return;
    }
    // The slot is taken before the text is read, so if the read raises, this object is still the
    // registered instance, and Get then answers each key with its exception.
    SingleInstance<ChapterTexts>::Slot() = this;
    // Kept across scene loads, so the parsed table outlives the scene that brought it.
    OrvixEngine::Object::DontDestroyOnLoad(get_gameObject());
    // A table without its text asset is an authoring fault: the class library's null-reference
    // exception names it (the entries stay empty).
    entries = Read(NotNull(source)->get_text());
}

// Static, as it needs nothing but the text: a table can be parsed without a live ChapterTexts.
ManagedStringDictionary<ChapterTextEntry*>* ChapterTexts::Read(KestromString* text)
{
    return JsonText::Deserialize<ManagedStringDictionary<ChapterTextEntry*>>(text);
}

ChapterTextEntry* ChapterTexts::Get(KestromString* groupKey)
{
    // A table that was never read and a key that isn't in it both give -1, so both end in the same
    // exception.
    const int32_t at = entries != nullptr ? entries->IndexOf(groupKey) : -1;
    // The joined string is a temporary that lives until the end of the full expression, so its
    // c_str pointer stays valid during the call. The throw leaves the method, so ValueAt only sees
    // an index of 0 or more.
    if (at < 0)
        KestromThrowCorlib("ArgumentException", (std::string(kUnknownGroup) + GameText::Utf8(groupKey)).c_str());
    return entries->ValueAt(at);
}

namespace
{
const KestromImageRegistrar s_ChapterTextsRegistrar(
    []
    {
        ChapterTextEntry::ManagedClass();
        ChapterTexts::ManagedClass();
    });
} // namespace
