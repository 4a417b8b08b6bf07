// The parameter pseudo types and their registration.
#include "Runtime/Objects/Types/PseudoTypes.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

namespace PseudoTypes
{
ObjectTypeInfo Int;
ObjectTypeInfo Bool;
ObjectTypeInfo Float;
ObjectTypeInfo MonoObject;
ObjectTypeInfo Collision;
ObjectTypeInfo Vector3f;
ObjectTypeInfo RootMotionData;
ObjectTypeInfo Collision2D;
ObjectTypeInfo AudioMixerLiveUpdateFloat;
ObjectTypeInfo AudioMixerLiveUpdateBool;
ObjectTypeInfo Polygon2D;
ObjectTypeInfo Void;
} // namespace PseudoTypes

void RegisterPseudoType(int32_t classID, ObjectTypeInfo& record, const char* name, const char* classNamespace)
{
    ObjectTypeRegistry* registry = GetObjectTypeRegistry();
    AssertMsg(registry != nullptr, "RegisterPseudoType needs the type registry");
    if (registry == nullptr)
        return;
    TypeRegistrationDesc desc;
    desc.typeTemplate.className = name;
    desc.typeTemplate.classNamespace = classNamespace != nullptr ? classNamespace : "";
    desc.typeTemplate.classID = classID;
    desc.typeTemplate.size = 0;
    desc.typeRecord = &record;
    registry->RegisterType(desc);
}

void RegisterParameterPseudoTypes()
{
    static const struct
    {
        const char* name;
        ObjectTypeInfo* record;
    } kPseudoTypes[] = {
        {"int", &PseudoTypes::Int},
        {"bool", &PseudoTypes::Bool},
        {"float", &PseudoTypes::Float},
        {"MonoObject", &PseudoTypes::MonoObject},
        {"Collision", &PseudoTypes::Collision},
        {"Vector3f", &PseudoTypes::Vector3f},
        {"RootMotionData", &PseudoTypes::RootMotionData},
        {"Collision2D", &PseudoTypes::Collision2D},
        {"AudioMixerLiveUpdateFloat", &PseudoTypes::AudioMixerLiveUpdateFloat},
        {"AudioMixerLiveUpdateBool", &PseudoTypes::AudioMixerLiveUpdateBool},
        {"Polygon2D", &PseudoTypes::Polygon2D},
        {"void", &PseudoTypes::Void},
    };
    int32_t classID = 100000;
    for (const auto& type : kPseudoTypes)
        RegisterPseudoType(classID++, *type.record, type.name, "");
}
