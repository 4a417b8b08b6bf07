#pragma once
// OrvixEngine.ISerializationCallbackReceiver: the serializer calls OnBeforeSerialize before it
// saves an object that implements it and OnAfterDeserialize after it loaded one.
#include "StandIns/Kestrom/KestromMetadata.h"

namespace OrvixEngine
{
KestromClass* SerializationCallbackReceiverInterface();
}
