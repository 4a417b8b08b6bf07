#pragma once
// OrvixEngine.GUIContent: the text, image and tooltip of a GUI element, and the shared scratch
// contents GUI calls wrap a bare text in (overwritten by each call, cleared after each GUI pass).
#include "Runtime/Mono/ManagedApi/CoreModule/Texture.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromLayout.h"

namespace OrvixEngine
{
struct GUIContent : KestromObject
{
    KestromString* m_Text;
    Texture* m_Image;
    KestromString* m_Tooltip;

    static KestromClass* ManagedClass();

    static GUIContent* New();
    static GUIContent* New(KestromString* text);
    static GUIContent* New(KestromString* text, Texture* image, KestromString* tooltip);
    void Construct();
    void ConstructWithText(KestromString* text);
    void ConstructWithAll(KestromString* text, Texture* image, KestromString* tooltip);

    KestromString* get_text() { return m_Text; }
    void set_text(KestromString* value) { m_Text = value; }
    Texture* get_image() { return m_Image; }
    void set_image(Texture* value) { m_Image = value; }
    KestromString* get_tooltip() { return m_Tooltip; }
    void set_tooltip(KestromString* value) { m_Tooltip = value; }

    static GUIContent* get_none();
    static GUIContent* Temp(KestromString* text);
    static void ClearStaticCache();
};
} // namespace OrvixEngine
