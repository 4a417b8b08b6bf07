// The record menu's row and its items: filled from the record catalogue, sized icons, the choice.
#include "Game/Scripts/Screens/RecordMenu.h"

#include <algorithm>

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Flow/RecordCatalog.h"
#include "Game/Scripts/Pieces/StateMover.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Input.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Sprite.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace
{
// Axis numbers for sizing a rectangle: 0 sets its width and 1 its height.
const int32_t kHorizontalAxis = 0;
const int32_t kVerticalAxis = 1;
} // namespace

KestromClass* RecordMenuItem::ManagedClass()
{
    // Each Overriding applies to the method named just before it, so the two move handlers replace
    // the ones of CarouselItem.
    static KestromClass* s_Class =
        ManagedClassDefinition<RecordMenuItem>(GameImage(), "", "RecordMenuItem", ManagedClassOf<CarouselItem>())
            .Field<&RecordMenuItem::button>("button")
            .Field<&RecordMenuItem::icon>("icon")
            .Field<&RecordMenuItem::lockedSprite>("lockedSprite")
            .Field<&RecordMenuItem::recordId>("recordId", kKestromFieldPrivate)
            .Field<&RecordMenuItem::display>("display", kKestromFieldPrivate)
            .Field<&RecordMenuItem::locked>("locked", kKestromFieldPrivate)
            .Method<&RecordMenuItem::Setup>("Setup")
            .Method<&RecordMenuItem::OnActivated>("OnActivated")
            .Method<&RecordMenuItem::OnMoveStarted>("OnMoveStarted", kKestromMethodVirtual)
            .Overriding()
            .Method<&RecordMenuItem::OnMoveEnded>("OnMoveEnded", kKestromMethodVirtual)
            .Overriding()
            .Done();
    return s_Class;
}

// Shrinks a picture to fit a square of kIconSize and never enlarges it. Twice the limit in width
// gives 0.5; four times in height then gives the smaller 0.25, which is returned. A size of zero
// fails both tests, so nothing is divided by it.
float RecordMenuItem::IconScale(float width, float height)
{
    float scale = 1.0f;
    if (width > kIconSize)
        scale = std::min(kIconSize / width, 1.0f);
    // Compared with the scale found for the width, so the tighter of the two limits wins.
    if (height > kIconSize)
        scale = std::min(kIconSize / height, scale);
    return scale;
}

// Needs a slot that is already bound, with an index inside the catalogue's list; RecordMenu::Start
// sees to both.
void RecordMenuItem::Setup(StateMover* shownBy)
{
    display = shownBy;
    RecordCatalog* catalog = NotNull(RecordCatalog::get_Instance());
    // The index is only a position in the list. The lock, the image and the later award all go by
    // the id.
    recordId = (*catalog->get_Records())[index]->id;
    locked = catalog->GetRecord(recordId)->locked;
    // The catalogue's image is fetched only for an unlocked record; a locked one shows the slot's
    // own placeholder.
    OrvixEngine::Sprite* sprite =
        locked ? lockedSprite : ManagedCastTo<OrvixEngine::Sprite>(catalog->GetImage(recordId));
    icon->set_sprite(sprite);
    button->set_enabled(!locked);

    const OrvixEngine::Rect size = NotNull(sprite)->get_rect();
    const float scale = IconScale(size.GetWidth(), size.GetHeight());
    OrvixEngine::RectTransform* rect = icon->get_rectTransform();
    // Both axes use the same scale, so the picture keeps its proportions.
    rect->SetAxisSizeKeepingAnchors(kHorizontalAxis, scale * size.GetWidth());
    rect->SetAxisSizeKeepingAnchors(kVerticalAxis, scale * size.GetHeight());
}

void RecordMenuItem::OnMoveStarted()
{
    // OnActivated looks at this state, so an item cannot award its record while the row is moving.
    button->set_enabled(false);
}

void RecordMenuItem::OnMoveEnded()
{
    // A locked item stays disabled after a move, just as Setup left it.
    if (!locked)
        button->set_enabled(true);
}

void RecordMenuItem::OnActivated()
{
    // The click handling runs for locked or moving items too; only the award depends on the
    // button.
    OnClick();
    if (button->get_enabled())
        NotNull(display)->AwardRecord(recordId);
}

KestromClass* RecordMenu::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<RecordMenu>(GameImage(), "", "RecordMenu", ManagedClassOf<Carousel>())
            .Field<&RecordMenu::itemSlots>("itemSlots")
            .Method<&RecordMenu::Start>("Start")
            .Method<&RecordMenu::Update>("Update")
            .Done();
    return s_Class;
}

void RecordMenu::Start()
{
    Carousel::Start();
    // Made afresh after the base class has started, so the list holds nothing but the slots bound
    // below.
    items = ManagedList<CarouselItem>::New();
    ManagedArray<StateMover*>* movers = OrvixEngine::Object::FindObjectsOfType<StateMover>();
    // The first mover found serves all the items. Having none is accepted here and matters only
    // when a record is awarded.
    StateMover* shownBy = movers != nullptr && movers->Length() > 0 ? movers->Elements()[0] : nullptr;
    const int32_t records = NotNull(RecordCatalog::get_Instance())->get_Records()->Count();
    for (int32_t i = 0; i < itemSlots->Count(); ++i)
    {
        RecordMenuItem* slot = (*itemSlots)[i];
        // With five slots and three records, slots 0 to 2 are shown and filled, while 3 and 4 are
        // hidden and kept out of items. Records beyond the last slot are not shown.
        slot->get_gameObject()->SetActive(i < records);
        if (i >= records)
            continue;
        slot->Bind(this, i);
        slot->Setup(shownBy);
        items->Add(slot);
    }
    // Comes after the loop, because the selection refers to the items just added.
    SelectIndex(selected);
}

void RecordMenu::Update()
{
    Carousel::Update();
    // The row stops at both ends and does not wrap: with three items, the right key does nothing
    // at index 2. An empty list gives a limit of -1, so the right key cannot move from 0 either.
    if (OrvixEngine::Input::GetKeyDown(kLeftArrowKey) && selected > 0)
        MoveTo(selected - 1, false, 1.0f);
    else if (OrvixEngine::Input::GetKeyDown(kRightArrowKey) && selected < items->Count() - 1)
        MoveTo(selected + 1, false, 1.0f);
}

namespace
{
// Defines the item class as well as the menu that holds the items.
const KestromImageRegistrar s_RecordMenuRegistrar(
    []
    {
        RecordMenuItem::ManagedClass();
        RecordMenu::ManagedClass();
    });
} // namespace
