// The skin, its settings, and making a skin current.
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUISkin.h"

#include "Runtime/Mono/ManagedApi/IMGUIModule/IMGUIModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromDelegates.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace OrvixEngine
{
namespace
{
KestromField* s_CurrentField;
KestromField* s_SkinChangedField;
} // namespace

GUISettings* GUISettings::New()
{
    auto* settings = static_cast<GUISettings*>(KestromAllocateObject(ManagedClass()));
    settings->Construct();
    return settings;
}

void GUISettings::Construct()
{
    m_DoubleClickSelectsWord = true;
    m_TripleClickSelectsLine = true;
    m_CursorColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    m_CursorFlashSpeed = -1.0f;
    m_SelectionColor = Color{0.5f, 0.5f, 1.0f, 1.0f};
}

KestromClass* GUISettings::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<GUISettings>(IMGUIModuleImage(), "OrvixEngine", "GUISettings", nullptr, 0, 0x100101)
            .Field<&GUISettings::m_DoubleClickSelectsWord>("m_DoubleClickSelectsWord", kKestromFieldPrivate)
            .Field<&GUISettings::m_TripleClickSelectsLine>("m_TripleClickSelectsLine", kKestromFieldPrivate)
            .Field<&GUISettings::m_CursorColor>("m_CursorColor", kKestromFieldPrivate)
            .Field<&GUISettings::m_CursorFlashSpeed>("m_CursorFlashSpeed", kKestromFieldPrivate)
            .Field<&GUISettings::m_SelectionColor>("m_SelectionColor", kKestromFieldPrivate)
            .Method<&GUISettings::Construct>(".ctor")
            .Done();
    return s_Class;
}

GUISkin* GUISkin::New()
{
    auto* skin = static_cast<GUISkin*>(KestromAllocateObject(ManagedClass()));
    skin->Construct();
    return skin;
}

void GUISkin::Construct()
{
    m_Settings = GUISettings::New();
    ScriptableObject::Construct();
    m_CustomStyles =
        static_cast<ManagedArray<GUIStyle*>*>(KestromAllocateArray(KestromArrayClass(GUIStyle::ManagedClass(), 1), 1));
}

void GUISkin::MakeCurrent()
{
    ManagedClass();
    ManagedStatic<GUISkin*>(s_CurrentField) = this;
    GUIStyle::SetDefaultFont(get_font());
    if (KestromObject* changed = SkinChanged())
        KestromDelegateInvoke(changed, nullptr);
}

GUISkin* GUISkin::get_current()
{
    ManagedClass();
    return ManagedStatic<GUISkin*>(s_CurrentField);
}

KestromObject*& GUISkin::SkinChanged()
{
    ManagedClass();
    return ManagedStatic<KestromObject*>(s_SkinChangedField);
}

KestromClass* GUISkin::SkinChangedDelegateClass()
{
    static KestromClass* s_Class =
        KestromDefineNestedDelegateClass(ManagedClass(), "SkinChangedDelegate", ManagedTypeRecord<void>(), {});
    return s_Class;
}

KestromClass* GUISkin::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<GUISkin>(IMGUIModuleImage(), "OrvixEngine", "GUISkin",
                                                              ManagedClassOf<ScriptableObject>(), 0, 0x100101)
                                  .Field<&GUISkin::m_Font>("m_Font", kKestromFieldPrivate)
                                  .Field<&GUISkin::m_CustomStyles>("m_CustomStyles", kKestromFieldPrivate)
                                  .Field<&GUISkin::m_Settings>("m_Settings", kKestromFieldPrivate)
                                  .Field<&GUISkin::m_Styles>("m_Styles", kKestromFieldPrivate)
                                  .Method<&GUISkin::Construct>(".ctor")
                                  .Method<&GUISkin::get_font>("get_font")
                                  .Method<&GUISkin::MakeCurrent>("MakeCurrent")
                                  .Done();
        s_CurrentField = AddManagedStaticField<GUISkin*>(klass, "current", 0x13);
        s_SkinChangedField = AddManagedStaticField<KestromObject*>(klass, "m_SkinChanged", 0x13);
        return klass;
    }();
    return s_Class;
}
} // namespace OrvixEngine
