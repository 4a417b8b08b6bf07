/*
 * Counts its updates and, at one fixed count, fires a trigger on the animator beside it.
 */
#include "Game/Demo/Flasher.h"

#include "Game/Demo/DemoImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using namespace OrvixEngine;

namespace
{
const int32_t kFlashAtUpdate = 60;
} // namespace

KestromClass* Flasher::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Flasher>(DemoImage(), "", "Flasher", ManagedClassOf<MonoBehaviour>())
            .Field<&Flasher::m_Updates>("m_Updates", kKestromFieldPrivate)
            .Method<&Flasher::Update>("Update")
            .Done();
    return s_Class;
}

void Flasher::Update()
{
    // Testing for equality makes this a single event: updates before and after the sixtieth return
    // here.
    if (++m_Updates != kFlashAtUpdate)
        return;
    // Without an animator nothing happens, and there is no second try, since the counter has
    // already passed its mark.
    if (Animator* animator = GetComponent<Animator>())
        animator->SetTriggerByName(KestromStringFromUTF8("Flash"));
}

namespace
{
const KestromImageRegistrar s_FlasherRegistrar([] { Flasher::ManagedClass(); });
} // namespace
