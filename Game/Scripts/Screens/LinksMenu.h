#pragma once
// The persistent panel of eight external links; each opens only after the grown-up gate confirms,
// and no link button works while the gate is up.
#include "Game/Scripts/Flow/SceneHost.h"

// What a confirmed link does: open its address.
struct LinkOpener : KestromObject
{
    KestromString* url;

    static KestromClass* ManagedClass();
    // The opener's confirm callback.
    static HostCallback* For(const char* address);
    void Open();
};

struct LinksMenu : OrvixEngine::MonoBehaviour
{
    static constexpr const char* kMissing = "LinksMenu: there is no links menu in the loaded scenes";
    static constexpr const char* kDuplicate = "LinksMenu: a second links menu was loaded; it removes itself";
    static constexpr int32_t kLinkCount = 8;
    static const char* const kAddresses[kLinkCount];

    HostCallback* onClose;
    bool busy;

    static KestromClass* ManagedClass();
    static LinksMenu* get_Instance();
    static void ClearInstance();

    void Awake();
    void Update();
    void Show(HostCallback* closed);
    void Close();
    // The eight link buttons' handlers.
    template <int32_t Link> void OpenLink();
    void ConfirmThenRun(HostCallback* action);
    // The gate's closed callback, after a confirm as after a close.
    void OnGateClosed() { busy = false; }
};
