/*
 * Gives a button that opens a web link chosen by the running platform. Start shows the button only
 * on the two mobile platforms and in the editor, and OnClick makes the same test again before it
 * does anything. A click does not open the link directly: it hands OpenPlatformLink to
 * AskGateThenRun together with a static field that ManagedClass sets up, so the class must be
 * registered before the first click.
 */
#include "Game/Scripts/Flow/PlatformLinks.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Screens/PopupManager.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;

namespace
{
// Null until ManagedClass has run; OnClick passes it on without a check.
KestromField* s_PlatformOpenField = nullptr;
} // namespace

KestromString* PlatformLinks::PlatformLink(int32_t platform)
{
    // Every platform other than kAndroid gets the kAppleLink text, so a caller has to rule out
    // unsupported platforms first, as OpenPlatformLink does.
    return GameText::Of(platform == kAndroid ? kAndroidLink : kAppleLink);
}

KestromString* PlatformLinks::FixedLink()
{
    return GameText::Of(kFixed);
}

KestromClass* PlatformLinkButton::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<PlatformLinkButton>(GameImage(), "", "PlatformLinkButton",
                                                                         ManagedClassOf<MonoBehaviour>())
                                  .Method<&PlatformLinkButton::Start>("Start")
                                  .Method<&PlatformLinkButton::OnClick>("OnClick")
                                  .Method<&PlatformLinkButton::IsMobileOrEditor>("IsMobileOrEditor")
                                  .Method<&PlatformLinkButton::OpenPlatformLink>("OpenPlatformLink")
                                  .Done();
        // The static field is added to the finished class, inside the run-once lambda, so it is
        // added a single time.
        s_PlatformOpenField = AddManagedStaticField<HostCallback*>(klass, "s_Open");
        return klass;
    }();
    return s_Class;
}

void PlatformLinkButton::Start()
{
    get_gameObject()->SetActive(IsMobileOrEditor());
}

void PlatformLinkButton::OnClick()
{
    if (IsMobileOrEditor())
        AskGateThenRun<PlatformLinkButton, &PlatformLinkButton::OpenPlatformLink>(s_PlatformOpenField);
}

bool PlatformLinkButton::IsMobileOrEditor()
{
    const int32_t platform = Application::get_platform();
    // In the editor the answer is true whatever the platform value is, which keeps the button
    // visible there.
    return Application::get_isEditor() || platform == PlatformLinks::kIPhonePlayer ||
           platform == PlatformLinks::kAndroid;
}

void PlatformLinkButton::OpenPlatformLink()
{
    const int32_t platform = Application::get_platform();
    // Narrower than IsMobileOrEditor: in an editor that reports some other platform the button can
    // be clicked, but the click ends in the error log instead of a link.
    if (platform == PlatformLinks::kIPhonePlayer || platform == PlatformLinks::kAndroid)
        Application::OpenURL(PlatformLinks::PlatformLink(platform));
    else
        GameText::LogError(kNoLink);
}

namespace
{
const KestromImageRegistrar s_PlatformLinksRegistrar([] { PlatformLinkButton::ManagedClass(); });
} // namespace
