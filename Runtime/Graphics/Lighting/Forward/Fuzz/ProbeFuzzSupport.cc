// Registry set-up and component production for the projector and reflection probe fuzzer and seeds.
#include "Runtime/Graphics/Lighting/Forward/Fuzz/ProbeFuzzSupport.h"

#include "Runtime/Graphics/Lighting/Forward/Projector.h"
#include "Runtime/Graphics/Lighting/Forward/ReflectionProbe.h"
#include "Runtime/Graphics/Lighting/Forward/ReflectionProbeManager.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// Created by the ProbeFuzzScope constructor and deleted by its destructor. As there is a single
// pointer, only one scope may be alive at a time.
ObjectRegistryTestScope* g_ProbeRegistry = nullptr;
}

// The registry scope must exist before the classes are registered, and the reflection probe
// manager is started last, once the types are complete.
ProbeFuzzScope::ProbeFuzzScope()
{
    g_ProbeRegistry = new ObjectRegistryTestScope();
    RegisterEditorExtensionClass();
    RegisterComponentClass();
    RegisterBehaviourClass();
    // The projector resolves its reference as a material, the probe its references as textures.
    RegisterNamedObjectClass();
    RegisterShaderClass();
    RegisterMaterialClass();
    RegisterTextureClass();
    RegisterProjectorClass();
    RegisterReflectionProbeClass();
    ObjectTypeRegistry* registry = GetObjectTypeRegistry();
    // Runs after all the registrations above so that the indices cover every class registered
    // here, and before the post-initialize callbacks.
    registry->AssignRuntimeTypeIndices();
    registry->CallPostInitializeCallbacks();
    InitializeReflectionProbeManager();
}

// Undoes the constructor in reverse: the manager is cleaned up while the registry still exists.
// Components should be given to Destroy before this point.
ProbeFuzzScope::~ProbeFuzzScope()
{
    CleanupReflectionProbeManager();
    delete g_ProbeRegistry;
    g_ProbeRegistry = nullptr;
}

// The cast is unchecked and relies on the type record passed in matching the return type. The
// caller hands the projector back through Destroy.
Projector* ProbeFuzzScope::NewProjector()
{
    return static_cast<Projector*>(ProduceFuzzObject(Projector::GetClassTypeRecord()));
}

ReflectionProbe* ProbeFuzzScope::NewReflectionProbe()
{
    return static_cast<ReflectionProbe*>(ProduceFuzzObject(ReflectionProbe::GetClassTypeRecord()));
}

void ProbeFuzzScope::Destroy(Object* object)
{
    DestroyObjectImmediate(object, true);
}
