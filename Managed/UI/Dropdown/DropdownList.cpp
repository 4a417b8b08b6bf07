// The dropdown's open list: a clone of the template beside it with one toggle per option, sized to
// its items, flipped where it would leave its canvas, drawn above everything and guarded by a
// transparent blocker over the canvas; it fades in and out over 0.15 s of unscaled time.
#include <string>

#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Core/Tweens.h"
#include "Managed/UI/Dropdown/Dropdown.h"
#include "Managed/UI/Dropdown/DropdownListItem.h"
#include "Managed/UI/Graphics/GraphicRaycaster.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Text/Text.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/CoreModule/WaitInstructions.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/UIModule/Canvas.h"
#include "Runtime/Mono/ManagedApi/UIModule/RectTransformUtility.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::UI
{
namespace
{
// Also the delay before a closed list is destroyed. Both uses must share one value: a shorter
// delay would cut the fade off, a longer one would leave an invisible list that still blocks
// opening.
constexpr float kListFadeSeconds = 0.15f;

// An item's choice: the toggle it belongs to and the dropdown it chooses for.
struct DropdownItemChoice : KestromObject
{
    Dropdown* dropdown;
    Toggle* toggle;

    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<DropdownItemChoice>(UIImage(), "OrvixEngine.UI", "DropdownItemChoice", nullptr)
                .Field<&DropdownItemChoice::dropdown>("dropdown", kKestromFieldPrivate)
                .Field<&DropdownItemChoice::toggle>("toggle", kKestromFieldPrivate)
                .Method<&DropdownItemChoice::Choose>("Choose")
                .Done();
        return s_Class;
    }
    // The new toggle state is ignored because OnItemChosen reads the toggle itself and treats a
    // click that switched it off as a choice too.
    void Choose(bool) { dropdown->OnItemChosen(toggle); }
};

// The coroutine CloseList starts, written out as an enumerator: the first MoveNext yields the
// wait, the second destroys the list and ends it. It relies on step being 0 in a fresh object,
// since CloseList fills in just dropdown and delay.
struct DropdownListRemoval : KestromObject
{
    Dropdown* dropdown;
    float delay;
    int32_t step;
    KestromObject* current;

    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<DropdownListRemoval>(UIImage(), "OrvixEngine.UI", "DropdownListRemoval", nullptr)
                .Field<&DropdownListRemoval::dropdown>("dropdown", kKestromFieldPrivate)
                .Field<&DropdownListRemoval::delay>("delay", kKestromFieldPrivate)
                .Field<&DropdownListRemoval::step>("step", kKestromFieldPrivate)
                .Field<&DropdownListRemoval::current>("current", kKestromFieldPrivate)
                .Method<&DropdownListRemoval::MoveNext>("MoveNext")
                .Method<&DropdownListRemoval::get_Current>("get_Current")
                .Method<&DropdownListRemoval::Reset>("Reset")
                .Implementing(KestromCorlib().ienumerator)
                .Done();
        return s_Class;
    }
    bool MoveNext()
    {
        if (step++ == 0)
        {
            // The wait counts real seconds, as the fade does. A scaled wait would never end while
            // the time scale is 0, and the faded list would stay.
            current = WaitForRealtimeSeconds::New(delay);
            return true;
        }
        // Until this call m_OpenList stays set, so OpenList refuses to open a second list during
        // the fade.
        dropdown->DestroyListNow();
        return false;
    }
    KestromObject* get_Current() { return current; }
    void Reset() { KestromThrowCorlib("NotSupportedException", nullptr); }
};

RectTransform* DropdownRectOf(Component* component)
{
    return ManagedCastTo<RectTransform>(component->get_transform());
}
} // namespace

// Walks from the dropdown's own object upwards and returns the first canvas found on an active
// object, or null when there is none. The nearest canvas wins over any canvas further up; its
// rectangle decides the flip and its transform becomes the blocker's parent.
Canvas* Dropdown::NearestActiveCanvas()
{
    for (Transform* at = get_transform(); at != nullptr; at = at->get_parent())
        if (at->get_gameObject()->get_activeInHierarchy())
            if (Canvas* canvas = at->get_gameObject()->GetComponent<Canvas>(); Object::op_Implicit(canvas))
                return canvas;
    return nullptr;
}

