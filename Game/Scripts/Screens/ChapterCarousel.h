#pragma once
// The chapter map's row: one item per chapter of the catalogue; the selected chapter's item plays
// its animation when it holds the current level, and a click on it chooses the chapter.
#include "Game/Scripts/Flow/LevelRecords.h"
#include "Game/Scripts/Screens/Carousel.h"
#include "Managed/UI/Text/Text.h"
#include "Runtime/Mono/ManagedApi/AnimationModule/Animation.h"
#include "StandIns/Kestrom/KestromDelegates.h"

// The choice of a chapter, by its name.
struct ChapterChosen : KestromDelegate
{
    static KestromClass* ManagedClass();
};

struct ChapterCarouselItem : CarouselItem
{
    OrvixEngine::Animation* animation;
    OrvixEngine::Behaviour* button;
    OrvixEngine::UI::Text* titleLabel;
    LevelChapter* chapter;
    ChapterChosen* callback;

    static KestromClass* ManagedClass();
    void Setup(LevelChapter* shown, ChapterChosen* chosen);
    void Refresh();
    void OnMoveStarted();
    void OnMoveEnded();
    // The item's click: another chapter scrolls into the centre, the centred one is chosen.
    void OnChapterClick();
};

struct ChapterCarousel : Carousel
{
    ManagedList<ChapterCarouselItem>* buttons;

    static KestromClass* ManagedClass();
    void Populate(ManagedList<LevelChapter>* chapters, ChapterChosen* chosen);
};
