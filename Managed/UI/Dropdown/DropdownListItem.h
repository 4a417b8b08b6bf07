#pragma once
// One entry of an open dropdown list: its label, icon, rectangle and toggle. Hovering selects it.
#include "Managed/UI/EventSystems/EventData.h"
#include "Managed/UI/EventSystems/UIComponentBehaviour.h"

namespace OrvixEngine
{
struct RectTransform;
}

namespace OrvixEngine::UI
{
struct Image;
struct Text;
struct Toggle;

struct DropdownListItem : MonoBehaviour
{
    Text* m_Label;
    Image* m_Icon;
    RectTransform* m_RectTransform;
    Toggle* m_Toggle;

    static KestromClass* ManagedClass();

    Text* get_label() { return m_Label; }
    void set_label(Text* value) { m_Label = value; }
    Image* get_icon() { return m_Icon; }
    void set_icon(Image* value) { m_Icon = value; }
    RectTransform* get_rectTransform() { return m_RectTransform; }
    void set_rectTransform(RectTransform* value) { m_RectTransform = value; }
    Toggle* get_toggle() { return m_Toggle; }
    void set_toggle(Toggle* value) { m_Toggle = value; }

    void OnPointerEnter(EventSystems::PointerEventInfo* eventData);
    // Closes the list of the nearest dropdown above.
    void OnCancel(EventSystems::UIEventData* eventData);
};
} // namespace OrvixEngine::UI
