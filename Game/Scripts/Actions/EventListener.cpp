// The listener interface's record and the calls through it.
#include "Game/Scripts/Actions/EventListener.h"

#include "Game/Scripts/Actions/EventChannel.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace
{
// The listener class is registered with two sets of flags: these kind bits for the runtime and the
// metadata attributes below. Both must go on saying interface and abstract.
const uint32_t kInterfaceKind = kKestromClassInterface | kKestromClassAbstract;
// ECMA-335: public, interface, abstract.
const uint32_t kInterfaceFlags = 0xA1;
// Each method is entered as abstract, so the inline bodies in the header (true, false, nullptr or
// nothing) are only there to give a member pointer of the right signature; the answers come from
// the implementing class.
const uint32_t kAbstractMethod = kKestromMethodVirtual | kKestromMethodAbstract;

// Accepts, Invoke, HasRunningTime and Prepare exist both as a static call and as a member, so a
// bare address would be ambiguous. Casting to one of these types picks the member. The four
// yes-or-no questions share Flag.
typedef bool (IEventListener::*ArgsTest)(EventArgs*);
typedef void (IEventListener::*Invoked)(EventArgs*, EventChannel*);
typedef bool (IEventListener::*Flag)();
typedef void (IEventListener::*Prepared)();
typedef KestromString* (IEventListener::*Named)();
} // namespace

KestromClass* IEventListener::ManagedClass()
{
    // Built on the first call and kept in the local static; later calls return the same record.
    static KestromClass* s_Class =
        ManagedClassDefinition<IEventListener>(GameImage(), "", "IEventListener", nullptr, kInterfaceKind,
                                               kInterfaceFlags)
            .Method<static_cast<ArgsTest>(&IEventListener::Accepts)>("Accepts", kAbstractMethod)
            .Method<static_cast<Invoked>(&IEventListener::Invoke)>("Invoke", kAbstractMethod)
            .Method<static_cast<Flag>(&IEventListener::get_IsOneShot)>("get_IsOneShot", kAbstractMethod)
            .Method<static_cast<Flag>(&IEventListener::HasRunningTime)>("HasRunningTime", kAbstractMethod)
            .Method<static_cast<Flag>(&IEventListener::get_IsKept)>("get_IsKept", kAbstractMethod)
            .Method<static_cast<Flag>(&IEventListener::get_IsRemoved)>("get_IsRemoved", kAbstractMethod)
            .Method<static_cast<Prepared>(&IEventListener::Prepare)>("Prepare", kAbstractMethod)
            .Method<static_cast<Named>(&IEventListener::get_Name)>("get_Name", kAbstractMethod)
            .Done();
    return s_Class;
}

bool IEventListener::Accepts(KestromObject* listener, EventArgs* args)
{
    // The template argument is the same member pointer that ManagedClass enters as "Accepts". It
    // ties the call to that entry, so a change of signature has to be made in both places.
    return ManagedVirtualOf<static_cast<ArgsTest>(&IEventListener::Accepts)>(listener, args);
}

void IEventListener::Invoke(KestromObject* listener, EventArgs* args, EventChannel* channel)
{
    ManagedVirtualOf<static_cast<Invoked>(&IEventListener::Invoke)>(listener, args, channel);
}

bool IEventListener::IsOneShot(KestromObject* listener)
{
    // The record holds this one under its getter name, get_IsOneShot, hence the different member
    // here; IsKept, IsRemoved and NameOf do likewise.
    return ManagedVirtualOf<static_cast<Flag>(&IEventListener::get_IsOneShot)>(listener);
}

bool IEventListener::HasRunningTime(KestromObject* listener)
{
    return ManagedVirtualOf<static_cast<Flag>(&IEventListener::HasRunningTime)>(listener);
}

bool IEventListener::IsKept(KestromObject* listener)
{
    return ManagedVirtualOf<static_cast<Flag>(&IEventListener::get_IsKept)>(listener);
}

bool IEventListener::IsRemoved(KestromObject* listener)
{
    return ManagedVirtualOf<static_cast<Flag>(&IEventListener::get_IsRemoved)>(listener);
}

void IEventListener::Prepare(KestromObject* listener)
{
    ManagedVirtualOf<static_cast<Prepared>(&IEventListener::Prepare)>(listener);
}

KestromString* IEventListener::NameOf(KestromObject* listener)
{
    return ManagedVirtualOf<static_cast<Named>(&IEventListener::get_Name)>(listener);
}

namespace
{
// The returned record is ignored: the call is made to fill the static inside ManagedClass.
const KestromImageRegistrar s_EventListenerRegistrar([] { IEventListener::ManagedClass(); });
} // namespace
