#pragma once
// Dropdown: a selectable that shows one option (text and optional sprite) of its list and raises
// its selection event when the index changes. The list is cloned from an inactive template whose
// shape is checked once before first use.
#include <cstdint>

#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Core/Tweens.h"
#include "Managed/UI/Dropdown/DropdownOption.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixEvent.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TweenRunner.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStringList.h"

namespace OrvixEngine
{
struct Canvas;
struct RectTransform;
} // namespace OrvixEngine

namespace OrvixEngine::UI
{
struct DropdownListItem;
struct Image;
struct Text;
struct Toggle;

struct Dropdown : Selectable
{
    // The engine's one-argument event with the new index.
    struct SelectionEvent : Events::OrvixEvent<int32_t>
    {
        static KestromClass* ManagedClass();
        static SelectionEvent* New();
    };

    RectTransform* m_ListTemplate;
    Text* m_SelectedText;
    Image* m_SelectedImage;
    Text* m_ItemLabel;
    Image* m_ItemIcon;
    int32_t m_SelectedIndex;
    DropdownOptionList* m_OptionList;
    SelectionEvent* m_OnSelectionChanged;
    GameObject* m_OpenList;
    GameObject* m_Blocker;
    ManagedList<DropdownListItem>* m_ListItems;
    CoroutineTween::TweenCoroutineRunner<CoroutineTween::FloatTween>* m_ListFader;
    bool m_TemplateValid;

    static KestromClass* ManagedClass();
    void Construct();
    // The option shown when there is none.
    static DropdownOption* get_emptyOption();

    RectTransform* get_listTemplate() { return m_ListTemplate; }
    void set_listTemplate(RectTransform* value);
    Text* get_selectedText() { return m_SelectedText; }
    void set_selectedText(Text* value);
    Image* get_selectedImage() { return m_SelectedImage; }
    void set_selectedImage(Image* value);
    Text* get_itemLabel() { return m_ItemLabel; }
    void set_itemLabel(Text* value);
    Image* get_itemIcon() { return m_ItemIcon; }
    void set_itemIcon(Image* value);
    ManagedList<DropdownOption>* get_options() { return m_OptionList->get_options(); }
    void set_options(ManagedList<DropdownOption>* value);
    SelectionEvent* get_onSelectionChanged() { return m_OnSelectionChanged; }
    void set_onSelectionChanged(SelectionEvent* value) { m_OnSelectionChanged = value; }
    int32_t get_selectedIndex() { return m_SelectedIndex; }
    void set_selectedIndex(int32_t value);

    void AddOptions(ManagedList<DropdownOption>* options);
    void AddTextOptions(ManagedStringList* texts);
    void AddSpriteOptions(ManagedList<Sprite>* sprites);
    void ClearOptions();
    void RefreshSelectedView();
    void Awake();
    // Checks the template once and prepares it (its item component, its own canvas above
    // everything, a raycaster and a group); false, with an error logged, when it is unfit.
    bool ValidateTemplate();

    // The open list (DropdownList.cpp).
    void OnPointerClick(EventSystems::PointerEventInfo*) { OpenList(); }
    void OnSubmit(EventSystems::UIEventData*) { OpenList(); }
    void OnCancel(EventSystems::UIEventData*) { CloseList(); }
    void OpenList();
    void CloseList();
    // The first canvas on this object or above it whose object is active.
    Canvas* NearestActiveCanvas();
    void FlipListIntoCanvas(RectTransform* listRect, Canvas* canvas);
    DropdownListItem* AddListItem(DropdownOption* option, bool selected, DropdownListItem* itemTemplate,
                                  ManagedList<DropdownListItem>* items);
    // Virtual: a subclass may make and remove these its own way.
    GameObject* CreateBlocker(Canvas* rootCanvas);
    void DestroyBlocker(GameObject* blocker);
    GameObject* CreateListObject(GameObject* listTemplate);
    void DestroyListObject(GameObject* list);
    DropdownListItem* CreateListItem(DropdownListItem* itemTemplate);
    void DestroyListItem(DropdownListItem*) {}
    void DestroyListNow();
    void FadeList(float duration, float start, float end);
    void FadeList(float duration, float end);
    void SetListAlpha(float alpha);
    void OnItemChosen(Toggle* toggle);
};
} // namespace OrvixEngine::UI
