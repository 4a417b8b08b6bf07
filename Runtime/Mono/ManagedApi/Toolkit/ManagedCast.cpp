// The runtime's invalid-cast message.
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"

// Reads the object's class for the message, so the object must not be null; the cast helpers let
// null through earlier.
void ManagedThrowInvalidCast(const KestromObject* object, KestromClass* klass)
{
    const std::string message = "Unable to cast object of type '" + ManagedClassFullName(object->klass) +
                                "' to type '" + ManagedClassFullName(klass) + "'.";
    KestromThrowCorlib("InvalidCastException", message.c_str());
}
