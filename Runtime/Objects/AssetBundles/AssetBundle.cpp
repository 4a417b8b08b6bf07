// A bundle's registry-facing data; the preload index is an open-addressing map
// from an asset's instance ID to its range in the preload table.
#include "Runtime/Objects/AssetBundles/AssetBundle.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Core/Containers/DenseHashTable.h"
#include "Runtime/Core/Hashing/IntegerHash.h"

namespace
{
// Stores what a bundle loader fills in and answers which preload IDs an asset brings along.
// SetPreloadRange records a start and a count per asset without checking them; FindPreloadRange
// tests the range against the table as it stands at lookup. The index is created and destroyed
// with the bundle, while the archive is only pointed to.
struct PreloadRange
{
    int32_t start;
    int32_t count;
};
} // namespace

struct AssetBundle::PreloadIndex
{
    typedef google::dense_hash_map<int32_t, PreloadRange, JenkinsIntegerHasher, std::equal_to<int32_t>,
                                   stl_allocator<std::pair<const int32_t, PreloadRange>, kMemManager>>
        Map;

    PreloadIndex()
    {
        // No object has these IDs.
        map.set_empty_key(-1);
        map.set_deleted_key(-2);
    }

    Map map;
};

AssetBundle::AssetBundle(const core::string& name)
    : m_Name(name, kMemManager), m_Archive(nullptr), m_ScenePaths(kMemManager), m_DependencyNames(kMemManager),
      m_PreloadTable(kMemManager), m_PreloadIndex(EngineNew<PreloadIndex>(kMemManager)), m_KeptAliveAssets(kMemManager),
      m_KeptAliveObjects(kMemManager), m_KeepsObjectsAlive(true)
{
}

AssetBundle::~AssetBundle()
{
    EngineDelete(m_PreloadIndex, kMemManager);
}

void AssetBundle::SetPreloadRange(int32_t assetInstanceID, int32_t start, int32_t count)
{
    // The map reserves these two keys for empty and deleted slots, so they must never be inserted
    // or looked up.
    if (assetInstanceID == -1 || assetInstanceID == -2)
        return;
    m_PreloadIndex->map[assetInstanceID] = PreloadRange{start, count};
}

bool AssetBundle::FindPreloadRange(int32_t assetInstanceID, const int32_t*& first, size_t& count) const
{
    first = nullptr;
    count = 0;
    if (assetInstanceID == -1 || assetInstanceID == -2)
        return false;
    PreloadIndex::Map::const_iterator it = m_PreloadIndex->map.find(assetInstanceID);
    if (it == m_PreloadIndex->map.end())
        return false;
    // The sum is taken in 64 bits so that two large values cannot wrap. With 10 IDs in the table,
    // start 8 and count 2 fit, count 3 does not.
    const PreloadRange range = it->second;
    // The range comes from the bundle's file: never trust it to fit the table.
    if (range.start < 0 || range.count < 0 || uint64_t(range.start) + uint64_t(range.count) > m_PreloadTable.size())
    {
        ErrorString(FormatString("Asset bundle '%s': the preload range of object %d lies outside its preload table",
                                 m_Name.c_str(), assetInstanceID)
                        .c_str());
        // True with no IDs still counts as found, so FindBundleContainingObject stops its search
        // at this bundle.
        return true;
    }
    first = m_PreloadTable.data() + range.start;
    count = size_t(range.count);
    return true;
}
