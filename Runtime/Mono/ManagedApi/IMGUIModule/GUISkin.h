#pragma once
// OrvixEngine.GUISkin (the styles and settings in force, a scriptable object) and GUISettings (the
// text-editing settings a skin carries). Making a skin current hands its font to the styles.
#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIStyle.h"
#include "Runtime/Mono/ManagedApi/TextRenderingModule/Font.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngine
{
struct GUISettings : KestromObject
{
    bool m_DoubleClickSelectsWord;
    bool m_TripleClickSelectsLine;
    Color m_CursorColor;
    float m_CursorFlashSpeed;
    Color m_SelectionColor;

    static KestromClass* ManagedClass();
    static GUISettings* New();
    void Construct();
};

struct GUISkin : ScriptableObject
{
    Font* m_Font;
    ManagedArray<GUIStyle*>* m_CustomStyles;
    GUISettings* m_Settings;
    // The style lookup by name: made null and never built here.
    KestromObject* m_Styles;

    static KestromClass* ManagedClass();
    // SkinChangedDelegate: no arguments, no result.
    static KestromClass* SkinChangedDelegateClass();

    static GUISkin* New();
    void Construct();
    Font* get_font() { return m_Font; }
    void MakeCurrent();

    static GUISkin* get_current();
    static KestromObject*& SkinChanged();
};
} // namespace OrvixEngine
