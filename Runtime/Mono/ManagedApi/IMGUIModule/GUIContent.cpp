// The content's constructors and its shared scratch objects.
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIContent.h"

#include "Runtime/Mono/ManagedApi/IMGUIModule/IMGUIModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
namespace
{
// Builds GUI contents made of text, image and tooltip, and keeps four shared instances in managed
// static fields: three scratch contents and one empty content. Every access to a shared instance
// goes through Static, which registers the class and then creates all four on first use. Temp
// refills a scratch content instead of allocating one, and ClearStaticCache drops what the scratch
// contents refer to. A shared content is therefore only good until the next call that rewrites it.
KestromField* s_TextField;
KestromField* s_ImageField;
KestromField* s_TextImageField;
KestromField* s_NoneField;

KestromString* Empty()
{
    return KestromStringFromUTF8("");
}

// The static constructor: the three scratch contents and the empty content.
void MakeStatics()
{
    ManagedStatic<GUIContent*>(s_TextField) = GUIContent::New();
    ManagedStatic<GUIContent*>(s_ImageField) = GUIContent::New();
    ManagedStatic<GUIContent*>(s_TextImageField) = GUIContent::New();
    ManagedStatic<GUIContent*>(s_NoneField) = GUIContent::New(KestromStringFromUTF8(""), nullptr, Empty());
}

// Guards MakeStatics so the four contents are created once and keep their identity afterwards.
bool s_StaticsMade = false;

// The handle is taken by reference because it may still be null when the caller names it.
// ManagedClass fills it in, and only then is it read; a copy taken at the call would stay null on
// first use.
GUIContent*& Static(KestromField*& field)
{
    GUIContent::ManagedClass();
    if (!s_StaticsMade)
    {
        s_StaticsMade = true;
        MakeStatics();
    }
    return ManagedStatic<GUIContent*>(field);
}
} // namespace

GUIContent* GUIContent::New()
{
    auto* content = static_cast<GUIContent*>(KestromAllocateObject(ManagedClass()));
    content->Construct();
    return content;
}

GUIContent* GUIContent::New(KestromString* text)
{
    auto* content = static_cast<GUIContent*>(KestromAllocateObject(ManagedClass()));
    content->ConstructWithText(text);
    return content;
}

GUIContent* GUIContent::New(KestromString* text, Texture* image, KestromString* tooltip)
{
    auto* content = static_cast<GUIContent*>(KestromAllocateObject(ManagedClass()));
    content->ConstructWithAll(text, image, tooltip);
    return content;
}

// All three constructors end in ConstructWithAll, so the fields are assigned in one place.
void GUIContent::Construct()
{
    ConstructWithAll(Empty(), nullptr, Empty());
}

void GUIContent::ConstructWithText(KestromString* text)
{
    ConstructWithAll(text, nullptr, Empty());
}

// Stores the arguments as given; a null text or tooltip stays null and is not replaced by an empty
// string.
void GUIContent::ConstructWithAll(KestromString* text, Texture* image, KestromString* tooltip)
{
    m_Text = text;
    m_Image = image;
    m_Tooltip = tooltip;
}

// Returns the same object each time, so a change made to it is seen by everyone who uses it.
GUIContent* GUIContent::get_none()
{
    return Static(s_NoneField);
}

// Hands out one shared object. After Temp("A") and then Temp("B"), both returned pointers are the
// same content and read "B", so a caller that needs to keep the content must make its own with
// New. The tooltip is reset so that one from an earlier use does not carry over.
GUIContent* GUIContent::Temp(KestromString* text)
{
    GUIContent* scratch = Static(s_TextField);
    scratch->m_Text = text;
    scratch->m_Tooltip = Empty();
    return scratch;
}

// The static fields keep the scratch contents alive, and with them whatever they refer to;
// clearing the references lets the last texts and images be collected. The contents themselves
// stay in place for reuse. If none exist yet, the first Static call creates them.
void GUIContent::ClearStaticCache()
{
    GUIContent* text = Static(s_TextField);
    text->m_Text = nullptr;
    text->m_Tooltip = Empty();
    GUIContent* image = Static(s_ImageField);
    image->m_Image = nullptr;
    image->m_Tooltip = Empty();
    GUIContent* both = Static(s_TextImageField);
    both->m_Text = nullptr;
    both->m_Image = nullptr;
}

KestromClass* GUIContent::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        // Spells out the exact signature, so the cast below selects this form of Temp even if the
        // name is overloaded.
        typedef GUIContent* (*Text)(KestromString*);
        KestromClass* klass =
            ManagedClassDefinition<GUIContent>(IMGUIModuleImage(), "OrvixEngine", "GUIContent", nullptr)
                .Field<&GUIContent::m_Text>("m_Text", kKestromFieldPrivate)
                .Field<&GUIContent::m_Image>("m_Image", kKestromFieldPrivate)
                .Field<&GUIContent::m_Tooltip>("m_Tooltip", kKestromFieldPrivate)
                .Method<&GUIContent::Construct>(".ctor")
                .Method<&GUIContent::ConstructWithText>(".ctor")
                .Method<&GUIContent::ConstructWithAll>(".ctor")
                .Method<&GUIContent::get_text>("get_text")
                .Method<&GUIContent::set_text>("set_text")
                .Method<&GUIContent::get_image>("get_image")
                .Method<&GUIContent::set_image>("set_image")
                .Method<&GUIContent::get_tooltip>("get_tooltip")
                .Method<&GUIContent::set_tooltip>("set_tooltip")
                .Method<&GUIContent::get_none>("get_none")
                .Method<static_cast<Text>(&GUIContent::Temp)>("Temp")
                .Method<&GUIContent::ClearStaticCache>("ClearStaticCache")
                .Done();
        // Only the fields are added here. The contents are left to Static, because New calls
        // ManagedClass and would re-enter this initializer before it has finished.
        s_TextField = AddManagedStaticField<GUIContent*>(klass, "s_Text");
        s_ImageField = AddManagedStaticField<GUIContent*>(klass, "s_Image");
        s_TextImageField = AddManagedStaticField<GUIContent*>(klass, "s_TextImage");
        s_NoneField = AddManagedStaticField<GUIContent*>(klass, "none", 0x16);
        return klass;
    }();
    return s_Class;
}
} // namespace OrvixEngine
