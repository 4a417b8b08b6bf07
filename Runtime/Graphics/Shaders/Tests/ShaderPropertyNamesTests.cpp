// Shader property names: ordinary and built-in IDs and their names, names queued
// before the registry exists, the name hash and its reverse lookup, and two
// threads registering the same names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Shaders/BuiltinConstantBufferNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

namespace
{
// Each test starts with a registry of its own and leaves none behind.
class PropertyNameRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A registry left by an earlier test would already hold names such as "_MainTex", and the
        // tests that expect them to take the next ordinary ID would fail.
        PropertyNameRegistry::Destroy();
        PropertyNameRegistry::Create();
    }
    void TearDown() override { PropertyNameRegistry::Destroy(); }
};

// Goes through Init, the path that stores the ID in an object, whereas GetPropertyNameID only
// returns it. The tests compare the two.
FastPropertyName PropertyNameOf(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property;
}

// Static: a queued registration writes through its address when the registry is created.
FastPropertyName s_PropertyNamesTestQueued;
} // namespace

TEST_F(PropertyNameRegistryTest, SpecialAndBuiltinNamesHaveTheirFixedIDs)
{
    struct Case
    {
        const char* name;
        int32_t id;
        const char* nameOfID;
    };
    // The top two bits tell the built-in groups apart and the rest is the position within the
    // group: "bump" is number 7 of the group at 0xC0000000. Ordinary names have both bits clear
    // and count up from 0, the empty name.
    const Case cases[] = {
        {"", 0, ""},
        {"<noninit>", -1, "<noninit>"},
        {"_Time", 0x40000000 + 73, "_Time"},
        {"orvix_MatrixV", int32_t(0x80000000u + 1), "orvix_MatrixV"},
        {"bump", int32_t(0xC0000000u + 7), "bump"},
        // Aliases take the primary name's ID and read back as the primary name.
        {"glstate_light2_position", 0x40000000 + 10, "orvix_LightPosition2"},
        {"orvix_WorldToShadow", int32_t(0x80000000u + 6), "orvix_WorldToShadow0"},
    };
    // A new registry already holds the names queued before its creation, so the count is compared
    // with this starting value and not with a fixed number.
    const int32_t ordinaryBefore = PropertyNameRegistry::GetOrdinaryNameCount();
    for (const Case& c : cases)
    {
        const FastPropertyName property = PropertyNameOf(c.name);
        EXPECT_EQ(property.index, c.id) << c.name;
        EXPECT_EQ(GetPropertyNameID(c.name), c.id) << c.name;
        EXPECT_STREQ(property.GetName(), c.nameOfID) << c.name;
    }
    EXPECT_EQ(GetBuiltinMatrixArraySize(6), 4);
    // Neither built-ins nor "<noninit>" take an ordinary ID.
    EXPECT_EQ(PropertyNameRegistry::GetOrdinaryNameCount(), ordinaryBefore);
}

TEST_F(PropertyNameRegistryTest, NewNamesTakeTheNextOrdinaryIDsCaseSensitively)
{
    const int32_t next = PropertyNameRegistry::GetOrdinaryNameCount();
    EXPECT_EQ(GetPropertyNameID("_MainTex"), next);
    // The built-in lookup sits between two new names on purpose. It must not use up an ordinary
    // ID, so "_maintex" still gets next + 1.
    EXPECT_EQ(GetPropertyNameID("_Time"), 0x40000000 + 73);
    EXPECT_EQ(GetPropertyNameID("_maintex"), next + 1);
    EXPECT_EQ(GetPropertyNameID("_MainTex"), next);
    EXPECT_EQ(PropertyNameRegistry::GetOrdinaryNameCount(), next + 2);

    FastPropertyName property;
    // The ID is written directly, without Init, to show that GetName needs nothing but the index.
    property.index = next + 1;
    EXPECT_STREQ(property.GetName(), "_maintex");
    // IDs nothing was issued for.
    const int32_t unknown[] = {next + 2, 0x40000000 + 114, int32_t(0x80000000u + 22), int32_t(0xC0000000u + 23)};
    for (int32_t id : unknown)
    {
        property.index = id;
        EXPECT_STREQ(property.GetName(), "<noninit>") << std::hex << id;
    }
}

