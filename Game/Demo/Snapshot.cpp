/*
 * Counts updates and requests a single screenshot when the count reaches a fixed value.
 */
#include "Game/Demo/Snapshot.h"

#include "Game/Demo/DemoImage.h"
#include "Runtime/Mono/ManagedApi/ScreenCaptureModule/ScreenCapture.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using namespace OrvixEngine;

namespace
{
// Counted from 1, as Update increments before it compares.
const int32_t kShootAtUpdate = 29;
} // namespace

KestromClass* Snapshot::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Snapshot>(DemoImage(), "", "Snapshot", ManagedClassOf<MonoBehaviour>())
            .Field<&Snapshot::m_Updates>("m_Updates", kKestromFieldPrivate)
            .Method<&Snapshot::Update>("Update")
            .Done();
    return s_Class;
}

void Snapshot::Update()
{
    // Equality rather than "at least" keeps later updates from asking again and replacing the
    // picture.
    if (++m_Updates == kShootAtUpdate)
        ScreenCapture::CaptureScreenshot(KestromStringFromUTF8("scripts.png"));
}

namespace
{
const KestromImageRegistrar s_SnapshotRegistrar([] { Snapshot::ManagedClass(); });
} // namespace
