#pragma once
// The receiver interfaces, one per event kind, in the order of EventKind (the dispatcher's table
// and the trigger's kind numbers). A component receives a kind by implementing its interface; each
// extends the empty marker IEventReceiver. The member functions only declare the interface
// methods: calls go to the implementing class's methods through the runtime's interface map.
#include <cstdint>

#include "StandIns/Kestrom/KestromLayout.h"

struct KestromClass;

namespace OrvixEngine::EventSystems
{
struct UIEventData;
struct PointerEventInfo;
struct MoveEventInfo;

enum class EventKind : int32_t
{
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    InitializePotentialDrag = 5,
    BeginDrag = 6,
    Drag = 7,
    EndDrag = 8,
    Drop = 9,
    Scroll = 10,
    UpdateSelected = 11,
    Select = 12,
    Deselect = 13,
    Move = 14,
    Submit = 15,
    Cancel = 16,
};
constexpr int32_t kEventKindCount = 17;

struct IEventReceiver : KestromObject
{
    static KestromClass* ManagedClass();
};

#define ORVIX_UI_RECEIVER(Interface, Operation, Record)                                                                \
    struct Interface : KestromObject                                                                                   \
    {                                                                                                                  \
        static KestromClass* ManagedClass();                                                                           \
        void Operation(Record*) {}                                                                                     \
    };
ORVIX_UI_RECEIVER(IPointerEnterReceiver, OnPointerEnter, PointerEventInfo)
ORVIX_UI_RECEIVER(IPointerExitReceiver, OnPointerExit, PointerEventInfo)
ORVIX_UI_RECEIVER(IPointerDownReceiver, OnPointerDown, PointerEventInfo)
ORVIX_UI_RECEIVER(IPointerUpReceiver, OnPointerUp, PointerEventInfo)
ORVIX_UI_RECEIVER(IPointerClickReceiver, OnPointerClick, PointerEventInfo)
ORVIX_UI_RECEIVER(IInitializePotentialDragReceiver, OnInitializePotentialDrag, PointerEventInfo)
ORVIX_UI_RECEIVER(IBeginDragReceiver, OnBeginDrag, PointerEventInfo)
ORVIX_UI_RECEIVER(IDragReceiver, OnDrag, PointerEventInfo)
ORVIX_UI_RECEIVER(IEndDragReceiver, OnEndDrag, PointerEventInfo)
ORVIX_UI_RECEIVER(IDropReceiver, OnDrop, PointerEventInfo)
ORVIX_UI_RECEIVER(IScrollReceiver, OnScroll, PointerEventInfo)
ORVIX_UI_RECEIVER(IUpdateSelectedReceiver, OnUpdateSelected, UIEventData)
ORVIX_UI_RECEIVER(ISelectReceiver, OnSelect, UIEventData)
ORVIX_UI_RECEIVER(IDeselectReceiver, OnDeselect, UIEventData)
ORVIX_UI_RECEIVER(IMoveReceiver, OnMove, MoveEventInfo)
ORVIX_UI_RECEIVER(ISubmitReceiver, OnSubmit, UIEventData)
ORVIX_UI_RECEIVER(ICancelReceiver, OnCancel, UIEventData)
#undef ORVIX_UI_RECEIVER

// The interface class of a kind.
KestromClass* ReceiverInterfaceOf(EventKind kind);
} // namespace OrvixEngine::EventSystems
