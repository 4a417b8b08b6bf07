// The interface records and calls through their methods.
#include "Game/Scripts/Pieces/CutInterfaces.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using OrvixEngine::GameObject;

namespace
{
const uint32_t kInterfaceKind = kKestromClassInterface | kKestromClassAbstract;
// ECMA-335: public, interface, abstract.
const uint32_t kInterfaceFlags = 0xA1;
const uint32_t kAbstractMethod = kKestromMethodVirtual | kKestromMethodAbstract;

KestromClass* DefineInterface(const char* name)
{
    return KestromDefineClass(GameImage(), "", name, nullptr, kInterfaceKind, kInterfaceFlags);
}
} // namespace

KestromClass* ICutStartListener::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = DefineInterface("ICutStartListener");
        KestromAddMethod(klass, "OnCutStarted", ManagedTypeRecord<void>(), {}, kAbstractMethod, nullptr);
        return klass;
    }();
    return s_Class;
}

void ICutStartListener::OnCutStarted(KestromObject* listener)
{
    ManagedVirtualCall<void>(listener, ManagedMethodNamed(ManagedClass(), "OnCutStarted"));
}

KestromClass* ICutTarget::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = DefineInterface("ICutTarget");
        KestromType* single = ManagedTypeRecord<float>();
        KestromAddMethod(
            klass, "ApplyCut", ManagedTypeRecord<void>(),
            {ManagedTypeRecord<GameObject*>(), ManagedTypeRecord<GameObject*>(), single, single, single, single},
            kAbstractMethod, nullptr);
        return klass;
    }();
    return s_Class;
}

void ICutTarget::ApplyCut(KestromObject* target, GameObject* pieceA, GameObject* pieceB, float startX, float startY,
                          float endX, float endY)
{
    ManagedVirtualCall<void>(target, ManagedMethodNamed(ManagedClass(), "ApplyCut"), pieceA, pieceB, startX, startY,
                             endX, endY);
}

KestromClass* ICutListener::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = DefineInterface("ICutListener");
        KestromType* piece = ManagedTypeRecord<GameObject*>();
        KestromAddMethod(klass, "OnCut", ManagedTypeRecord<void>(), {piece, piece}, kAbstractMethod, nullptr);
        KestromAddMethod(klass, "OnCutFinished", ManagedTypeRecord<void>(), {piece, piece}, kAbstractMethod, nullptr);
        KestromAddMethod(klass, "OnSiblingCreated", ManagedTypeRecord<void>(), {piece}, kAbstractMethod, nullptr);
        return klass;
    }();
    return s_Class;
}

void ICutListener::OnCut(KestromObject* listener, GameObject* pieceA, GameObject* pieceB)
{
    ManagedVirtualCall<void>(listener, ManagedMethodNamed(ManagedClass(), "OnCut"), pieceA, pieceB);
}

void ICutListener::OnCutFinished(KestromObject* listener, GameObject* pieceA, GameObject* pieceB)
{
    ManagedVirtualCall<void>(listener, ManagedMethodNamed(ManagedClass(), "OnCutFinished"), pieceA, pieceB);
}

void ICutListener::OnSiblingCreated(KestromObject* listener, GameObject* other)
{
    ManagedVirtualCall<void>(listener, ManagedMethodNamed(ManagedClass(), "OnSiblingCreated"), other);
}

namespace
{
const KestromImageRegistrar s_Registrar(
    []
    {
        ICutStartListener::ManagedClass();
        ICutTarget::ManagedClass();
        ICutListener::ManagedClass();
    });
} // namespace