TEST(PropertyNameRegistry, NamesQueuedBeforeCreationResolveAtEveryCreation)
{
    // This test does not use the fixture because Init has to run while there is no registry. It
    // creates and destroys the registry itself and ends without one.
    PropertyNameRegistry::Destroy();
    s_PropertyNamesTestQueued.Init("_PropertyNamesTestQueued");
    EXPECT_EQ(s_PropertyNamesTestQueued.index, -1);
    // A plain lookup has nowhere to write a later result: it is not queued.
    EXPECT_EQ(GetPropertyNameID("_PropertyNamesTestNotQueued"), -1);

    PropertyNameRegistry::Create();
    // Kept for the comparison after the second creation below.
    const int32_t queued = s_PropertyNamesTestQueued.index;
    EXPECT_GT(queued, 0);
    EXPECT_STREQ(s_PropertyNamesTestQueued.GetName(), "_PropertyNamesTestQueued");
    // Searches by hash because GetPropertyNameID would register the name and so hide whether it
    // had been queued.
    EXPECT_EQ(FindPropertyNameIDByHash(GetPropertyNameHash("_PropertyNamesTestNotQueued")), -1);

    // The built-in buffer names, queued by a static initialiser, follow one another in list order.
    const StereoShaderPropertyNames& stereo = GetStereoShaderPropertyNames();
    const FastPropertyName* names[] = {&stereo.stereoGlobals,
                                       &stereo.stereoGlobalsLeftRight,
                                       &stereo.stereoEyeIndex,
                                       &stereo.eyeIndexLeft,
                                       &stereo.eyeIndexRight,
                                       &stereo.stereoEyeIndices,
                                       &stereo.stereoEyeIndicesLeftRight,
                                       &stereo.drawCallInfo};
    const char* texts[] = {"OrvixStereoGlobals",
                           "OrvixStereoGlobals_LeftRight",
                           "OrvixStereoEyeIndex",
                           "OrvixEyeIndex_Left",
                           "OrvixEyeIndex_Right",
                           "OrvixStereoEyeIndices",
                           "OrvixStereoEyeIndices_LeftRight",
                           "OrvixDrawCallInfo"};
    for (size_t i = 0; i < std::size(names); ++i)
    {
        // The IDs are checked relative to the first name, since how many names were queued before
        // this group is not fixed here. A name inserted in the middle of the group would shift the
        // ones after it.
        EXPECT_EQ(names[i]->index, names[0]->index + int32_t(i)) << texts[i];
        EXPECT_GT(names[i]->index, 0) << texts[i];
        EXPECT_STREQ(names[i]->GetName(), texts[i]);
    }

    // A new registry registers the same list in the same order; in between they read -1.
    PropertyNameRegistry::Destroy();
    // Destroying the registry puts -1 back into the queued objects through their stored addresses,
    // so a queued object has to outlive each registry and not only the first.
    EXPECT_EQ(s_PropertyNamesTestQueued.index, -1);
    EXPECT_EQ(stereo.drawCallInfo.index, -1);
    PropertyNameRegistry::Create();
    // The ID comes out the same only because the queue is kept and replayed in its original order.
    EXPECT_EQ(s_PropertyNamesTestQueued.index, queued);
    EXPECT_EQ(GetPropertyNameID("OrvixDrawCallInfo"), stereo.drawCallInfo.index);
    PropertyNameRegistry::Destroy();
}

TEST(PropertyNameRegistryDeathTest, QueueingMoreThanTheListHoldsStopsWithAMessage)
{
    // The array alone would fill the queue. The built-in buffer names are already in it from
    // static initialisation, so the loop must run over the limit. The death test runs its
    // statement in a child process, which leaves this process's registry and standard output as
    // they are.
    static FastPropertyName overflow[PropertyNameRegistry::kMaxPendingNames];
    // The log writes to standard output; the death test reads standard error.
    EXPECT_EXIT(
        {
            fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            PropertyNameRegistry::Destroy();
            for (FastPropertyName& property : overflow)
                property.Init("_PropertyNamesTestOverflow");
        },
        ::testing::ExitedWithCode(255), "Too many shader property names");
}

TEST_F(PropertyNameRegistryTest, HashIsTheLow28BitsOfCrc32AndFindsTheLastNameInOrder)
{
    // The CRC-32 check value of "123456789" is 0xCBF43926.
    EXPECT_EQ(GetPropertyNameHash("123456789"), 0x0BF43926u);
    EXPECT_EQ(GetPropertyNameHash(""), 0u);

    const int32_t time = GetPropertyNameID("_Time");
    EXPECT_EQ(FindPropertyNameIDByHash(GetPropertyNameHash("_Time")), time);
    EXPECT_EQ(FindPropertyNameIDByHash(GetPropertyNameHash("_NeverRegistered")), -1);
    // "buckeroo" and "plumless" share their CRC-32 (0x4DDB0C25); "plumless" sorts last.
    const int32_t plumless = GetPropertyNameID("plumless");
    GetPropertyNameID("buckeroo");
    ASSERT_EQ(GetPropertyNameHash("buckeroo"), GetPropertyNameHash("plumless"));
    EXPECT_EQ(FindPropertyNameIDByHash(GetPropertyNameHash("buckeroo")), plumless);
}

TEST_F(PropertyNameRegistryTest, TwoThreadsRegisteringTheSameNamesGetOneIDEach)
{
    const int kCount = 300;
    std::vector<std::string> names;
    for (int i = 0; i < kCount; ++i)
        names.push_back("_Concurrent" + std::to_string(i));
    const int32_t before = PropertyNameRegistry::GetOrdinaryNameCount();
    std::vector<int32_t> ids[2];
    // The names are complete before the threads start and are only read by them, and each thread
    // fills its own vector. The vector is passed through std::ref because std::thread copies its
    // arguments.
    auto registerAll = [&names](std::vector<int32_t>& out)
    {
        for (const std::string& name : names)
            out.push_back(GetPropertyNameID(name.c_str()));
    };
    std::thread first(registerAll, std::ref(ids[0]));
    std::thread second(registerAll, std::ref(ids[1]));
    first.join();
    second.join();

    // Both threads walk the names in the same order, so equal vectors mean that each name got one
    // ID, whichever thread came first.
    EXPECT_EQ(ids[0], ids[1]);
    // 600 lookups of 300 names may raise the count by 300 only. The next new name then gets before
    // + 300, so no ID was lost when both threads raced for a name.
    EXPECT_EQ(PropertyNameRegistry::GetOrdinaryNameCount(), before + kCount);
    EXPECT_EQ(GetPropertyNameID("_AfterConcurrent"), before + kCount);
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(PropertyNameOf(names[size_t(i)].c_str()).GetName(), std::string(names[size_t(i)]));
}

