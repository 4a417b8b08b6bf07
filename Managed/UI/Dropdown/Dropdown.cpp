// The dropdown's record, options, selected index, caption and the check of its list template.
#include "Managed/UI/Dropdown/Dropdown.h"

#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Dropdown/DropdownListItem.h"
#include "Managed/UI/EventSystems/Receivers.h"
#include "Managed/UI/Graphics/GraphicRaycaster.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Text/Text.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/UIModule/Canvas.h"
#include "Runtime/Mono/ManagedApi/UIModule/RectTransformUtility.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::UI
{
namespace
{
// Null until Dropdown::ManagedClass has run, which is why get_emptyOption calls that first.
KestromField* s_EmptyOptionField = nullptr;

// Above every other canvas: the open list is drawn on top of the screen.
constexpr int32_t kListSortingOrder = 30000;

// Turns a C string into a managed one and logs it as an error tied to the given object. It does
// not throw, so the caller has to return false itself.
void LogTemplateError(const char* message, Object* context)
{
    Debug::LogErrorMessageInContext(ManagedStringObject(KestromStringFromUTF8(message)), context);
}

// The ancestor itself counts as within, so a label or icon may sit on the item's own object as
// well as below it.
bool DropdownTransformWithin(Transform* transform, Transform* ancestor)
{
    return transform == ancestor || transform->IsChildOf(ancestor);
}
} // namespace

// Builds the event's class once, on the first call, and returns the same pointer afterwards. It is
// nested in Dropdown's class and derives from the one-argument int event, so it adds no more than
// a constructor and the serializable flag.
KestromClass* Dropdown::SelectionEvent::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<SelectionEvent> definition(ManagedClassOf<Dropdown>(), "SelectionEvent",
                                                          Events::OrvixEvent<int32_t>::ManagedClass());
        definition.Class()->typeFlags |= kKestromTypeSerializable;
        return definition.Method<&SelectionEvent::Construct>(".ctor").Done();
    }();
    return s_Class;
}

// The base class's New is given this class to create, which is what makes the cast down to
// SelectionEvent valid.
Dropdown::SelectionEvent* Dropdown::SelectionEvent::New()
{
    return static_cast<SelectionEvent*>(Events::OrvixEvent<int32_t>::New(ManagedClass()));
}

