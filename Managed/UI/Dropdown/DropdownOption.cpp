// Plain records, stored with the dropdown.
#include "Managed/UI/Dropdown/DropdownOption.h"

#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace OrvixEngine::UI
{
KestromClass* DropdownOption::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<DropdownOption> definition(UIImage(), "OrvixEngine.UI", "DropdownOption", nullptr);
        // Marks the class as serializable, so options can be stored as part of the dropdown that
        // holds them. The definition is a named variable because the flag has to be set on its
        // class before Done completes it.
        definition.Class()->typeFlags |= kKestromTypeSerializable;
        return definition.Field<&DropdownOption::m_Text>("m_Text", kKestromFieldPrivate)
            .Field<&DropdownOption::m_Image>("m_Image", kKestromFieldPrivate)
            .Method<&DropdownOption::get_text>("get_text")
            .Method<&DropdownOption::set_text>("set_text")
            .Method<&DropdownOption::get_image>("get_image")
            .Method<&DropdownOption::set_image>("set_image")
            .Done();
    }();
    return s_Class;
}

// Both arguments may be left out. The result is an option with neither text nor image, which still
// takes up an index in the list.
DropdownOption* DropdownOption::New(KestromString* text, Sprite* image)
{
    auto* option = static_cast<DropdownOption*>(KestromAllocateObject(ManagedClass()));
    option->m_Text = text;
    option->m_Image = image;
    return option;
}

KestromClass* DropdownOptionList::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<DropdownOptionList> definition(UIImage(), "OrvixEngine.UI", "DropdownOptionList",
                                                              nullptr);
        // Needed here as well as on DropdownOption: the dropdown stores this object, and the
        // options are stored through it.
        definition.Class()->typeFlags |= kKestromTypeSerializable;
        return definition.Field<&DropdownOptionList::m_Options>("m_Options", kKestromFieldPrivate)
            .Method<&DropdownOptionList::get_options>("get_options")
            .Method<&DropdownOptionList::set_options>("set_options")
            .Done();
    }();
    return s_Class;
}

DropdownOptionList* DropdownOptionList::New()
{
    auto* list = static_cast<DropdownOptionList*>(KestromAllocateObject(ManagedClass()));
    // The inner list is created along with its holder, so options can be added straight away. An
    // object allocated without New does not get one from here.
    list->m_Options = ManagedList<DropdownOption>::New();
    return list;
}
} // namespace OrvixEngine::UI
