// The records of the empty bases and placeholders.
#include "Game/Scripts/Common/BaseClasses.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

KestromClass* HubBehaviour::ManagedClass()
{
    // The engine's base class is obtained as an argument, so it is there before this class is
    // defined on top of it.
    static KestromClass* s_Class = ManagedClassDefinition<HubBehaviour>(GameImage(), "", "HubBehaviour",
                                                                        ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Done();
    return s_Class;
}

KestromClass* HideAsset::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<HideAsset>(GameImage(), "", "HideAsset", ManagedClassOf<OrvixEngine::ScriptableObject>())
            .Method<&HideAsset::Apply>("Apply")
            .Method<&HideAsset::Hide>("Hide")
            .Done();
    return s_Class;
}

void HideAsset::Hide(OrvixEngine::GameObject* target)
{
    // op_Implicit is also false for a destroyed object whose pointer is not null; a plain null
    // comparison would let that one through to SetActive.
    if (OrvixEngine::Object::op_Implicit(target))
        target->SetActive(false);
}

KestromClass* EmptyRecord::ManagedClass()
{
    // ".ctor" is the .NET metadata name of an instance constructor; Construct is the empty body
    // behind it.
    static KestromClass* s_Class = ManagedClassDefinition<EmptyRecord>(GameImage(), "", "EmptyRecord", nullptr)
                                       .Method<&EmptyRecord::Construct>(".ctor")
                                       .Done();
    return s_Class;
}

namespace
{
// The lambda leaves the moment of definition to the registrar. A class that an earlier use has
// already built is returned from its function static, not defined twice.
const KestromImageRegistrar s_BaseClassesRegistrar(
    []
    {
        HubBehaviour::ManagedClass();
        HideAsset::ManagedClass();
        EmptyRecord::ManagedClass();
    });
} // namespace