KestromClass* Dropdown::ManagedClass()
{
    constexpr uint32_t kPrivate = kKestromFieldPrivate;
    // Used for the fields that hold the state of an open list; the fields that configure the
    // control use kPrivate instead.
    constexpr uint32_t kRunTime = kKestromFieldPrivate | 0x80;
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<Dropdown> definition(UIImage(), "OrvixEngine.UI", "Dropdown",
                                                    ManagedClassOf<Selectable>());
        // Run ahead of the field list because m_OnSelectionChanged has this class as its type.
        SelectionEvent::ManagedClass();
        // Each managed name is tied to a C++ member. AddOptions is registered three times under
        // one name, as overloads that differ in their parameter, while the C++ side uses three
        // separate names.
        definition.Field<&Dropdown::m_ListTemplate>("m_ListTemplate", kPrivate)
            .Field<&Dropdown::m_SelectedText>("m_SelectedText", kPrivate)
            .Field<&Dropdown::m_SelectedImage>("m_SelectedImage", kPrivate)
            .Field<&Dropdown::m_ItemLabel>("m_ItemLabel", kPrivate)
            .Field<&Dropdown::m_ItemIcon>("m_ItemIcon", kPrivate)
            .Field<&Dropdown::m_SelectedIndex>("m_SelectedIndex", kPrivate)
            .Field<&Dropdown::m_OptionList>("m_OptionList", kPrivate)
            .Field<&Dropdown::m_OnSelectionChanged>("m_OnSelectionChanged", kPrivate)
            .Field<&Dropdown::m_OpenList>("m_OpenList", kRunTime)
            .Field<&Dropdown::m_Blocker>("m_Blocker", kRunTime)
            .Field<&Dropdown::m_ListItems>("m_ListItems", kRunTime)
            .Field<&Dropdown::m_ListFader>("m_ListFader", kRunTime)
            .Field<&Dropdown::m_TemplateValid>("m_TemplateValid", kRunTime)
            .Method<&Dropdown::Construct>(".ctor")
            .Method<&Dropdown::get_listTemplate>("get_listTemplate")
            .Method<&Dropdown::set_listTemplate>("set_listTemplate")
            .Method<&Dropdown::get_selectedText>("get_selectedText")
            .Method<&Dropdown::set_selectedText>("set_selectedText")
            .Method<&Dropdown::get_selectedImage>("get_selectedImage")
            .Method<&Dropdown::set_selectedImage>("set_selectedImage")
            .Method<&Dropdown::get_itemLabel>("get_itemLabel")
            .Method<&Dropdown::set_itemLabel>("set_itemLabel")
            .Method<&Dropdown::get_itemIcon>("get_itemIcon")
            .Method<&Dropdown::set_itemIcon>("set_itemIcon")
            .Method<&Dropdown::get_options>("get_options")
            .Method<&Dropdown::set_options>("set_options")
            .Method<&Dropdown::get_onSelectionChanged>("get_onSelectionChanged")
            .Method<&Dropdown::set_onSelectionChanged>("set_onSelectionChanged")
            .Method<&Dropdown::get_selectedIndex>("get_selectedIndex")
            .Method<&Dropdown::set_selectedIndex>("set_selectedIndex")
            .Method<&Dropdown::AddOptions>("AddOptions")
            .Method<&Dropdown::AddTextOptions>("AddOptions")
            .Method<&Dropdown::AddSpriteOptions>("AddOptions")
            .Method<&Dropdown::ClearOptions>("ClearOptions")
            .Method<&Dropdown::RefreshSelectedView>("RefreshSelectedView")
            .Method<&Dropdown::Awake>("Awake", kKestromMethodVirtual)
            .Overriding()
            .Method<&Dropdown::OnPointerClick>("OnPointerClick", kKestromMethodVirtual)
            .Method<&Dropdown::OnSubmit>("OnSubmit", kKestromMethodVirtual)
            .Method<&Dropdown::OnCancel>("OnCancel", kKestromMethodVirtual)
            .Method<&Dropdown::OpenList>("OpenList")
            .Method<&Dropdown::CloseList>("CloseList")
            .Method<&Dropdown::CreateBlocker>("CreateBlocker", kKestromMethodVirtual)
            .Method<&Dropdown::DestroyBlocker>("DestroyBlocker", kKestromMethodVirtual)
            .Method<&Dropdown::CreateListObject>("CreateListObject", kKestromMethodVirtual)
            .Method<&Dropdown::DestroyListObject>("DestroyListObject", kKestromMethodVirtual)
            .Method<&Dropdown::CreateListItem>("CreateListItem", kKestromMethodVirtual)
            .Method<&Dropdown::DestroyListItem>("DestroyListItem", kKestromMethodVirtual)
            .Method<&Dropdown::SetListAlpha>("SetListAlpha")
            .Method<&Dropdown::OnItemChosen>("OnItemChosen")
            .Implementing(ManagedClassOf<EventSystems::IPointerClickReceiver>())
            .Implementing(ManagedClassOf<EventSystems::ISubmitReceiver>())
            .Implementing(ManagedClassOf<EventSystems::ICancelReceiver>());
        // The returned handle is kept because get_emptyOption reads and writes the shared option
        // through it.
        s_EmptyOptionField = AddManagedStaticField<DropdownOption*>(definition.Class(), "s_EmptyOption");
        return definition.Done();
    }();
    return s_Class;
}

// Makes the option on first use and shares it between all dropdowns, so callers must not write to
// it. The local is a reference into the static field, so the assignment stores the new option for
// later calls.
DropdownOption* Dropdown::get_emptyOption()
{
    ManagedClass();
    auto& option = ManagedStatic<DropdownOption*>(s_EmptyOptionField);
    if (option == nullptr)
        option = DropdownOption::New();
    return option;
}

// The option list has to exist before anything calls get_options, which follows m_OptionList
// without a null check. The fader is not made here but in Awake.
void Dropdown::Construct()
{
    m_OptionList = DropdownOptionList::New();
    m_OnSelectionChanged = SelectionEvent::New();
    m_ListItems = ManagedList<DropdownListItem>::New();
    m_TemplateValid = false;
    Selectable::Construct();
}

// Like the other setters below, this stores the reference and then redraws the caption and image
// from the current option.
void Dropdown::set_listTemplate(RectTransform* value)
{
    m_ListTemplate = value;
    RefreshSelectedView();
}

