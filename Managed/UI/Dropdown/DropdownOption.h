#pragma once
// A dropdown's options: each a text, an image or both; the list object the dropdown keeps them in.
#include "Runtime/Mono/ManagedApi/CoreModule/Sprite.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

namespace OrvixEngine::UI
{
struct DropdownOption : KestromObject
{
    KestromString* m_Text;
    Sprite* m_Image;

    static KestromClass* ManagedClass();
    static DropdownOption* New(KestromString* text = nullptr, Sprite* image = nullptr);
    KestromString* get_text() { return m_Text; }
    void set_text(KestromString* value) { m_Text = value; }
    Sprite* get_image() { return m_Image; }
    void set_image(Sprite* value) { m_Image = value; }
};

struct DropdownOptionList : KestromObject
{
    ManagedList<DropdownOption>* m_Options;

    static KestromClass* ManagedClass();
    static DropdownOptionList* New();
    ManagedList<DropdownOption>* get_options() { return m_Options; }
    void set_options(ManagedList<DropdownOption>* value) { m_Options = value; }
};
} // namespace OrvixEngine::UI
