// The input factory and the services holder's factory slot.
#include "Game/Scripts/Cutting/CutInputFactory.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Cutting/ObjectPointerInput.h"
#include "Game/Scripts/Cutting/SnapCutInput.h"
#include "Game/Scripts/Flow/SceneHost.h"
#include "Game/Scripts/Pieces/PolygonMesh.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace
{
// Both are filled in by GameServices::ManagedClass and null before it has run, which is why each
// accessor calls it first.
KestromField* s_CutInputsField = nullptr;
KestromField* s_SceneHostField = nullptr;
} // namespace

KestromClass* CutInputFactory::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<CutInputFactory>(GameImage(), "", "CutInputFactory", nullptr)
                                       .Method<&CutInputFactory::Create>("Create")
                                       .Done();
    return s_Class;
}

// Uses no state of the factory, and path is not touched unless the mode is kSnapMode, so other
// modes can pass null for it. The two inputs share no type here beyond KestromObject, which is
// what callers get back.
KestromObject* CutInputFactory::Create(OrvixEngine::GameObject* owner, int32_t mode, PolygonMesh* path)
{
    if (mode == kSnapMode)
        return SnapCutInput::New(owner, path);
    return ObjectPointerInput::New(owner);
}

KestromClass* GameServices::ManagedClass()
{
    // The initialiser runs once, on the first call. The static fields are added after Done because
    // they need the finished class, and the field pointers are set before any caller gets the
    // class back.
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<GameServices>(GameImage(), "", "GameServices", nullptr, 0, 0x100181)
                .Method<&GameServices::get_CutInputs>("get_CutInputs")
                .Method<&GameServices::get_SceneHost>("get_SceneHost")
                .Method<&GameServices::set_SceneHost>("set_SceneHost")
                .Done();
        s_CutInputsField = AddManagedStaticField<CutInputFactory*>(klass, "cutInputs");
        s_SceneHostField = AddManagedStaticField<SceneHost*>(klass, "sceneHost");
        return klass;
    }();
    return s_Class;
}

CutInputFactory* GameServices::get_CutInputs()
{
    ManagedClass();
    // A reference to the static slot itself, so the assignment below stores the new factory for
    // later callers. The object is only allocated, with no constructor call; the factory has no
    // fields to set up.
    CutInputFactory*& factory = ManagedStatic<CutInputFactory*>(s_CutInputsField);
    if (factory == nullptr)
        factory = static_cast<CutInputFactory*>(KestromAllocateObject(CutInputFactory::ManagedClass()));
    return factory;
}

SceneHost* GameServices::get_SceneHost()
{
    ManagedClass();
    // Null until a host has been set, and again after set_SceneHost(nullptr), so callers have to
    // expect it.
    return ManagedStatic<SceneHost*>(s_SceneHostField);
}

void GameServices::set_SceneHost(SceneHost* host)
{
    ManagedClass();
    ManagedStatic<SceneHost*>(s_SceneHostField) = host;
}

namespace
{
const KestromImageRegistrar s_CutInputFactoryRegistrar(
    []
    {
        // Defines both classes up front, so that a lookup by name does not depend on native code
        // having used the services first.
        CutInputFactory::ManagedClass();
        GameServices::ManagedClass();
    });
} // namespace
