#pragma once
// The chapter screen: the chosen chapter's groups as carousel pages of level buttons, numbered on
// from page to page; back returns to the chapter map.
#include "Game/Scripts/Screens/ChapterPage.h"

struct ChapterPager : Carousel
{
    OrvixEngine::UI::Text* title;
    ManagedList<ChapterPage>* pages;

    static KestromClass* ManagedClass();
    void Setup(KestromString* chapterName);
};

struct ChapterScreen : OrvixEngine::MonoBehaviour
{
    ChapterPager* pager;
    KestromString* chapterName;

    static KestromClass* ManagedClass();
    void Start();
    void Update();
};