// Clones the template, measures its item, fills and sizes the content, flips the list, places the
// entries, then starts the fade and adds the blocker. The order matters, since each stage reads
// sizes or objects left by an earlier one. It does nothing when the dropdown is inactive or not
// interactable, or when a list still exists, including one that is fading out.
void Dropdown::OpenList()
{
    if (!IsActiveVirtual() || !IsInteractableVirtual() || Object::op_Implicit(m_OpenList))
        return;
    if (!m_TemplateValid && !ValidateTemplate())
        return;
    Canvas* canvas = NearestActiveCanvas();
    if (canvas == nullptr)
        return;
    GameObject* templateObject = m_ListTemplate->get_gameObject();
    templateObject->SetActive(true);
    m_OpenList = CreateListObject(templateObject);
    m_OpenList->set_name(KestromStringFromUTF8("Open List"));
    m_OpenList->SetActive(true);
    RectTransform* listRect = DropdownRectOf(m_OpenList->get_transform());
    // With false the clone keeps its local placement under the new parent, so it lands where the
    // template lies rather than holding its former world position.
    listRect->SetParent(m_ListTemplate->get_transform()->get_parent(), false);

    DropdownListItem* itemTemplate = m_OpenList->GetComponentInChildren<DropdownListItem>();
    if (itemTemplate == nullptr)
        // A template this dropdown did not prepare has no item component.
        KestromThrowCorlib("NullReferenceException", nullptr);
    RectTransform* content = ManagedCastTo<RectTransform>(itemTemplate->m_RectTransform->get_parent());
    // The clone's own item template is active while it is measured and copied, and hidden again at
    // the end. It stays in the content as a sibling of the entries, which OnItemChosen allows for
    // when it counts children.
    itemTemplate->get_gameObject()->SetActive(true);
    const Rect contentRect = content->get_rect();
    const Rect itemRect = itemTemplate->m_RectTransform->get_rect();
    const Vector3 itemPosition = itemTemplate->m_RectTransform->get_localPosition();
    // Margins between the item's edges and the content's, in the content's space. With a content
    // from y -14 to 14 and an item from -10 to 10 at local y 0, offsetMin.y is -10 + 14 = 4 and
    // offsetMax.y is 10 - 14 = -4. They are taken before the content is resized below, which would
    // change them.
    const Vector2 offsetMin{itemRect.m_XMin - contentRect.m_XMin + itemPosition.x,
                            itemRect.m_YMin - contentRect.m_YMin + itemPosition.y};
    const Vector2 offsetMax{
        itemRect.m_XMin + itemRect.m_Width - (contentRect.m_XMin + contentRect.m_Width) + itemPosition.x,
        itemRect.m_YMin + itemRect.m_Height - (contentRect.m_YMin + contentRect.m_Height) + itemPosition.y};
    const Vector2 itemSize{itemRect.m_Width, itemRect.m_Height};

    m_ListItems->Clear();
    Toggle* previous = nullptr;
    for (int32_t i = 0; i < get_options()->Count(); ++i)
    {
        DropdownListItem* item = AddListItem((*get_options())[i], i == m_SelectedIndex, itemTemplate, m_ListItems);
        if (item == nullptr)
            continue;
        Toggle* toggle = item->m_Toggle;
        // Set before the listener is attached; the other way round, marking the selected entry
        // while the list is built would count as a choice and close it.
        toggle->set_isOn(i == m_SelectedIndex);
        // One object per entry, because the event passes just a bool and could not tell which
        // toggle was clicked.
        auto* choice = static_cast<DropdownItemChoice*>(KestromAllocateObject(DropdownItemChoice::ManagedClass()));
        choice->dropdown = this;
        choice->toggle = toggle;
        toggle->get_onValueChanged()->AddListener(
            ManagedDelegateTo<Events::OrvixAction<bool>, &DropdownItemChoice::Choose>(choice));
        // Focus starts on the current option, so keyboard or gamepad movement continues from
        // there.
        if (toggle->get_isOn())
            toggle->Select();
        if (previous != nullptr)
        {
            // Links neighbouring entries in both directions. Navigation is worked on as a copy and
            // has to be written back. Of three entries, the middle one gets its up and left links
            // in its own pass and its down and right links in the next, which is why the previous
            // entry's navigation is read again instead of built anew. No link is made from the
            // last entry to the first.
            Navigation before = previous->get_navigation();
            Navigation now = toggle->get_navigation();
            before.set_mode(NavigationMode::Explicit);
            now.set_mode(NavigationMode::Explicit);
            before.set_selectOnDown(toggle);
            before.set_selectOnRight(toggle);
            now.set_selectOnLeft(previous);
            now.set_selectOnUp(previous);
            previous->set_navigation(before);
            toggle->set_navigation(now);
        }
        previous = toggle;
    }

    const int32_t count = m_ListItems->Count();
    const Vector2 contentSize = content->get_sizeDelta();
    // Bottom margin, all entries, then top margin, which offsetMax.y holds as a negative number:
    // with margins of 4, a height of 20 and three entries, 4 + 60 + 4 = 68. This is the real
    // height as long as the content's vertical anchors coincide, because sizeDelta is relative to
    // the anchors.
    content->set_sizeDelta(Vector2{contentSize.x, offsetMin.y + itemSize.y * float(count) - offsetMax.y});
    // A list taller than its content shrinks to fit: 150 against 68 gives an extra of 82, which is
    // taken off the height. Taller content leaves the list at the template's size.
    const float extra = listRect->get_rect().m_Height - content->get_rect().m_Height;
    if (extra > 0.0f)
    {
        const Vector2 listSize = listRect->get_sizeDelta();
        listRect->set_sizeDelta(Vector2{listSize.x, listSize.y - extra});
    }
    // Runs after the list has its final height, since the corners tested depend on it.
    FlipListIntoCanvas(listRect, canvas);
    for (int32_t j = 0; j < count; ++j)
    {
        RectTransform* rect = (*m_ListItems)[j]->m_RectTransform;
        const Vector2 anchorMin = rect->get_anchorMin(), anchorMax = rect->get_anchorMax();
        // Both vertical anchors go to the content's bottom edge, so y counts up from there and the
        // first option needs the largest offset. With a margin of 4, a height of 20, a pivot of
        // 0.5 and three entries, they land at 54, 34 and 14; the first then ends at 64, leaving 4
        // below the top of 68.
        rect->set_anchorMin(Vector2{anchorMin.x, 0.0f});
        rect->set_anchorMax(Vector2{anchorMax.x, 0.0f});
        const Vector2 position = rect->get_anchoredPosition();
        rect->set_anchoredPosition(
            Vector2{position.x, offsetMin.y + itemSize.y * float(count - 1 - j) + itemSize.y * rect->get_pivot().y});
        rect->set_sizeDelta(Vector2{rect->get_sizeDelta().x, itemSize.y});
    }
    FadeList(kListFadeSeconds, 0.0f, 1.0f);
    templateObject->SetActive(false);
    itemTemplate->get_gameObject()->SetActive(false);
    // Comes after m_OpenList is set, because the blocker takes its sorting from the list's canvas.
    m_Blocker = CreateBlocker(canvas);
}

