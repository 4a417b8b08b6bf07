// The frame-time readout and the flag toggle.
#include "Game/Scripts/Common/FrameTimeDisplay.h"

#include <cstdio>

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Screen.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIStyle.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIUtility.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

// Smooths the frame time and draws it as text, and separately sets an object's active state from
// three flags. Update feeds the average that OnGUI formats, and both do nothing while enabled is
// false, so the average stands still when the readout is off. Each class record is built once, on
// the first ManagedClass call, and the registrar's callback asks for both.
KestromClass* FrameTimeDisplay::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<FrameTimeDisplay>(GameImage(), "", "FrameTimeDisplay",
                                                 ManagedClassOf<OrvixEngine::MonoBehaviour>())
            .Field<&FrameTimeDisplay::enabled>("enabled")
            .Field<&FrameTimeDisplay::smoothedDelta>("smoothedDelta", kKestromFieldPrivate)
            .Method<&FrameTimeDisplay::Update>("Update")
            .Method<&FrameTimeDisplay::OnGUI>("OnGUI")
            .Done();
    return s_Class;
}

void FrameTimeDisplay::Update()
{
    // Moves the average a tenth of the way to the newest frame: 0.020 followed by a 0.030 frame
    // gives 0.021. The weight is per update, not per second, so the average settles sooner at high
    // frame rates.
    if (enabled)
        smoothedDelta += (OrvixEngine::Time::get_deltaTime() - smoothedDelta) * 0.1f;
}

void FrameTimeDisplay::OnGUI()
{
    if (!enabled)
        return;
    const int32_t width = OrvixEngine::Screen::get_width();
    // Serves as font size, row height and the second row's offset; a height of 1080 gives 2160 /
    // 100 = 21.
    const int32_t lineHeight = LineHeight(OrvixEngine::Screen::get_height());
    OrvixEngine::GUIStyle* style = OrvixEngine::GUIStyle::New();
    style->set_alignment(OrvixEngine::TextAnchor::UpperLeft);
    style->set_fontSize(lineHeight);
    style->get_normal()->set_textColor(OrvixEngine::Color{0.0f, 0.0f, 0.5f, 1.0f});
    char text[96];
    // The average is in seconds, so 0.02 prints as "20.0 ms (50 fps)".
    std::snprintf(text, sizeof(text), "%.1f ms (%.0f fps)", double(smoothedDelta * 1000.0f),
                  double(1.0f / smoothedDelta));
    OrvixEngine::GUI::Label(OrvixEngine::Rect{0, 0, float(width), float(lineHeight)}, KestromStringFromUTF8(text),
                            style);
    // Without a current camera the size row is left out.
    if (OrvixEngine::Camera* camera = OrvixEngine::Camera::get_current())
    {
        std::snprintf(text, sizeof(text), "%d x %d", camera->get_pixelWidth(), camera->get_pixelHeight());
        OrvixEngine::GUI::Label(OrvixEngine::Rect{0, float(lineHeight), float(width), float(lineHeight)},
                                KestromStringFromUTF8(text), style);
    }
}

KestromClass* FlagToggle::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<FlagToggle>(GameImage(), "", "FlagToggle", ManagedClassOf<OrvixEngine::MonoBehaviour>())
            .Field<&FlagToggle::showA>("showA")
            .Field<&FlagToggle::hide>("hide")
            .Field<&FlagToggle::showB>("showB")
            .Method<&FlagToggle::Construct>(".ctor")
            .Method<&FlagToggle::Start>("Start")
            .Method<&FlagToggle::get_IsShown>("get_IsShown")
            .Done();
    return s_Class;
}

void FlagToggle::Start()
{
    // The flags are read here once, so changing them later does not move the object's state by
    // itself. hide wins over both show flags.
    get_gameObject()->SetActive(get_IsShown());
}

namespace
{
const KestromImageRegistrar s_FrameTimeDisplayRegistrar(
    []
    {
        FrameTimeDisplay::ManagedClass();
        FlagToggle::ManagedClass();
    });
} // namespace
