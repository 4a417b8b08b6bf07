/*
 * Tests an event's collision by the class name of a component on the other object. Check takes the
 * collision out of the event arguments and passes its object to FindComponentNamed, which runs
 * NamedAs over the object's components; NamedAs in turn climbs from each component's class to its
 * parents.
 */
#include "Game/Scripts/Actions/ComponentCondition.h"

#include "Game/Scripts/Actions/ActionAsset.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collision2D.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
// Compares the bare class name without its namespace. A BoxCollider2D is found under "Collider2D"
// because the loop goes on to the parent classes until there is no parent left.
bool NamedAs(const KestromClass* klass, const std::string& name)
{
    for (; klass != nullptr; klass = klass->parent)
        if (klass->name == name)
            return true;
    return false;
}
} // namespace

KestromClass* ComponentCondition::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<ComponentCondition>(GameImage(), "", "ComponentCondition",
                                                                              ManagedClassOf<ActionCondition>())
                                       .Field<&ComponentCondition::componentName>("componentName")
                                       .Method<&ComponentCondition::Construct>(".ctor")
                                       .Method<&ComponentCondition::Check>("Check", kKestromMethodVirtual)
                                       .Overriding()
                                       .Done();
    return s_Class;
}

void ComponentCondition::Construct()
{
    OrvixEngine::ScriptableObject::Construct();
    componentName = KestromStringFromUTF8("");
}

bool ComponentCondition::Check(EventArgs* args)
{
    // Tested before the arguments are looked at, so an empty or null name passes even for an event
    // with no collision.
    if (componentName == nullptr || componentName->length == 0)
        return true;
    EventValue* value = FindEventArg(args, EventArgKeys::kCollision);
    // An event without a collision entry fails the condition, whereas an entry that yields no
    // object throws below.
    if (value == nullptr)
        return false;
    auto* collision = ManagedAs<OrvixEngine::Collision2D>(value->value);
    OrvixEngine::GameObject* other = collision != nullptr ? collision->get_gameObject() : nullptr;
    if (other == nullptr)
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
    return FindComponentNamed(other, componentName) != nullptr;
}

// The owner must not be null. The name is converted once before the loop, empty slots in the array
// are skipped, and the first match in array order wins.
OrvixEngine::Component* FindComponentNamed(OrvixEngine::GameObject* owner, KestromString* className)
{
    const std::string name = KestromStringToUTF8(className);
    ManagedArray<OrvixEngine::Component*>* components = owner->GetComponentsArray<OrvixEngine::Component>();
    for (uint64_t i = 0; i < components->Length(); ++i)
        if (components->Elements()[i] != nullptr && NamedAs(components->Elements()[i]->klass, name))
            return components->Elements()[i];
    return nullptr;
}

namespace
{
const KestromImageRegistrar s_ComponentConditionRegistrar(
    []
    {
        ComponentCondition::ManagedClass();
        RegisterCondition<ComponentCondition>("ComponentCondition");
    });
} // namespace
