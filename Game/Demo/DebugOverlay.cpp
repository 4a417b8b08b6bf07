/*
 * Draws the frame counter through the immediate-mode GUI, which keeps nothing between calls: the
 * text is built and the label issued again on every OnGUI call. Only the style outlives a call,
 * held in m_Style.
 */
#include "Game/Demo/DebugOverlay.h"

#include <string>

#include "Game/Demo/DemoImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIUtility.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using namespace OrvixEngine;

namespace
{
const int32_t kFontSize = 20;
const Color kYellow = {1.0f, 0.92f, 0.016f, 1.0f};
// Left, top, width and height, with the 28 units of height leaving room for one line at font size
// 20.
const Rect kWhere = {4.0f, 4.0f, 240.0f, 28.0f};
} // namespace

KestromClass* DebugOverlay::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<DebugOverlay>(DemoImage(), "", "DebugOverlay", ManagedClassOf<MonoBehaviour>())
            .Field<&DebugOverlay::m_Style>("m_Style", kKestromFieldPrivate)
            .Method<&DebugOverlay::OnGUI>("OnGUI")
            .Done();
    return s_Class;
}

void DebugOverlay::OnGUI()
{
    // OnGUI can run several times in a frame, so the style is made once and reused; a null m_Style
    // marks the first call.
    if (m_Style == nullptr)
    {
        m_Style = GUIStyle::New();
        m_Style->set_fontSize(kFontSize);
        m_Style->set_alignment(TextAnchor::UpperLeft);
        m_Style->get_normal()->set_textColor(kYellow);
    }
    const std::string text = "frame " + std::to_string(Time::get_frameCount());
    GUI::Label(kWhere, KestromStringFromUTF8(text.c_str()), m_Style);
}

namespace
{
const KestromImageRegistrar s_DebugOverlayRegistrar([] { DebugOverlay::ManagedClass(); });
} // namespace
