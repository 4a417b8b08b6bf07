// Motion: the user list and its class registration (abstract: no factory).
#include "Modules/Animation/Clip/Motion.h"

#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

// Registers Motion with the object type registry and ties its list of users to its lifetime,
// passing messages on to them.
ObjectTypeInfo Motion::s_TypeRecord;

Motion::Motion(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_Users(this) {}

void Motion::CleanupBeforeDestroy()
{
    // The users are unlinked first, while the base class part is still intact.
    m_Users.Clear();
    NamedObject::CleanupBeforeDestroy();
}

void Motion::NotifyObjectUsers(const MessageDescriptor& message)
{
    MessageData data;
    m_Users.SendMessage(message, data);
}

void RegisterMotionClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(Motion::s_TypeRecord,
                                                                    NamedObject::GetClassTypeRecord(), "Motion", "",
                                                                    kClassIDMotion, sizeof(Motion), nullptr, true));
}

// Constructed during static initialisation, which is how the registration function gets handed
// over without a direct call here.
static ClassRegistrar s_MotionRegistrar(&RegisterMotionClass);
