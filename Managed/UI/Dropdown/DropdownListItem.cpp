/*
 * Registers the component behind each entry of an open dropdown list and handles its input. A
 * pointer entering an entry moves the event system's selection to it, so hover and keyboard focus
 * share one highlighted entry. Cancel goes the other way, up the hierarchy to the dropdown, which
 * then closes its list. The entry's parts are set on the template's item and reach the entries by
 * copying.
 */
#include "Managed/UI/Dropdown/DropdownListItem.h"

#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Dropdown/Dropdown.h"
#include "Managed/UI/EventSystems/EventSystem.h"
#include "Managed/UI/EventSystems/Receivers.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Text/Text.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::UI
{
KestromClass* DropdownListItem::ManagedClass()
{
    // Built on the first call and kept, so the registrar below and later callers share one class.
    static KestromClass* s_Class =
        ManagedClassDefinition<DropdownListItem>(UIImage(), "OrvixEngine.UI", "DropdownListItem",
                                                 ManagedClassOf<MonoBehaviour>())
            // Stored, so that a copy of the template's item (the open list's entries) keeps its parts.
            .Field<&DropdownListItem::m_Label>("m_Label")
            .Field<&DropdownListItem::m_Icon>("m_Icon")
            .Field<&DropdownListItem::m_RectTransform>("m_RectTransform")
            .Field<&DropdownListItem::m_Toggle>("m_Toggle")
            .Method<&DropdownListItem::get_label>("get_label")
            .Method<&DropdownListItem::set_label>("set_label")
            .Method<&DropdownListItem::get_icon>("get_icon")
            .Method<&DropdownListItem::set_icon>("set_icon")
            .Method<&DropdownListItem::get_rectTransform>("get_rectTransform")
            .Method<&DropdownListItem::set_rectTransform>("set_rectTransform")
            .Method<&DropdownListItem::get_toggle>("get_toggle")
            .Method<&DropdownListItem::set_toggle>("set_toggle")
            .Method<&DropdownListItem::OnPointerEnter>("OnPointerEnter", kKestromMethodVirtual)
            .Method<&DropdownListItem::OnCancel>("OnCancel", kKestromMethodVirtual)
            .Implementing(ManagedClassOf<EventSystems::IPointerEnterReceiver>())
            .Implementing(ManagedClassOf<EventSystems::ICancelReceiver>())
            .Done();
    return s_Class;
}

void DropdownListItem::OnPointerEnter(EventSystems::PointerEventInfo*)
{
    EventSystems::EventSystem* current = EventSystems::EventSystem::get_current();
    // The shared event data serves here, so hovering allocates no new event. A current event
    // system is required; one is normally running when a pointer event arrives.
    current->SetSelection(get_gameObject(), current->GetSharedEventData());
}
void DropdownListItem::OnCancel(EventSystems::UIEventData*)
{
    // The open list is placed beside its template, so the search upwards finds the dropdown when
    // the template lies below it. Without a dropdown above, cancel does nothing.
    Dropdown* dropdown = GetComponentInParent<Dropdown>();
    if (Object::op_Implicit(dropdown))
        dropdown->CloseList();
}

namespace
{
// In the image from the start, so that a listed script names the class.
const KestromImageRegistrar s_DropdownListItemRegistrar([] { DropdownListItem::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::UI
