// The chapter's pages set up from the catalogue, and the chapter screen around them.
#include "Game/Scripts/Screens/ChapterPager.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Cutting/InputService.h"
#include "Game/Scripts/Flow/LevelCatalog.h"
#include "Game/Scripts/Flow/LevelNode.h"
#include "Game/Scripts/Flow/Localization.h"
#include "Game/Scripts/Flow/SceneFlow.h"
#include "Game/Scripts/Screens/ChapterMap.h"
#include "Runtime/Mono/ManagedApi/CoreModule/SceneManagement.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace
{
const int32_t kPagerTitleFont = 0;
} // namespace

// The class is built on the first call and kept in the function's static, so later calls return
// the same pointer. Members are registered under string names, so renaming a C++ member alone
// leaves its managed name as it was.
KestromClass* ChapterPager::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ChapterPager>(GameImage(), "", "ChapterPager", ManagedClassOf<Carousel>())
            .Field<&ChapterPager::title>("title")
            .Field<&ChapterPager::pages>("pages")
            .Method<&ChapterPager::Setup>("Setup")
            .Done();
    return s_Class;
}

void ChapterPager::Setup(KestromString* chapterName)
{
    // Both lookups go through NotNull, so a missing catalogue or an unknown chapter stops here,
    // before the title or any page is touched.
    LevelChapter* chapter = NotNull(NotNull(LevelCatalog::get_Instance())->FindChapter(chapterName));
    Localization* localization = NotNull(Localization::get_Instance());
    title->set_text(localization->Translate(chapter->titleKey));
    title->set_font(localization->GetFont(kPagerTitleFont));
    // A fresh list on each call, so a second Setup doesn't add its pages to those of the first.
    items = ManagedList<CarouselItem>::New();
    selected = 0;
    // Numbering runs on across pages: with groups of 10, 12 and 8 levels the pages start at 1, 11
    // and 23.
    int32_t next = 1;
    for (int32_t i = 0; i < pages->Count(); ++i)
    {
        ChapterPage* page = (*pages)[i];
        // The loop runs over the pages, not the groups, so that surplus pages get hidden. With 5
        // pages and 3 groups, pages 3 and 4 are switched off and never join the carousel. As the
        // shown pages come first, a page's index is also its index in items.
        const bool shown = i < chapter->groups->Count();
        page->get_gameObject()->SetActive(shown);
        if (!shown)
            continue;
        LevelGroup* group = (*chapter->groups)[i];
        page->Bind(this, i);
        page->Setup(group->key, group->levels, next);
        // Without a page that holds the current level, selected stays 0, the first page.
        if (page->ContainsCurrentLevel())
            selected = i;
        items->Add(page);
        next += group->levels->Count();
    }
    // Selecting waits until items is complete.
    SelectIndex(selected);
}

KestromClass* ChapterScreen::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<ChapterScreen>(GameImage(), "", "ChapterScreen",
                                                                         ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&ChapterScreen::pager>("pager")
                                       .Field<&ChapterScreen::chapterName>("chapterName", kKestromFieldPrivate)
                                       .Method<&ChapterScreen::Start>("Start")
                                       .Method<&ChapterScreen::Update>("Update")
                                       .Done();
    return s_Class;
}

void ChapterScreen::Start()
{
    SceneFlow* flow = NotNull(SceneFlow::get_Instance());
    LevelNode* current = flow->Current();
    KestromString* currentChapter =
        current != nullptr && current->chapter != nullptr ? current->chapter->name : nullptr;
    // The map's request is used once: it is cleared after reading, so a later Start without a new
    // request falls back to the current level's chapter.
    if (ChapterMap::chapterToOpen() != nullptr)
    {
        chapterName = ChapterMap::chapterToOpen();
        ChapterMap::chapterToOpen() = nullptr;
    }
    else
    {
        chapterName = currentChapter;
    }
    NotNull(pager)->Setup(chapterName);
    // This must follow Setup, which ends with a selection of its own that would override this one.
    // When another chapter is shown, Setup's choice stands.
    if (GameText::Equals(chapterName, currentChapter) && current->group != nullptr)
        pager->SelectIndex(current->group->index);
}

void ChapterScreen::Update()
{
    if (!get_gameObject()->get_activeInHierarchy() ||
        !IInputService::BackRequestedOf(NotNull(InputAccess::get_Instance())))
        return;
    // The chapter is noted before the map's scene is requested; a null name leaves the earlier
    // value as it was.
    if (chapterName != nullptr)
        ChapterTransition::leavingChapter() = chapterName;
    OrvixEngine::SceneManagement::SceneManager::LoadSceneAsyncNameIndexInternal(
        GameText::Of(SceneFlow::kChapterMapScene), -1, false, true);
}

namespace
{
const KestromImageRegistrar s_ChapterPagerRegistrar(
    []
    {
        ChapterPager::ManagedClass();
        ChapterScreen::ManagedClass();
    });
} // namespace
