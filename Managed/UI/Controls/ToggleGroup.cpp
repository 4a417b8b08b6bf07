/*
 * Holds the list of toggles that exclude one another and switches the rest off when one goes on.
 * Toggles enter and leave the list themselves through Toggle::ChangeGroup(), so it holds the
 * active members only. The rule that one stays on is applied in Toggle::SetState(), which reads
 * AnyTogglesOn() and the allow flag from here.
 */
#include "Managed/UI/Controls/ToggleGroup.h"

#include <string>

#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::UI
{
namespace
{
// Accepts null so that the error for a null toggle can still be worded.
std::string TextOf(Object* object)
{
    return object == nullptr ? std::string("null") : KestromStringToUTF8(object->ToString());
}
} // namespace

KestromClass* ToggleGroup::DeclaredClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<ToggleGroup>::Declare(
        UIImage(), "OrvixEngine.UI", "ToggleGroup", ManagedClassOf<EventSystems::UIComponentBehaviour>());
    return s_Class;
}

KestromClass* ToggleGroup::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<ToggleGroup> definition(DeclaredClass());
        return definition.Field<&ToggleGroup::m_AllowSwitchOff>("m_AllowSwitchOff", kKestromFieldPrivate)
            .Field<&ToggleGroup::m_Toggles>("m_Toggles", kControlFieldNotStored)
            .Method<&ToggleGroup::Construct>(".ctor")
            .Method<&ToggleGroup::get_allowSwitchOff>("get_allowSwitchOff")
            .Method<&ToggleGroup::set_allowSwitchOff>("set_allowSwitchOff")
            .Method<&ToggleGroup::RegisterToggle>("RegisterToggle")
            .Method<&ToggleGroup::UnregisterToggle>("UnregisterToggle")
            .Method<&ToggleGroup::NotifyToggleOn>("NotifyToggleOn")
            .Method<&ToggleGroup::AnyTogglesOn>("AnyTogglesOn")
            .Method<&ToggleGroup::ActiveToggles>("ActiveToggles")
            .Method<&ToggleGroup::SetAllTogglesOff>("SetAllTogglesOff")
            .Done();
    }();
    return s_Class;
}

void ToggleGroup::Construct()
{
    m_AllowSwitchOff = false;
    m_Toggles = ManagedList<Toggle>::New();
}

// A toggle listed twice would show up twice in ActiveToggles().
void ToggleGroup::RegisterToggle(Toggle* toggle)
{
    if (!m_Toggles->Contains(toggle))
        m_Toggles->Add(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle)
{
    m_Toggles->Remove(toggle);
}

// The toggle must already be on when this is called; otherwise a member going off in a group that
// keeps one on would find none and turn itself back on. The membership check comes before the
// loop, so a refused call switches nothing.
void ToggleGroup::NotifyToggleOn(Toggle* toggle)
{
    if (toggle == nullptr || !m_Toggles->Contains(toggle))
    {
        const std::string message = "Toggle " + TextOf(toggle) + " is not part of ToggleGroup " + TextOf(this);
        KestromThrowCorlib("ArgumentException", message.c_str());
    }
    for (int32_t i = 0; i < m_Toggles->Count(); ++i)
    {
        Toggle* other = (*m_Toggles)[i];
        if (!Object::op_Equality(other, toggle))
            other->SetState(false, true);
    }
}

bool ToggleGroup::AnyTogglesOn()
{
    for (int32_t i = 0; i < m_Toggles->Count(); ++i)
        if ((*m_Toggles)[i]->get_isOn())
            return true;
    return false;
}

// Builds a new list on each call, in order of registration, so a caller can change it without
// touching the group.
ManagedList<Toggle>* ToggleGroup::ActiveToggles()
{
    ManagedList<Toggle>* on = ManagedList<Toggle>::New();
    for (int32_t i = 0; i < m_Toggles->Count(); ++i)
        if ((*m_Toggles)[i]->get_isOn())
            on->Add((*m_Toggles)[i]);
    return on;
}

void ToggleGroup::SetAllTogglesOff()
{
    const bool allowed = m_AllowSwitchOff;
    // Lifted for the loop because SetState(false) on the last toggle that is on would otherwise
    // turn it on again. Toggles already off return early and raise no event.
    m_AllowSwitchOff = true;
    for (int32_t i = 0; i < m_Toggles->Count(); ++i)
        (*m_Toggles)[i]->SetState(false, true);
    m_AllowSwitchOff = allowed;
}

namespace
{
const KestromImageRegistrar s_ToggleGroupRegistrar([] { ToggleGroup::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::UI