// The refresh fills the newly assigned text at once, so it does not keep its old content until the
// next change of selection.
void Dropdown::set_selectedText(Text* value)
{
    m_SelectedText = value;
    RefreshSelectedView();
}

void Dropdown::set_selectedImage(Image* value)
{
    m_SelectedImage = value;
    RefreshSelectedView();
}

void Dropdown::set_itemLabel(Text* value)
{
    m_ItemLabel = value;
    RefreshSelectedView();
}

void Dropdown::set_itemIcon(Image* value)
{
    m_ItemIcon = value;
    RefreshSelectedView();
}

// Replaces the list inside the existing option holder, not the holder itself. The selected index
// is left alone and no event is raised; if the new list is shorter, the refresh shows its last
// option.
void Dropdown::set_options(ManagedList<DropdownOption>* value)
{
    m_OptionList->set_options(value);
    RefreshSelectedView();
}

// While playing, setting the current index again or setting one on an empty list does nothing, so
// no event is raised. Outside play mode the rest runs in those cases too.
void Dropdown::set_selectedIndex(int32_t value)
{
    const int32_t count = get_options()->Count();
    if (Application::get_isPlaying() && (value == m_SelectedIndex || count == 0))
        return;
    // With 3 options, 7 becomes 2 and -1 becomes 0. The inner max keeps the upper bound from
    // falling below the lower one: an empty list would give -1, and std::clamp requires ordered
    // bounds.
    m_SelectedIndex = std::clamp(value, 0, std::max(count - 1, 0));
    RefreshSelectedView();
    UISystemProfilerApi::AddMarker(KestromStringFromUTF8("Dropdown selection changed"), this);
    // Raised after the index is stored and the caption redrawn, so a listener that reads either
    // one sees the new selection.
    m_OnSelectionChanged->Invoke(m_SelectedIndex);
}

