/*
 * Tells texts when the texture of their font has been rebuilt. TrackText files a text under its
 * font in a shared list with one entry per font, and UntrackText takes it out and drops an entry
 * that runs empty. The subscription to Font.textureRebuilt follows that list: it starts before the
 * first entry goes in and ends once the last is gone. When the event fires, RebuildForFont finds
 * the entry of that font and calls FontTextureChanged on its texts.
 */
#include "Managed/UI/Text/FontRebuildTracker.h"

#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromDelegates.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace OrvixEngine::UI
{
namespace
{
const char kNamespace[] = "OrvixEngine.UI";
KestromField* s_TrackedField = nullptr;
// The delegate subscribed to Font.textureRebuilt, null while not listening.
KestromField* s_ListenerField = nullptr;

Font* FontOf(ITrackedText* text)
{
    return ManagedVirtualOf<&ITrackedText::get_font>(text);
}

// Compares fonts by identity in a linear search; null means no text is tracked under this font.
FontTrackedTexts* EntryOf(Font* font)
{
    ManagedList<FontTrackedTexts>* tracked = FontRebuildTracker::TrackedTexts();
    for (int32_t i = 0; i < tracked->Count(); ++i)
        if ((*tracked)[i]->font == font)
            return (*tracked)[i];
    return nullptr;
}

// Returns the static slot by reference, so StartListening and StopListening can assign through it.
// ManagedClass runs first because it creates the field.
KestromObject*& Listener()
{
    FontRebuildTracker::ManagedClass();
    return ManagedStatic<KestromObject*>(s_ListenerField);
}

void StartListening()
{
    typedef ManagedMethodTraits<decltype(&FontRebuildTracker::RebuildForFont)> Traits;
    const KestromMethod* method = ManagedMethodWithInvoker(
        ManagedClassOf<FontRebuildTracker>(), &Traits::template Invoke<&FontRebuildTracker::RebuildForFont>);
    // The delegate is stored because StopListening must hand the same object back to unsubscribe.
    // Its target is null since RebuildForFont is static.
    Listener() = KestromDelegateNew(Font::TextureRebuiltHandlerClass(), nullptr, method);
    Font::add_textureRebuilt(Listener());
}

void StopListening()
{
    // Unsubscribing comes first, as clearing the slot would lose the delegate to remove.
    Font::remove_textureRebuilt(Listener());
    Listener() = nullptr;
}
} // namespace

KestromClass* ITrackedText::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ITrackedText>(UIImage(), kNamespace, "ITrackedText", nullptr,
                                             kKestromClassInterface | kKestromClassAbstract, 0xA1)
            .Method<&ITrackedText::get_font>("get_font", kKestromMethodVirtual | kKestromMethodAbstract)
            .Method<&ITrackedText::FontTextureChanged>("FontTextureChanged",
                                                       kKestromMethodVirtual | kKestromMethodAbstract)
            .Done();
    return s_Class;
}

KestromClass* FontTrackedTexts::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<FontTrackedTexts>(UIImage(), kNamespace, "FontTrackedTexts", nullptr)
            .Field<&FontTrackedTexts::font>("font")
            .Field<&FontTrackedTexts::texts>("texts")
            .Done();
    return s_Class;
}

FontTrackedTexts* FontTrackedTexts::New(Font* font)
{
    auto* entry = static_cast<FontTrackedTexts*>(KestromAllocateObject(ManagedClass()));
    entry->font = font;
    // The list is made with the entry, so the code that walks texts needs no null check.
    entry->texts = ManagedList<ITrackedText>::New();
    return entry;
}

KestromClass* FontRebuildTracker::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<FontRebuildTracker> definition(UIImage(), kNamespace, "FontRebuildTracker", nullptr,
                                                              kKestromClassAbstract);
        definition.Method<&FontRebuildTracker::TrackText>("TrackText")
            .Method<&FontRebuildTracker::UntrackText>("UntrackText")
            .Method<&FontRebuildTracker::RebuildForFont>("RebuildForFont");
        s_TrackedField = AddManagedStaticField<ManagedList<FontTrackedTexts>*>(definition.Class(), "m_Tracked");
        s_ListenerField = AddManagedStaticField<KestromObject*>(definition.Class(), "m_Listener");
        return definition.Done();
    }();
    return s_Class;
}

ManagedList<FontTrackedTexts>* FontRebuildTracker::TrackedTexts()
{
    ManagedClass();
    ManagedList<FontTrackedTexts>*& tracked = ManagedStatic<ManagedList<FontTrackedTexts>*>(s_TrackedField);
    if (tracked == nullptr)
        tracked = ManagedList<FontTrackedTexts>::New();
    return tracked;
}

bool FontRebuildTracker::IsListening()
{
    return Listener() != nullptr;
}

void FontRebuildTracker::TrackText(ITrackedText* text)
{
    // The font is read once, at this moment. A text that changes font has to be untracked before
    // the change and tracked again after it, because its entry is found by font.
    Font* font = FontOf(text);
    if (!Object::op_Implicit(font))
        return;
    FontTrackedTexts* entry = EntryOf(font);
    if (entry == nullptr)
    {
        // Tested before the new entry is added, so the count is 0 just for the first font and the
        // event is subscribed to once.
        if (TrackedTexts()->Count() == 0)
            StartListening();
        entry = FontTrackedTexts::New(font);
        TrackedTexts()->Add(entry);
    }
    // Tracking the same text twice leaves one record, so it is told once per rebuild and a single
    // UntrackText removes it.
    if (!entry->texts->Contains(text))
        entry->texts->Add(text);
}

void FontRebuildTracker::UntrackText(ITrackedText* text)
{
    // The text must still report the font it was tracked under, or the search below looks in
    // another entry and the old record stays.
    Font* font = FontOf(text);
    if (!Object::op_Implicit(font))
        return;
    FontTrackedTexts* entry = EntryOf(font);
    if (entry == nullptr)
        return;
    entry->texts->Remove(text);
    if (entry->texts->Count() > 0)
        return;
    // Empty entries are not kept, so a count of 0 in the tracked list means no text is left and
    // listening can end.
    TrackedTexts()->Remove(entry);
    if (TrackedTexts()->Count() == 0)
        StopListening();
}

void FontRebuildTracker::RebuildForFont(Font* font)
{
    FontTrackedTexts* entry = EntryOf(font);
    if (entry == nullptr)
        return;
    // A text may track or untrack itself while it rebuilds: the walk is over the set as it was.
    ManagedList<ITrackedText>* texts = ManagedList<ITrackedText>::New();
    // With texts A and B, if A untracked itself during a walk of the live list, B would move to
    // index 0 and the step to index 1 would miss it.
    for (int32_t i = 0; i < entry->texts->Count(); ++i)
        texts->Add((*entry->texts)[i]);
    // The loop reads the copy and not the entry, which a callback may have dropped from the
    // tracked list. A text untracked by an earlier callback is still called in this round.
    for (int32_t i = 0; i < texts->Count(); ++i)
        ManagedVirtualOf<&ITrackedText::FontTextureChanged>((*texts)[i]);
}

namespace
{
const KestromImageRegistrar s_FontRebuildTrackerRegistrar(
    []
    {
        ITrackedText::ManagedClass();
        FontTrackedTexts::ManagedClass();
        FontRebuildTracker::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::UI
