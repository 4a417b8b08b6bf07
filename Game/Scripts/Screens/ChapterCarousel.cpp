// The chapter row: its items bound to the catalogue's chapters, their animation and click.
#include "Game/Scripts/Screens/ChapterCarousel.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Flow/LevelNode.h"
#include "Game/Scripts/Flow/Localization.h"
#include "Game/Scripts/Flow/SceneFlow.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace
{
// Ties row items to chapters and turns a click into either a scroll of the row or a report of the
// chapter's name. Populate binds each item to its slot and passes it on to Setup, which fills in
// the title and ends in Refresh. A move of the row disables the item's button and stops its
// animation; the end of the move enables the button and lets Refresh decide again. Both Refresh
// and the click compare the item's index with the row's selected one, so Bind comes before Setup.
const int32_t kChapterTitleFont = 0;
} // namespace

KestromClass* ChapterChosen::ManagedClass()
{
    static KestromClass* s_Class = KestromDefineDelegateClass(
        GameImage(), "", "ChapterChosen", ManagedTypeRecord<void>(), {ManagedTypeRecord<KestromString*>()});
    return s_Class;
}

KestromClass* ChapterCarouselItem::ManagedClass()
{
    // The C++ move methods are not virtual; registering them here as virtual and overriding is
    // what ties them to the base class's callbacks.
    static KestromClass* s_Class =
        ManagedClassDefinition<ChapterCarouselItem>(GameImage(), "", "ChapterCarouselItem",
                                                    ManagedClassOf<CarouselItem>())
            .Field<&ChapterCarouselItem::animation>("animation")
            .Field<&ChapterCarouselItem::button>("button")
            .Field<&ChapterCarouselItem::titleLabel>("titleLabel")
            .Field<&ChapterCarouselItem::chapter>("chapter", kKestromFieldPrivate)
            .Field<&ChapterCarouselItem::callback>("callback", kKestromFieldPrivate)
            .Method<&ChapterCarouselItem::Setup>("Setup")
            .Method<&ChapterCarouselItem::Refresh>("Refresh")
            .Method<&ChapterCarouselItem::OnChapterClick>("OnChapterClick")
            .Method<&ChapterCarouselItem::OnMoveStarted>("OnMoveStarted", kKestromMethodVirtual)
            .Overriding()
            .Method<&ChapterCarouselItem::OnMoveEnded>("OnMoveEnded", kKestromMethodVirtual)
            .Overriding()
            .Done();
    return s_Class;
}

void ChapterCarouselItem::Setup(LevelChapter* shown, ChapterChosen* chosen)
{
    // Stored before Refresh runs, because Refresh returns at once while chapter is null.
    chapter = shown;
    Localization* localization = NotNull(Localization::get_Instance());
    titleLabel->set_text(localization->Translate(chapter->titleKey));
    titleLabel->set_font(localization->GetFont(kChapterTitleFont));
    callback = chosen;
    Refresh();
}

void ChapterCarouselItem::Refresh()
{
    if (chapter == nullptr)
        return;
    LevelNode* current = NotNull(SceneFlow::get_Instance())->Current();
    // Chapters are compared by name, not by pointer. With no current level, or a level without a
    // chapter, the result is false and the animation stays stopped.
    const bool holdsCurrent =
        current != nullptr && current->chapter != nullptr && GameText::Equals(chapter->name, current->chapter->name);
    if (owner != nullptr && owner->selected == index && holdsCurrent)
        animation->Play();
    else
        animation->Stop();
}

void ChapterCarouselItem::OnMoveStarted()
{
    button->set_enabled(false);
    animation->Stop();
}

void ChapterCarouselItem::OnMoveEnded()
{
    button->set_enabled(true);
    // The selection may have changed during the move, so the animation is decided anew instead of
    // simply resumed.
    Refresh();
}

void ChapterCarouselItem::OnChapterClick()
{
    if (chapter == nullptr)
        return;
    // With item 2 selected, a click on item 4 only starts a move to 4 and reports nothing; a click
    // on item 2 goes on to the callback.
    if (index != owner->selected)
    {
        owner->MoveTo(index, false, 1.0f);
        return;
    }
    void* arguments[] = {chapter->name};
    if (callback != nullptr)
        KestromDelegateInvoke(callback, arguments);
}

KestromClass* ChapterCarousel::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ChapterCarousel>(GameImage(), "", "ChapterCarousel", ManagedClassOf<Carousel>())
            .Field<&ChapterCarousel::buttons>("buttons")
            .Method<&ChapterCarousel::Populate>("Populate")
            .Done();
    return s_Class;
}

void ChapterCarousel::Populate(ManagedList<LevelChapter>* chapters, ChapterChosen* chosen)
{
    // A fresh list on each call keeps items of an earlier Populate from being added twice.
    items = ManagedList<CarouselItem>::New();
    // A row set up without buttons shows no chapter.
    for (int32_t i = 0; buttons != nullptr && i < buttons->Count(); ++i)
    {
        ChapterCarouselItem* item = (*buttons)[i];
        // With five buttons and three chapters, buttons 3 and 4 are deactivated and stay out of
        // items, so the row counts three. Chapters beyond the last button get no item.
        const bool shown = i < chapters->Count();
        item->get_gameObject()->SetActive(shown);
        if (!shown)
            continue;
        item->Bind(this, i);
        item->Setup((*chapters)[i], chosen);
        items->Add(item);
    }
    // Comes after the loop so that the selection is applied to the newly filled list.
    SelectIndex(selected);
}

namespace
{
const KestromImageRegistrar s_ChapterCarouselRegistrar(
    []
    {
        ChapterChosen::ManagedClass();
        ChapterCarouselItem::ManagedClass();
        ChapterCarousel::ManagedClass();
    });
} // namespace