// Tests the list's four world corners in the canvas's local space and mirrors the list on an axis
// where one lies outside. With a canvas from -300 to 300, a corner at y -320 flips it vertically,
// while one exactly at -300 does not. The result is not tested again, so a list too large for
// either side can still reach out.
void Dropdown::FlipListIntoCanvas(RectTransform* listRect, Canvas* canvas)
{
    ManagedArray<Vector3>* corners = ManagedArray<Vector3>::New(4);
    listRect->GetWorldCorners(corners);
    RectTransform* canvasRect = DropdownRectOf(canvas);
    const Rect bounds = canvasRect->get_rect();
    for (int32_t axis = 0; axis < 2; ++axis)
        for (const Vector3& corner : *corners)
        {
            const Vector3 local = canvasRect->InverseTransformPoint(corner);
            const float value = axis == 0 ? local.x : local.y;
            const float low = axis == 0 ? bounds.m_XMin : bounds.m_YMin;
            const float high = low + (axis == 0 ? bounds.m_Width : bounds.m_Height);
            if (value < low || value > high)
            {
                RectTransformUtility::FlipLayoutOnAxis(listRect, axis, false, false);
                // One flip per axis: a second outlying corner would otherwise flip the list
                // straight back.
                break;
            }
        }
}

// Copies the item template under the same parent, fills it from the option and appends it. The
// unnamed flag is unused; OpenList sets the selected toggle itself afterwards.
DropdownListItem* Dropdown::AddListItem(DropdownOption* option, bool, DropdownListItem* itemTemplate,
                                        ManagedList<DropdownListItem>* items)
{
    DropdownListItem* item = CreateListItem(itemTemplate);
    item->m_RectTransform->SetParent(itemTemplate->m_RectTransform->get_parent(), false);
    item->get_gameObject()->SetActive(true);
    // The count before the append is the entry's index, giving names such as "Option 0 - Red".
    std::string name = "Option " + std::to_string(items->Count());
    if (option->m_Text != nullptr)
        name += " - " + KestromStringToUTF8(option->m_Text);
    item->get_gameObject()->set_name(KestromStringFromUTF8(name.c_str()));
    if (Object::op_Implicit(item->m_Toggle))
        item->m_Toggle->set_isOn(false);
    if (Object::op_Implicit(item->m_Label))
        item->m_Label->set_text(option->m_Text);
    if (Object::op_Implicit(item->m_Icon))
    {
        item->m_Icon->set_sprite(option->m_Image);
        // An option without an image has its icon switched off, so that no empty icon shows.
        item->m_Icon->set_enabled(Object::op_Implicit(item->m_Icon->get_sprite()));
    }
    items->Add(item);
    return item;
}

