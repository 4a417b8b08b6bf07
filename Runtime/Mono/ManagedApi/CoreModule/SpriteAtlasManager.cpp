// The sprite atlas's record and the atlas manager's late binding.
#include "Runtime/Mono/ManagedApi/CoreModule/SpriteAtlasManager.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace U2D
{
namespace
{
const InternalCall<void(SpriteAtlas*)> s_Register("OrvixEngine.U2D.SpriteAtlasManager::Register");

KestromField* s_AtlasRequestedField = nullptr;
KestromField* s_RegistrationField = nullptr;

KestromObject*& AtlasRequested()
{
    SpriteAtlasManager::ManagedClass();
    return ManagedStatic<KestromObject*>(s_AtlasRequestedField);
}
} // namespace

KestromClass* SpriteAtlas::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<SpriteAtlas>(CoreModuleImage(), "OrvixEngine.U2D", "SpriteAtlas",
                                            ManagedClassOf<Object>(), 0, 0x100101)
            .Done();
    return s_Class;
}

KestromClass* SpriteAtlasManager::AtlasRegistration::ManagedClass()
{
    static KestromClass* s_Class =
        KestromDefineNestedDelegateClass(ManagedClassOf<SpriteAtlasManager>(), "AtlasRegistration",
                                         ManagedTypeRecord<void>(), {ManagedTypeRecord<SpriteAtlas*>()});
    return s_Class;
}

KestromClass* SpriteAtlasManager::AtlasRequestHandler::ManagedClass()
{
    static KestromClass* s_Class = KestromDefineNestedDelegateClass(
        ManagedClassOf<SpriteAtlasManager>(), "AtlasRequestHandler", ManagedTypeRecord<void>(),
        {ManagedTypeRecord<KestromString*>(), ManagedTypeRecord<AtlasRegistration*>()});
    return s_Class;
}

KestromClass* SpriteAtlasManager::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<SpriteAtlasManager>(CoreModuleImage(), "OrvixEngine.U2D",
                                                                         "SpriteAtlasManager", nullptr, 0, 0x100181)
                                  .Method<&SpriteAtlasManager::RequestAtlas>("RequestAtlas")
                                  .Method<&SpriteAtlasManager::Register>("Register")
                                  .Method<&SpriteAtlasManager::add_atlasRequested>("add_atlasRequested")
                                  .Method<&SpriteAtlasManager::remove_atlasRequested>("remove_atlasRequested")
                                  .Done();
        s_AtlasRequestedField = AddManagedStaticField<KestromObject*>(klass, "atlasRequested");
        s_RegistrationField = AddManagedStaticField<KestromObject*>(klass, "s_RegisterDelegate");
        return klass;
    }();
    return s_Class;
}

bool SpriteAtlasManager::RequestAtlas(KestromString* tag)
{
    KestromObject* listeners = AtlasRequested();
    if (listeners == nullptr)
        return false;
    KestromObject*& registration = ManagedStatic<KestromObject*>(s_RegistrationField);
    if (registration == nullptr)
        registration = KestromDelegateNew(AtlasRegistration::ManagedClass(), nullptr,
                                          ManagedMethodNamed(ManagedClass(), "Register"));
    void* arguments[] = {tag, registration};
    KestromDelegateInvoke(listeners, arguments);
    return true;
}

void SpriteAtlasManager::Register(SpriteAtlas* atlas)
{
    s_Register(atlas);
}

void SpriteAtlasManager::add_atlasRequested(AtlasRequestHandler* handler)
{
    KestromObject*& listeners = AtlasRequested();
    listeners = ManagedCastTo<AtlasRequestHandler>(KestromDelegateCombine(listeners, handler));
}

void SpriteAtlasManager::remove_atlasRequested(AtlasRequestHandler* handler)
{
    KestromObject*& listeners = AtlasRequested();
    listeners = ManagedCastTo<AtlasRequestHandler>(KestromDelegateRemove(listeners, handler));
}

SpriteAtlasManager::AtlasRegistration* SpriteAtlasManager::RegistrationDelegate()
{
    ManagedClass();
    return static_cast<AtlasRegistration*>(ManagedStatic<KestromObject*>(s_RegistrationField));
}

namespace
{
const KestromImageRegistrar s_SpriteAtlasManagerRegistrar(
    []
    {
        SpriteAtlas::ManagedClass();
        SpriteAtlasManager::ManagedClass();
        SpriteAtlasManager::AtlasRegistration::ManagedClass();
        SpriteAtlasManager::AtlasRequestHandler::ManagedClass();
    });
} // namespace
} // namespace U2D
} // namespace OrvixEngine
