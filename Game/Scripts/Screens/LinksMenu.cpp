/*
 * Runs a panel whose link buttons all go through one confirmation step. A click finds or makes the
 * link's callback, held in a managed static field, and passes it to the popup manager along with a
 * second callback for when the gate closes. The busy flag spans that time: it is set before the
 * popup is shown, cleared by the closing callback, and meanwhile blocks further links and the
 * closing of the panel. The owner passes its own callback to Show, and Close calls it.
 */
#include "Game/Scripts/Screens/LinksMenu.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Common/SingleInstance.h"
#include "Game/Scripts/Cutting/InputService.h"
#include "Game/Scripts/Screens/PopupManager.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

using namespace OrvixEngine;

// Indexed from 0 while the handlers count from 1, so link 8, the mail address, is entry 7. The
// order must match the buttons.
const char* const LinksMenu::kAddresses[LinksMenu::kLinkCount] = {
    "https://example.org/links/1", "https://example.org/links/2", "https://example.org/links/3",
    "https://example.org/links/4", "https://example.org/links/5", "https://example.org/links/6",
    "https://example.org/links/7", "mailto:hello@example.org",
};

namespace
{
// Each link's action, made once.
KestromField* s_LinkActionFields[LinksMenu::kLinkCount] = {};
} // namespace

KestromClass* LinkOpener::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<LinkOpener>(GameImage(), "", "LinkOpener", nullptr)
                                       .Field<&LinkOpener::url>("url")
                                       .Method<&LinkOpener::Open>("Open")
                                       .Done();
    return s_Class;
}

// The callback takes no arguments, so the address travels in the opener object that the delegate
// is bound to.
HostCallback* LinkOpener::For(const char* address)
{
    auto* opener = static_cast<LinkOpener*>(KestromAllocateObject(ManagedClass()));
    opener->url = GameText::Of(address);
    return ManagedDelegateTo<HostCallback, &LinkOpener::Open>(opener);
}

void LinkOpener::Open()
{
    Application::OpenURL(url);
}

KestromClass* LinksMenu::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<LinksMenu>(GameImage(), "", "LinksMenu", ManagedClassOf<MonoBehaviour>())
                .Field<&LinksMenu::onClose>("onClose", kKestromFieldPrivate)
                .Field<&LinksMenu::busy>("busy", kKestromFieldPrivate)
                .Method<&LinksMenu::get_Instance>("get_Instance")
                .Method<&LinksMenu::Awake>("Awake")
                .Method<&LinksMenu::Update>("Update")
                .Method<&LinksMenu::Show>("Show")
                .Method<&LinksMenu::Close>("Close")
                .Method<&LinksMenu::OpenLink<1>>("OpenLink1")
                .Method<&LinksMenu::OpenLink<2>>("OpenLink2")
                .Method<&LinksMenu::OpenLink<3>>("OpenLink3")
                .Method<&LinksMenu::OpenLink<4>>("OpenLink4")
                .Method<&LinksMenu::OpenLink<5>>("OpenLink5")
                .Method<&LinksMenu::OpenLink<6>>("OpenLink6")
                .Method<&LinksMenu::OpenLink<7>>("OpenLink7")
                .Method<&LinksMenu::OpenLink<8>>("OpenLink8")
                .Method<&LinksMenu::ConfirmThenRun>("ConfirmThenRun")
                .Method<&LinksMenu::OnGateClosed>("OnGateClosed")
                .Done();
        SingleInstance<LinksMenu>::Declare(klass);
        // The fields are named s_Link1 to s_Link8 but stored at 0 to 7. They are added after Done,
        // as they need the finished class.
        for (int32_t i = 0; i < kLinkCount; ++i)
            s_LinkActionFields[i] =
                AddManagedStaticField<HostCallback*>(klass, ("s_Link" + std::to_string(i + 1)).c_str());
        return klass;
    }();
    return s_Class;
}

LinksMenu* LinksMenu::get_Instance()
{
    return SingleInstance<LinksMenu>::LiveOrLog(kMissing);
}

void LinksMenu::ClearInstance()
{
    SingleInstance<LinksMenu>::Clear();
    // The cached actions are dropped too, and the next click makes them anew. A field is still
    // null if ManagedClass has not run, hence the test.
    for (KestromField* field : s_LinkActionFields)
        if (field != nullptr)
            ManagedStatic<HostCallback*>(field) = nullptr;
}

void LinksMenu::Awake()
{
    SingleInstance<LinksMenu>::WakePersistentHidden(this, kDuplicate);
}

void LinksMenu::Update()
{
    KestromObject* input = InputAccess::get_Instance();
    // A missing input service is accepted here and simply means no back request.
    if (get_gameObject()->get_activeSelf() && input != nullptr && IInputService::BackRequestedOf(input) && !busy)
        Close();
}

void LinksMenu::Show(HostCallback* closed)
{
    // Each Show replaces the callback of the one before.
    onClose = closed;
    get_gameObject()->SetActive(true);
}

void LinksMenu::Close()
{
    if (busy)
        return;
    // The callback runs while the panel is still active. NotNull makes a callback mandatory:
    // without one this raises and the panel stays up.
    SceneHost::InvokeCallback(NotNull(onClose));
    get_gameObject()->SetActive(false);
}

template <int32_t Link> void LinksMenu::OpenLink()
{
    // Makes sure the static fields exist before one is used.
    ManagedClass();
    // A reference into the managed static, so the assignment below stores the action for later
    // clicks. OpenLink<3> uses field 2 and address 2.
    HostCallback*& action = ManagedStatic<HostCallback*>(s_LinkActionFields[Link - 1]);
    if (action == nullptr)
        action = LinkOpener::For(kAddresses[Link - 1]);
    ConfirmThenRun(action);
}

void LinksMenu::ConfirmThenRun(HostCallback* action)
{
    if (busy)
        return;
    // Set before Show, so that a gate which closes during that call leaves busy false rather than
    // having it set again afterwards.
    busy = true;
    NotNull(PopupManager::get_Instance())
        ->Show(action, ManagedDelegateTo<HostCallback, &LinksMenu::OnGateClosed>(this));
}

namespace
{
const KestromImageRegistrar s_LinksMenuRegistrar(
    []
    {
        LinkOpener::ManagedClass();
        LinksMenu::ManagedClass();
    });
} // namespace
