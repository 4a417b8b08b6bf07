#pragma once
// ResourceManager (class ID 147, manager slot 12): what scripts load by path. A table from lower-case
// path to object, and per object the objects it depends on, loaded before the object is handed out.
#include <cstdint>
#include <cstring>
#include <map>

#include "Runtime/Core/Containers/stl_allocator.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Player/Resources/ResourceDependencyWalk.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

// Byte-wise as unsigned bytes; a prefix sorts before the longer string.
struct ResourcePathLess
{
    bool operator()(const core::string& a, const core::string& b) const
    {
        const size_t common = a.size() < b.size() ? a.size() : b.size();
        const int order = memcmp(a.c_str(), b.c_str(), common);
        return order != 0 ? order < 0 : a.size() < b.size();
    }
};

class ResourceManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(ResourceManager)
public:
    typedef std::multimap<core::string, PPtr<Object>, ResourcePathLess,
                          stl_allocator<std::pair<const core::string, PPtr<Object>>, kMemResource>>
        Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> Range;

    ResourceManager(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()
    bool SkipReferenceTracking() const override { return true; }

    Range GetAll() const { return Range(m_Container.begin(), m_Container.end()); }
    // The entries whose key equals the path with its ASCII letters lowered.
    Range GetPathRange(const core::string& path) const;
    // Loads the script assets among the transitive dependencies first, then the rest.
    void PreloadDependencies(int32_t instanceID);

    Container m_Container;
    ResourceDependencyRecords m_DependentAssets;

protected:
    ~ResourceManager() override;
};

// The manager in slot 12; null before it is loaded.
ResourceManager* GetResourceManager();
void RegisterResourceManagerClass();
