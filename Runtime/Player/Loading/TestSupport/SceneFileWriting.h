#pragma once
// Tests and benchmarks of scene loading: objects made directly through the
// factory, class registration in one line, and the file references the
// serialized-file writer stores for the objects it is given.
#include <map>

#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Services/ObjectPersistence.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

template <typename T> T* NewObject()
{
    return static_cast<T*>(
        Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
}

template <typename T> void RegisterTestObjectClass(const char* name, const ObjectTypeInfo* base, int32_t classID)
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(T::s_TypeRecord, base, name, "", classID, sizeof(T),
                                                                    &ProduceObjectOfClass<T>, false));
}

// Installed while files are written: references to listed objects are stored
// as the given file references, any other as null.
class FileReferenceMap : public ObjectPersistence
{
public:
    FileReferenceMap() : m_Previous(SetObjectPersistence(this)) {}
    ~FileReferenceMap() override { SetObjectPersistence(m_Previous); }
    FileReferenceMap(const FileReferenceMap&) = delete;
    FileReferenceMap& operator=(const FileReferenceMap&) = delete;

    void MakeObjectUnpersistent(int32_t, int32_t) override {}
    Object* ReadObject(int32_t) override { return nullptr; }
    Object* ReadObjectThreadSafe(int32_t) override { return nullptr; }
    Object* FindLoadedUnintegratedObject(int32_t) override { return nullptr; }
    bool IsObjectInFile(int32_t) override { return false; }
    int32_t LocalFileReferenceToInstanceID(int32_t, int64_t) override { return 0; }
    LocalFileReference InstanceIDToLocalFileReference(int32_t instanceID) override
    {
        auto found = references.find(instanceID);
        return found != references.end() ? found->second : LocalFileReference{0, 0};
    }

    std::map<int32_t, LocalFileReference> references;

private:
    ObjectPersistence* m_Previous;
};