// Builds a full-canvas button that closes the list on a click outside it. It needs m_OpenList,
// whose canvas gives it the sorting layer and an order one lower: a list at 30000 puts the blocker
// at 29999, above the rest of the UI at lower orders but below the list.
GameObject* Dropdown::CreateBlocker(Canvas* rootCanvas)
{
    GameObject* blocker = GameObject::New(KestromStringFromUTF8("Tap Guard"));
    auto* rect = blocker->AddComponent<RectTransform>();
    rect->SetParent(rootCanvas->get_transform(), false);
    rect->set_anchorMin(Vector2{0.0f, 0.0f});
    rect->set_anchorMax(Vector2{1.0f, 1.0f});
    rect->set_sizeDelta(Vector2{0.0f, 0.0f});
    auto* canvas = blocker->AddComponent<Canvas>();
    Canvas* listCanvas = m_OpenList->GetComponent<Canvas>();
    if (Object::op_Implicit(canvas) && Object::op_Implicit(listCanvas))
    {
        canvas->set_overrideSorting(true);
        canvas->set_sortingLayerID(listCanvas->get_sortingLayerID());
        canvas->set_sortingOrder(listCanvas->get_sortingOrder() - 1);
    }
    // A canvas of its own needs its own raycaster to receive taps, and the fully transparent image
    // gives that raycaster something to hit.
    blocker->AddComponent<GraphicRaycaster>();
    blocker->AddComponent<Image>()->set_color(Color{0.0f, 0.0f, 0.0f, 0.0f});
    blocker->AddComponent<Button>()->get_onClick()->AddListener(
        ManagedDelegateTo<Events::OrvixAction<>, &Dropdown::CloseList>(this));
    return blocker;
}

void Dropdown::DestroyBlocker(GameObject* blocker)
{
    Object::Destroy(blocker);
}

GameObject* Dropdown::CreateListObject(GameObject* listTemplate)
{
    return ManagedCastTo<GameObject>(Object::Instantiate(listTemplate));
}

void Dropdown::DestroyListObject(GameObject* list)
{
    Object::Destroy(list);
}

