#pragma once
// The horizontally swiped selection row: items at equal spacing around a centre slot, dragged with
// one finger and snapped back into their slots with the chosen item in the centre.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedValueList.h"

struct Carousel;

struct CarouselItem : OrvixEngine::MonoBehaviour
{
    int32_t index;
    Carousel* owner;

    static KestromClass* ManagedClass();
    void Bind(Carousel* carousel, int32_t slot);
    // The UI click: an item outside the visible window scrolls it into view.
    void OnClick();
    // Subclasses override these; the base does nothing.
    void OnMoveStarted() {}
    void OnMoveEnded() {}
    // Calls of the overrides above.
    void MoveStarted();
    void MoveEnded();
};

struct Carousel : OrvixEngine::MonoBehaviour
{
    enum State : int32_t
    {
        kIdle = 0,
        kDragging = 1,
        kBeginSnap = 2,
        kSnapping = 3,
        kArrived = 4,
    };

    ManagedList<CarouselItem>* items;
    int32_t selected;
    OrvixEngine::Vector3 centre;
    int32_t visibleCount;
    OrvixEngine::Vector3 normalScale;
    OrvixEngine::Vector3 selectedScale;
    float scaleFalloff;
    float dragFactor;
    float scaleSpeed;
    KestromObject* swipe;
    OrvixEngine::Vector3 spacing;
    float speed;
    int32_t state;
    bool keepSelection;
    ManagedValueList<OrvixEngine::Vector3>* restPositions;
    ManagedValueList<float>* progress;
    int32_t previousIndex;

    // Declared first: its items refer back to it.
    static KestromClass* DeclaredClass();
    static KestromClass* ManagedClass();
    void Construct();
    void Start();
    void Update();
    void SelectIndex(int32_t index);
    void MoveTo(int32_t index, bool silent, float moveSpeed);
    void Recenter();
    int32_t get_Selected() { return selected; }

    void OnIdle();
    void OnDragging();
    void DragStep();
    void MoveItems(float d);
    void BeginSnap();
    int32_t NearestIndex();
    int32_t NeighbourIfMoved(OrvixEngine::Vector3 previous, bool movedLeft);
    void SnapStep();
    void OnArrived();
    void SyncLists();

private:
    int32_t Count() { return items == nullptr ? 0 : items->Count(); }
    OrvixEngine::Vector3 SlotOf(int32_t i);
    OrvixEngine::Vector3 PositionOf(int32_t i);
    void TellMoveStarted();
};
