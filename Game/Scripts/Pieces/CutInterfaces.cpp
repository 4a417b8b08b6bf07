// The interface records and calls through their operations.
#include "Game/Scripts/Pieces/CutInterfaces.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using OrvixEngine::GameObject;

namespace
{
// An interface is marked abstract too, since it has operations but no bodies of its own.
const uint32_t kInterfaceKind = kKestromClassInterface | kKestromClassAbstract;
// ECMA-335: public, interface, abstract.
const uint32_t kInterfaceFlags = 0xA1;
// The empty member bodies in the header are never meant to run: the records mark the operations as
// virtual and abstract.
const uint32_t kAbstractMethod = kKestromMethodVirtual | kKestromMethodAbstract;

// Each operation name is overloaded, as a static call that takes the receiver and as a member that
// does not. Casting to one of these member types picks the member, which the records and the
// virtual calls are both keyed on.
typedef void (ICutStartListener::*CutStarted)();
typedef void (ICutTarget::*CutApplied)(GameObject*, GameObject*, float, float, float, float);
typedef void (ICutListener::*PiecesHeard)(GameObject*, GameObject*);
typedef void (ICutListener::*SiblingHeard)(GameObject*);

// The null argument is the parent: an interface record has no base class.
template <class Interface> ManagedClassDefinition<Interface> DefineInterface(const char* name)
{
    return ManagedClassDefinition<Interface>(GameImage(), "", name, nullptr, kInterfaceKind, kInterfaceFlags);
}
} // namespace

KestromClass* ICutStartListener::ManagedClass()
{
    static KestromClass* s_Class =
        DefineInterface<ICutStartListener>("ICutStartListener")
            .Method<static_cast<CutStarted>(&ICutStartListener::OnCutStarted)>("OnCutStarted", kAbstractMethod)
            .Done();
    return s_Class;
}

// The listener's class must implement the interface, as FractionPiece declares with Implementing.
// The member pointer names the operation, and the listener's own version of it runs.
void ICutStartListener::OnCutStarted(KestromObject* listener)
{
    ManagedVirtualOf<static_cast<CutStarted>(&ICutStartListener::OnCutStarted)>(listener);
}

KestromClass* ICutTarget::ManagedClass()
{
    static KestromClass* s_Class =
        DefineInterface<ICutTarget>("ICutTarget")
            .Method<static_cast<CutApplied>(&ICutTarget::ApplyCut)>("ApplyCut", kAbstractMethod)
            .Done();
    return s_Class;
}

// The four floats have the same type, so a swapped pair would compile unnoticed; keep them as
// start x, start y, end x, end y.
void ICutTarget::ApplyCut(KestromObject* target, GameObject* pieceA, GameObject* pieceB, float startX, float startY,
                          float endX, float endY)
{
    ManagedVirtualOf<static_cast<CutApplied>(&ICutTarget::ApplyCut)>(target, pieceA, pieceB, startX, startY, endX,
                                                                     endY);
}

KestromClass* ICutListener::ManagedClass()
{
    // OnCut and OnCutFinished share one signature, so the member name alone tells them apart, here
    // and in the calls below.
    static KestromClass* s_Class =
        DefineInterface<ICutListener>("ICutListener")
            .Method<static_cast<PiecesHeard>(&ICutListener::OnCut)>("OnCut", kAbstractMethod)
            .Method<static_cast<PiecesHeard>(&ICutListener::OnCutFinished)>("OnCutFinished", kAbstractMethod)
            .Method<static_cast<SiblingHeard>(&ICutListener::OnSiblingCreated)>("OnSiblingCreated", kAbstractMethod)
            .Done();
    return s_Class;
}

void ICutListener::OnCut(KestromObject* listener, GameObject* pieceA, GameObject* pieceB)
{
    ManagedVirtualOf<static_cast<PiecesHeard>(&ICutListener::OnCut)>(listener, pieceA, pieceB);
}

void ICutListener::OnCutFinished(KestromObject* listener, GameObject* pieceA, GameObject* pieceB)
{
    ManagedVirtualOf<static_cast<PiecesHeard>(&ICutListener::OnCutFinished)>(listener, pieceA, pieceB);
}

void ICutListener::OnSiblingCreated(KestromObject* listener, GameObject* other)
{
    ManagedVirtualOf<static_cast<SiblingHeard>(&ICutListener::OnSiblingCreated)>(listener, other);
}

namespace
{
// All three records are registered together; an interface added to this file needs its own line
// here.
const KestromImageRegistrar s_CutInterfacesRegistrar(
    []
    {
        ICutStartListener::ManagedClass();
        ICutTarget::ManagedClass();
        ICutListener::ManagedClass();
    });
} // namespace