// Instantiating a component clones its whole object and returns the matching component of the
// copy, with references inside the item pointing to the copy's own parts.
DropdownListItem* Dropdown::CreateListItem(DropdownListItem* itemTemplate)
{
    return ManagedCastTo<DropdownListItem>(Object::Instantiate(itemTemplate));
}

void Dropdown::CloseList()
{
    if (Object::op_Implicit(m_OpenList))
    {
        // The fade starts while m_OpenList is still set, as both it and the alpha updates look the
        // list up there.
        FadeList(kListFadeSeconds, 0.0f);
        if (IsActiveVirtual())
        {
            auto* removal =
                static_cast<DropdownListRemoval*>(KestromAllocateObject(DropdownListRemoval::ManagedClass()));
            removal->dropdown = this;
            removal->delay = kListFadeSeconds;
            StartCoroutine(removal);
        }
        else
            // No coroutine runs on an inactive dropdown: a list left behind would stay invisible,
            // catch taps and refuse every later open.
            DestroyListNow();
    }
    // The blocker does not wait for the fade, so the rest of the canvas takes input again at once.
    if (Object::op_Implicit(m_Blocker))
        DestroyBlocker(m_Blocker);
    m_Blocker = nullptr;
    // Focus returns to the dropdown, since the entry that held it is about to be destroyed.
    Select();
}

// Reached from the removal coroutine, or directly from CloseList on an inactive dropdown. Clearing
// m_OpenList is what lets OpenList work again.
void Dropdown::DestroyListNow()
{
    for (int32_t i = 0; i < m_ListItems->Count(); ++i)
        if ((*m_ListItems)[i] != nullptr)
            DestroyListItem((*m_ListItems)[i]);
    m_ListItems->Clear();
    if (Object::op_Implicit(m_OpenList))
        DestroyListObject(m_OpenList);
    m_OpenList = nullptr;
}

void Dropdown::FadeList(float duration, float start, float end)
{
    if (end == start)
        return;
    CoroutineTween::FloatTween tween{};
    tween.m_Duration = duration;
    tween.m_StartValue = start;
    tween.m_TargetValue = end;
    // Unscaled time keeps the fade in step with the real-time wait that ends in the list's
    // removal.
    tween.m_IgnoreTimeScale = true;
    tween.AddChangeListener(ManagedDelegateTo<Events::OrvixAction<float>, &Dropdown::SetListAlpha>(this));
    m_ListFader->PlayTween(tween);
}

// Starts from the alpha the list has now, so closing during the fade-in does not jump: at 0.4 it
// goes from 0.4 to the end value. A list without a CanvasGroup counts as 1 and looks the same
// until it is removed.
void Dropdown::FadeList(float duration, float end)
{
    if (!Object::op_Implicit(m_OpenList))
        return;
    CanvasGroup* group = m_OpenList->GetComponent<CanvasGroup>();
    FadeList(duration, Object::op_Implicit(group) ? group->get_alpha() : 1.0f, end);
}

void Dropdown::SetListAlpha(float alpha)
{
    // The tween can still report a value after the list is gone.
    if (!Object::op_Implicit(m_OpenList))
        return;
    if (CanvasGroup* group = m_OpenList->GetComponent<CanvasGroup>(); Object::op_Implicit(group))
        group->set_alpha(alpha);
}

void Dropdown::OnItemChosen(Toggle* toggle)
{
    // Clicking the entry that is already selected switches its toggle off. Turning it back on lets
    // that click count as choosing the same option, which also closes the list.
    if (!toggle->get_isOn())
        toggle->set_isOn(true);
    Transform* parent = toggle->get_transform()->get_parent();
    int32_t index = -1;
    for (int32_t i = 0; parent != nullptr && i < parent->get_childCount(); ++i)
        if (parent->GetChild(i) == toggle->get_transform())
        {
            // Child 0 is the hidden item template, so the third child, at 2, is option 1. A toggle
            // at child 0 gives -1 and is ignored, as is one without a parent. This holds while the
            // entries follow the template directly and in option order.
            index = i - 1;
            break;
        }
    if (index < 0)
        return;
    set_selectedIndex(index);
    CloseList();
}
} // namespace OrvixEngine::UI
