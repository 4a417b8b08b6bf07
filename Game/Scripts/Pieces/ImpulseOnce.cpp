/*
 * Applies a stored velocity and torque to the object's 2D body in Start, then destroys the
 * component. The two values have to be set before Start runs, since they are read only there.
 */
#include "Game/Scripts/Pieces/ImpulseOnce.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Rigidbody2D.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

KestromClass* ImpulseOnce::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<ImpulseOnce>(GameImage(), "", "ImpulseOnce",
                                                                       ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&ImpulseOnce::velocity>("velocity")
                                       .Field<&ImpulseOnce::torque>("torque")
                                       .Method<&ImpulseOnce::Start>("Start")
                                       .Done();
    return s_Class;
}

void ImpulseOnce::Start()
{
    if (auto* body = get_gameObject()->GetComponent<OrvixEngine::Rigidbody2D>())
    {
        // Replaces the velocity the body had instead of adding to it, whereas the torque below
        // adds to the present spin.
        body->set_velocity(velocity);
        body->AddTorque(torque, OrvixEngine::ForceMode2D::Impulse);
    }
    // Runs without a body too, and removes only this component, not its game object.
    OrvixEngine::Object::Destroy(this);
}

namespace
{
const KestromImageRegistrar s_ImpulseOnceRegistrar([] { ImpulseOnce::ManagedClass(); });
} // namespace
