#pragma once
// One page of the chapter screen: a group's title and subtitle over a grid of level buttons, five
// to a row, rows going down. Buttons are made once and reused when the page is set up again.
#include "Game/Scripts/Flow/LevelRecords.h"
#include "Game/Scripts/Screens/Carousel.h"
#include "Game/Scripts/Screens/LevelButton.h"

struct ChapterPage : CarouselItem
{
    static constexpr int32_t kColumns = 5;
    static constexpr float kButtonScale = 0.5f;

    OrvixEngine::UI::Text* title;
    OrvixEngine::UI::Text* subtitle;
    OrvixEngine::RectTransform* grid;
    OrvixEngine::GameObject* buttonTemplate;
    ManagedList<OrvixEngine::GameObject>* buttonObjects;
    int32_t gridX;
    int32_t gridDX;
    int32_t gridDY;
    ManagedList<LevelButton>* buttons;

    static KestromClass* ManagedClass();
    void Construct();
    void Setup(KestromString* groupKey, ManagedList<LevelEntry>* levels, int32_t firstNumber);
    bool ContainsCurrentLevel();
    void OnMoveStarted();
    void OnMoveEnded();
    // Where button i of a page sits in its grid.
    OrvixEngine::Vector2 SlotOf(int32_t i) const;
};