// Appends after the existing options. The option objects themselves are added, not copies, so a
// later edit to one shows up here at the next refresh. A null list raises the exception managed
// code would expect, before anything is added.
void Dropdown::AddOptions(ManagedList<DropdownOption>* options)
{
    if (options == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    for (int32_t i = 0; i < options->Count(); ++i)
        get_options()->Add((*options)[i]);
    RefreshSelectedView();
}

// Wraps each string in a new option that has no sprite given, and refreshes once after the loop
// instead of once per entry.
void Dropdown::AddTextOptions(ManagedStringList* texts)
{
    if (texts == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    for (int32_t i = 0; i < texts->Count(); ++i)
        get_options()->Add(DropdownOption::New((*texts)[i]));
    RefreshSelectedView();
}

// The options get null as their text; RefreshSelectedView replaces that with a string of its own,
// so the caption never receives null.
void Dropdown::AddSpriteOptions(ManagedList<Sprite>* sprites)
{
    if (sprites == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    for (int32_t i = 0; i < sprites->Count(); ++i)
        get_options()->Add(DropdownOption::New(nullptr, (*sprites)[i]));
    RefreshSelectedView();
}

// The index keeps its value and no event is raised. With no options left, the refresh falls back
// to the shared empty option.
void Dropdown::ClearOptions()
{
    get_options()->Clear();
    RefreshSelectedView();
}

// Brings the caption text and image in line with the selected option. Both targets are optional
// and are skipped when unset or destroyed.
void Dropdown::RefreshSelectedView()
{
    DropdownOption* option = get_emptyOption();
    const int32_t count = get_options()->Count();
    // The index is limited for the lookup and not written back. With an index of 4 and 3 options,
    // option 2 is shown while m_SelectedIndex stays 4, so adding options later can bring the
    // original choice back.
    if (count > 0)
        option = (*get_options())[std::clamp(m_SelectedIndex, 0, count - 1)];
    if (Object::op_Implicit(m_SelectedText))
        m_SelectedText->set_text(option != nullptr && option->m_Text != nullptr ? option->m_Text
                                                                                : KestromStringFromUTF8(""));
    if (Object::op_Implicit(m_SelectedImage))
    {
        m_SelectedImage->set_sprite(option != nullptr ? option->m_Image : nullptr);
        // An image without a sprite would still be drawn as a plain rectangle, so it is switched
        // off until an option supplies one.
        m_SelectedImage->set_enabled(Object::op_Implicit(m_SelectedImage->get_sprite()));
    }
}

// The base class wakes first, then the fader is created with this component as the host of its
// coroutines. The fader is null before this point, so fading needs Awake to have run.
void Dropdown::Awake()
{
    Selectable::Awake();
    m_ListFader = CoroutineTween::TweenCoroutineRunner<CoroutineTween::FloatTween>::New();
    m_ListFader->SetCoroutineHost(this);
    if (Object::op_Implicit(m_SelectedImage))
        m_SelectedImage->set_enabled(Object::op_Implicit(m_SelectedImage->get_sprite()));
    // Hides the template, which is a model for the list and not meant to be seen itself.
    if (Object::op_Implicit(m_ListTemplate))
        m_ListTemplate->get_gameObject()->SetActive(false);
}

// Works in two stages: it first finds the item toggle and checks the layout around it, then adds
// the components the open list needs. Nothing is added to the template if a check fails.
bool Dropdown::ValidateTemplate()
{
    m_TemplateValid = false;
    if (!Object::op_Implicit(m_ListTemplate))
    {
        LogTemplateError("The dropdown has no list template: assign the template's rect transform.", this);
        return false;
    }
    GameObject* templateObject = m_ListTemplate->get_gameObject();
    // Active while it is searched and prepared; both returns below this point switch it off again.
    templateObject->SetActive(true);
    // The search may return a toggle on the template's own object, so the first check rejects that
    // one: the item has to be a child.
    Toggle* itemToggle = m_ListTemplate->GetComponentInChildren<Toggle>();
    m_TemplateValid = true;
    // The first failing check decides the message. The order matters, since the later checks use
    // the toggle's transform and may run only once a toggle is known to exist. A missing label or
    // icon is accepted; one that is set must lie inside the item.
    const char* problem = nullptr;
    if (!Object::op_Implicit(itemToggle) || itemToggle->get_transform() == m_ListTemplate)
        problem = "The dropdown's template needs a child with a Toggle for its items.";
    else if (ManagedAs<RectTransform>(itemToggle->get_transform()->get_parent()) == nullptr)
        problem = "The parent of the dropdown template's item must have a RectTransform.";
    else if (Object::op_Implicit(m_ItemLabel) &&
             !DropdownTransformWithin(m_ItemLabel->get_transform(), itemToggle->get_transform()))
        problem = "The dropdown's item label must lie inside the template's item.";
    else if (Object::op_Implicit(m_ItemIcon) &&
             !DropdownTransformWithin(m_ItemIcon->get_transform(), itemToggle->get_transform()))
        problem = "The dropdown's item icon must lie inside the template's item.";
    if (problem != nullptr)
    {
        m_TemplateValid = false;
        // The template is passed as the context here, because the fault lies in its layout. The
        // missing template above is reported against the dropdown instead.
        LogTemplateError(problem, m_ListTemplate);
        templateObject->SetActive(false);
        return false;
    }
    // Collects the parts just checked in one component on the item, so code that works with an
    // item can reach them without another search.
    auto* item = itemToggle->get_gameObject()->AddComponent<DropdownListItem>();
    item->m_Label = m_ItemLabel;
    item->m_Icon = m_ItemIcon;
    item->m_Toggle = itemToggle;
    item->m_RectTransform = ManagedCastTo<RectTransform>(itemToggle->get_transform());
    // A canvas already on the template is reused, but its sorting is overwritten either way. The
    // override has to be on for the order to count apart from that of the enclosing canvas.
    Canvas* canvas = templateObject->GetComponent<Canvas>();
    if (!Object::op_Implicit(canvas))
        canvas = templateObject->AddComponent<Canvas>();
    if (Object::op_Implicit(canvas))
    {
        canvas->set_overrideSorting(true);
        canvas->set_sortingOrder(kListSortingOrder);
    }
    // The template now has a canvas of its own and needs its own raycaster for pointer input on
    // the list. As with the canvas, an existing one is kept.
    if (!Object::op_Implicit(templateObject->GetComponent<GraphicRaycaster>()))
        templateObject->AddComponent<GraphicRaycaster>();
    if (!Object::op_Implicit(templateObject->GetComponent<CanvasGroup>()))
        templateObject->AddComponent<CanvasGroup>();
    templateObject->SetActive(false);
    m_TemplateValid = true;
    return true;
}

namespace
{
// In the image from the start, so that a listed script names the class.
const KestromImageRegistrar s_DropdownRegistrar([] { Dropdown::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::UI
