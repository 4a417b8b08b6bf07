#pragma once
// The record menu's row: one item per record of the catalogue, locked ones shown with a lock and
// not choosable; choosing one hands its id to the traveller, which keeps it as the selected record.
#include "Game/Scripts/Screens/Carousel.h"
#include "Managed/UI/Graphics/Image.h"

struct StateMover;

struct RecordMenuItem : CarouselItem
{
    OrvixEngine::Behaviour* button;
    OrvixEngine::UI::Image* icon;
    OrvixEngine::Sprite* lockedSprite;
    KestromString* recordId;
    StateMover* display;
    bool locked;

    // The icon fits a square of this many canvas units.
    static constexpr float kIconSize = 130.0f;

    static KestromClass* ManagedClass();
    void Setup(StateMover* shownBy);
    // The item's click: into view first, then the choice when the item may be chosen.
    void OnActivated();
    void OnMoveStarted();
    void OnMoveEnded();
    // The scale that fits a sprite of that size into the icon square, never enlarging.
    static float IconScale(float width, float height);
};

struct RecordMenu : Carousel
{
    ManagedList<RecordMenuItem>* itemSlots;

    // The arrow keys step through the row.
    static constexpr int32_t kLeftArrowKey = 276;
    static constexpr int32_t kRightArrowKey = 275;

    static KestromClass* ManagedClass();
    void Start();
    void Update();
};
