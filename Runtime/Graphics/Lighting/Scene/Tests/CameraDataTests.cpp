// Per-camera data records: one record per camera, and resizing destroys exactly the cut entries.
#include "Runtime/Graphics/Lighting/Scene/CameraData.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Notes its index in a shared list when destroyed.
class TrackedObject : public CameraDataObject
{
public:
    // The object keeps a reference to the list, so the list has to be declared before whatever
    // owns the object and outlive it.
    TrackedObject(std::vector<int>& destroyed, int index) : m_Destroyed(destroyed), m_Index(index) {}
    ~TrackedObject() override { m_Destroyed.push_back(m_Index); }

private:
    std::vector<int>& m_Destroyed;
    int m_Index;
};

// Meant for a record that holds no objects yet: the pointers are overwritten without a look at
// what they held. The record takes ownership of the new objects.
void Fill(CameraData& record, size_t count, std::vector<int>& destroyed)
{
    record.Resize(count);
    for (size_t i = 0; i < count; ++i)
        record.GetEntries()[i].m_Object = new TrackedObject(destroyed, int(i));
}
} // namespace

TEST(CameraDataMapTest, GetOrCreateKeepsOneRecordPerCamera)
{
    CameraDataMap map;
    // This reference is compared and read again after camera 11 gets its record, so the test also
    // relies on records staying in place as the map grows.
    CameraData& first = map.GetOrCreate(10);
    EXPECT_EQ(&map.GetOrCreate(10), &first);
    EXPECT_NE(&map.GetOrCreate(11), &first);
    EXPECT_EQ(map.Size(), 2u);
    EXPECT_EQ(map.Find(10), &first);
    EXPECT_EQ(map.Find(12), nullptr);
    EXPECT_EQ(first.Size(), 0u);
}

TEST(CameraDataMapTest, ResizeDestroysOnlyTheCutEntries)
{
    // Declared before the map because object 0 survives the cut and writes here when the map is
    // destroyed at the end of the test.
    std::vector<int> destroyed;
    CameraDataMap map;
    CameraData& record = map.GetOrCreate(3);
    Fill(record, 3, destroyed);
    record.GetValues()[0] = 42;

    map.Resize(3, 1);
    // Cutting from 3 entries to 1 keeps index 0; the other two go in ascending order.
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2}));
    ASSERT_EQ(record.Size(), 1u);
    EXPECT_EQ(record.GetValues().size(), 1u);
    EXPECT_EQ(record.GetValues()[0], 42u);

    // Growing again gives empty entries for the caller to fill.
    record.Resize(3);
    EXPECT_EQ(record.GetEntries()[2].m_Object, nullptr);
    EXPECT_EQ(record.GetValues()[2], 0u);
    EXPECT_EQ(destroyed.size(), 2u);
}

TEST(CameraDataMapTest, AbsentCamerasAndEmptyMapsAreLeftAlone)
{
    CameraDataMap map;
    map.ResizeAll();
    map.Remove(5);
    map.Resize(5, 0);
    // Resizing or removing an absent camera must not create a record for it.
    EXPECT_EQ(map.Size(), 0u);
    EXPECT_EQ(map.Find(5), nullptr);
}

TEST(CameraDataMapTest, RemoveAndResizeAllDestroyEveryOwnedObject)
{
    std::vector<int> destroyed;
    {
        CameraDataMap map;
        Fill(map.GetOrCreate(1), 2, destroyed);
        Fill(map.GetOrCreate(2), 1, destroyed);
        Fill(map.GetOrCreate(3), 1, destroyed);

        map.Remove(1);
        EXPECT_EQ(destroyed.size(), 2u);
        EXPECT_EQ(map.Find(1), nullptr);

        map.ResizeAll();
        EXPECT_EQ(destroyed.size(), 4u);
        // ResizeAll empties the records of cameras 2 and 3 but keeps them in the map, unlike
        // Remove.
        EXPECT_EQ(map.Size(), 2u);
        EXPECT_EQ(map.Find(2)->Size(), 0u);

        Fill(map.GetOrCreate(2), 1, destroyed);
    }
    // The map's end removes the records that are left.
    EXPECT_EQ(destroyed.size(), 5u);
}

TEST(CameraDataMapTest, GlobalMapLivesBetweenCreateAndDestroy)
{
    // The map is global state, so a test that leaves one behind makes this one stop here.
    ASSERT_EQ(GetCameraDataMap(), nullptr);
    CreateCameraDataMap();
    CameraDataMap* map = GetCameraDataMap();
    ASSERT_NE(map, nullptr);
    CreateCameraDataMap();
    EXPECT_EQ(GetCameraDataMap(), map);
    map->GetOrCreate(1);
    DestroyCameraDataMap();
    EXPECT_EQ(GetCameraDataMap(), nullptr);
}
