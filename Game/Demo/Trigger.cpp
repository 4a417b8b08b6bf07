/*
 * Counts updates in m_Updates and invokes m_OnFire when the count reaches kFireAtUpdate; the
 * registrar at the end has the class defined through ManagedClass, whose static keeps it to one
 * definition.
 */
#include "Game/Demo/Trigger.h"

#include "Game/Demo/DemoImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;

namespace
{
const int32_t kFireAtUpdate = 30;
} // namespace

KestromClass* Trigger::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Trigger>(DemoImage(), "", "Trigger", ManagedClassOf<MonoBehaviour>())
            .Field<&Trigger::m_OnFire>("m_OnFire")
            .Field<&Trigger::m_Updates>("m_Updates", kKestromFieldPrivate)
            .Method<&Trigger::Update>("Update")
            .Done();
    return s_Class;
}

void Trigger::Update()
{
    // The count rises before the event is looked at, so an event first set after update 30 is not
    // fired late. Equality, not >=, keeps update 31 from firing again.
    if (++m_Updates == kFireAtUpdate && m_OnFire != nullptr)
        m_OnFire->Invoke();
}

namespace
{
const KestromImageRegistrar s_TriggerRegistrar([] { Trigger::ManagedClass(); });
} // namespace
