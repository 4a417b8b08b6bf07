#pragma once
// What the object model asks of the persistent manager. The serialization
// subsystem installs its manager here; until then no object has a file, every
// positive instance ID fails to load and file references translate to null.
#include <cstdint>

class Object;

struct LocalFileReference
{
    int32_t fileID;
    int64_t pathID;
};

class ObjectPersistence
{
public:
    virtual ~ObjectPersistence() {}

    // Mode 1 also removes the object's entry from its file's object table.
    virtual void MakeObjectUnpersistent(int32_t instanceID, int32_t mode) = 0;
    // Loads the object from its file (main thread), or null.
    virtual Object* ReadObject(int32_t instanceID) = 0;
    // Usable on loading threads.
    virtual Object* ReadObjectThreadSafe(int32_t instanceID) = 0;
    virtual Object* FindLoadedUnintegratedObject(int32_t instanceID) = 0;
    virtual bool IsObjectInFile(int32_t instanceID) = 0;
    // Relative to the file being read; path ID 0 gives 0.
    virtual int32_t LocalFileReferenceToInstanceID(int32_t fileID, int64_t pathID) = 0;
    // Relative to the file being written; unknown IDs give (0, 0).
    virtual LocalFileReference InstanceIDToLocalFileReference(int32_t instanceID) = 0;
};

// Null until the serialization subsystem installs its persistent manager.
ObjectPersistence* GetObjectPersistence();
// Returns the previous one.
ObjectPersistence* SetObjectPersistence(ObjectPersistence* persistence);
