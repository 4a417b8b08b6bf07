// Registration of EditorExtension (class ID 18, abstract).
#include "Runtime/Objects/BaseClasses/EditorExtension.h"

#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

ObjectTypeInfo EditorExtension::s_TypeRecord;

void RegisterEditorExtensionClass()
{
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(EditorExtension::s_TypeRecord, Object::GetClassTypeRecord(), "EditorExtension", "",
                                  kClassIDEditorExtension, sizeof(EditorExtension), nullptr, true));
}

static ClassRegistrar s_EditorExtensionRegistrar(&RegisterEditorExtensionClass);
