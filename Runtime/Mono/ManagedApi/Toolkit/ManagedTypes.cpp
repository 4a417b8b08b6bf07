// Full names of managed classes as signatures spell them.
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

std::string ManagedClassFullName(const KestromClass* klass)
{
    if (klass == nullptr)
        return "";
    if (klass->declaringType != nullptr)
        return ManagedClassFullName(klass->declaringType) + "/" + klass->name;
    return klass->nameSpace.empty() ? klass->name : klass->nameSpace + "." + klass->name;
}
