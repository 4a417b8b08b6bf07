// The interface record and calls through its methods.
#include "Game/Scripts/Pieces/IRopeOwner.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using OrvixEngine::GameObject;

namespace
{
// The methods are recorded with a null code pointer, so a call has to be dispatched to the
// implementing class's own method.
const uint32_t kAbstractMethod = kKestromMethodVirtual | kKestromMethodAbstract;

// Finds the interface's method record by name at each call. The name must match one added in
// ManagedClass exactly, so rename both together.
KestromMethod* Declared(const char* name)
{
    return ManagedMethodNamed(IRopeOwner::ManagedClass(), name);
}
} // namespace

KestromClass* IRopeOwner::ManagedClass()
{
    // The lambda runs once, on the first call, and the finished record is shared by every later
    // lookup.
    static KestromClass* s_Class = []
    {
        // ECMA-335: public, interface, abstract.
        KestromClass* klass = KestromDefineClass(GameImage(), "", "IRopeOwner", nullptr,
                                                 kKestromClassInterface | kKestromClassAbstract, 0xA1);
        KestromType* body = ManagedTypeRecord<GameObject*>();
        KestromType* none = ManagedTypeRecord<void>();
        KestromAddMethod(klass, "BeforeBodyCut", none, {body}, kAbstractMethod, nullptr);
        KestromAddMethod(klass, "BodyRemoved", none, {body}, kAbstractMethod, nullptr);
        // The three parameters are the cut body, then pieceA, then pieceB. The record holds only
        // their types, which are all alike, so a swapped order would not show up as a type
        // mismatch.
        KestromAddMethod(klass, "AfterBodyCut", none, {body, body, body}, kAbstractMethod, nullptr);
        KestromAddMethod(klass, "IsAttachedTo", ManagedTypeRecord<bool>(), {body}, kAbstractMethod, nullptr);
        KestromAddMethod(klass, "PieceSettled", none, {body}, kAbstractMethod, nullptr);
        KestromAddMethod(klass, "SaveDrags", none, {}, kAbstractMethod, nullptr);
        return klass;
    }();
    return s_Class;
}

// Like the other calls below, takes the owner as a plain object: its class needs to implement the
// interface in the runtime's records, with no C++ base class involved.
void IRopeOwner::BeforeBodyCut(KestromObject* owner, GameObject* body)
{
    ManagedVirtualCall<void>(owner, Declared("BeforeBodyCut"), body);
}

void IRopeOwner::BodyRemoved(KestromObject* owner, GameObject* body)
{
    ManagedVirtualCall<void>(owner, Declared("BodyRemoved"), body);
}

void IRopeOwner::AfterBodyCut(KestromObject* owner, GameObject* body, GameObject* pieceA, GameObject* pieceB)
{
    ManagedVirtualCall<void>(owner, Declared("AfterBodyCut"), body, pieceA, pieceB);
}

bool IRopeOwner::IsAttachedTo(KestromObject* owner, GameObject* body)
{
    return ManagedVirtualCall<bool>(owner, Declared("IsAttachedTo"), body);
}

void IRopeOwner::PieceSettled(KestromObject* owner, GameObject* otherPiece)
{
    ManagedVirtualCall<void>(owner, Declared("PieceSettled"), otherPiece);
}

void IRopeOwner::SaveDrags(KestromObject* owner)
{
    ManagedVirtualCall<void>(owner, Declared("SaveDrags"));
}

namespace
{
// Hands the registrar a callback that builds the record, so registration doesn't depend on a first
// call to one of the methods above.
const KestromImageRegistrar s_IRopeOwnerRegistrar([] { IRopeOwner::ManagedClass(); });
} // namespace