TEST_F(PropertyNameRegistryTest, EightThreadsOfNewNamesReceiveDenseIDs)
{
    // Each thread registers its own 1,000 names, interleaved with names every thread shares.
    const int kThreads = 8;
    const int kNamesPerThread = 1000;
    const int kShared = 100;
    const int32_t before = PropertyNameRegistry::GetOrdinaryNameCount();
    std::vector<std::vector<int32_t>> ids(kThreads);
    std::vector<std::vector<int32_t>> sharedIDs(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t, &ids, &sharedIDs]
            {
                for (int i = 0; i < kNamesPerThread; ++i)
                {
                    ids[size_t(t)].push_back(
                        GetPropertyNameID(("_Dense" + std::to_string(t) + "_" + std::to_string(i)).c_str()));
                    // 1000 / 100 = 10, so every tenth step also registers a shared name: 0, 10 and
                    // so on up to 990, which makes 100 per thread.
                    if (i % (kNamesPerThread / kShared) == 0)
                        sharedIDs[size_t(t)].push_back(GetPropertyNameID(("_DenseShared" + std::to_string(i)).c_str()));
                }
            });
    for (std::thread& thread : threads)
        thread.join();

    std::vector<int32_t> all;
    for (int t = 0; t < kThreads; ++t)
    {
        all.insert(all.end(), ids[size_t(t)].begin(), ids[size_t(t)].end());
        // All threads must have the same shared IDs. That is why only the first thread's copy is
        // added to the full list below; adding all eight would create doubles.
        EXPECT_EQ(sharedIDs[size_t(t)], sharedIDs[0]) << "thread " << t;
    }
    all.insert(all.end(), sharedIDs[0].begin(), sharedIDs[0].end());
    std::sort(all.begin(), all.end());
    // Every ID from the first free one up is taken exactly once: no gaps, no doubles.
    const int32_t total = kThreads * kNamesPerThread + kShared;
    // 8 * 1000 + 100 = 8100 IDs are expected. After sorting, element i must be before + i, which
    // catches both a skipped and a repeated ID.
    ASSERT_EQ(all.size(), size_t(total));
    for (int32_t i = 0; i < total; ++i)
        ASSERT_EQ(all[size_t(i)], before + i);
    EXPECT_EQ(PropertyNameRegistry::GetOrdinaryNameCount(), before + total);
    for (int t = 0; t < kThreads; ++t)
    {
        FastPropertyName last;
        // Takes each thread's last ID back to its text, "_Dense3_999" for thread 3, so the IDs are
        // not just dense but also belong to the right names.
        last.index = ids[size_t(t)].back();
        EXPECT_EQ(std::string(last.GetName()),
                  "_Dense" + std::to_string(t) + "_" + std::to_string(kNamesPerThread - 1));
    }
}

TEST_F(PropertyNameRegistryTest, DefaultTextureBindingNamesTheDefaultTexture)
{
    struct Case
    {
        const char* defaultName;
        int32_t dimension;
        int32_t nameID; // -1: an ordinary name, checked by its text
    };
    // The dimension passed in does not influence the name: "blackCube" resolves with dimension 4
    // just as "bump" does with 2. "_MyDefault" is no built-in texture, so its ID depends on the
    // names registered before it and only its text can be compared.
    const Case cases[] = {
        {"bump", 2, int32_t(0xC0000007u)},
        {"white", 2, int32_t(0xC0000000u)},
        {"blackCube", 4, int32_t(0xC0000008u)},
        // No default texture: the empty name, ordinary ID 0.
        {"", 3, 0},
        {"_MyDefault", 2, -1},
    };
    for (const Case& c : cases)
    {
        const DefaultTextureBinding binding = MakeDefaultTextureBinding(c.defaultName, c.dimension);
        EXPECT_EQ(binding.textureID, 0) << c.defaultName;
        EXPECT_EQ(binding.dimension, c.dimension) << c.defaultName;
        // The required dimension is 1 in each row, whether the requested one is 2, 3 or 4, so the
        // two fields must not be mixed up.
        EXPECT_EQ(binding.requiredDimension, 1) << c.defaultName;
        EXPECT_EQ(binding.extra, 0) << c.defaultName;
        if (c.nameID != -1)
        {
            EXPECT_EQ(binding.defaultName.index, c.nameID) << c.defaultName;
        }
        EXPECT_STREQ(binding.defaultName.GetName(), c.defaultName);
    }
}
