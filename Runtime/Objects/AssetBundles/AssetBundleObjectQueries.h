#pragma once
// What the bundle dependency queries ask about objects: whether one is loaded
// (object registry) and where it is stored (persistent manager). The default
// answers from the object registry and knows no file locations until the
// persistent manager installs queries of its own.
#include <cstdint>

struct ObjectFileLocation
{
    bool isScript;     // the object's class is MonoScript
    int32_t fileIndex; // serialized file index in the persistent manager
    int64_t localID;   // local ID in that file
};

class AssetBundleObjectQueries
{
public:
    virtual ~AssetBundleObjectQueries() {}
    // Takes whatever lock the lookup needs.
    virtual bool IsObjectLoaded(int32_t instanceID) = 0;
    // False when the object's class and file are not known.
    virtual bool GetObjectFileLocation(int32_t instanceID, ObjectFileLocation& location) = 0;
};

// Live objects from the instance-ID map (under the object registry lock); no
// file locations.
class RegistryObjectQueries : public AssetBundleObjectQueries
{
public:
    bool IsObjectLoaded(int32_t instanceID) override;
    bool GetObjectFileLocation(int32_t instanceID, ObjectFileLocation& location) override;
};
