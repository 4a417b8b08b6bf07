#pragma once
// Tests that write scenes with the serialized-file writer install this map
// while they write: references to listed objects are stored as the given file
// references, any other as null. Header only; kept at the lowest layer whose
// tests write scenes (the player's loading tests use it too).
#include <map>

#include "Runtime/Objects/Services/ObjectPersistence.h"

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
