// The common-name buffer (its offsets are part of the file format), the name
// registry and interned names.
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Names/CommonNames.h"
#include "Runtime/Core/Names/InternedString.h"

// Each offset is checked in both directions. Names lie end to end with their terminating NUL, so
// one name's length fixes where the next begins: "AABB" takes bytes 0 to 4, which puts
// "AnimationClip" at 5, and "Array" at 49 takes six bytes, which puts "Base" at 55.
TEST(CommonNames, OffsetsAreFixed)
{
    struct Case
    {
        const char* name;
        int32_t offset;
    };
    // Offsets that serialized type trees store; they must never move.
    const Case cases[] = {
        {"AABB", 0},           {"AnimationClip", 5}, {"Array", 49},       {"Base", 55},      {"GameObject", 172},
        {"float", 161},        {"int", 222},         {"m_Name", 427},     {"m_Script", 490}, {"PPtr<Transform>", 718},
        {"unsigned int", 934}, {"Vector3f", 997},    {"BoundsInt", 1083},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetCommonNameOffset(c.name), c.offset) << c.name;
        EXPECT_STREQ(GetCommonNameAtOffset(c.offset), c.name);
    }
    EXPECT_EQ(GetCommonNameOffset("Player"), -1);
    EXPECT_EQ(GetCommonNameAtOffset(1), nullptr); // inside "AABB"
    // One past the end: "BoundsInt" starts at 1083 and takes ten bytes with its NUL.
    EXPECT_EQ(GetCommonNameAtOffset(1093), nullptr);
    EXPECT_EQ(GetCommonNameAtOffset(-1), nullptr);
}

TEST(CommonNames, BufferHoldsTheNamesOnceEach)
{
    std::set<std::string> names;
    int count = 0;
    // The step is the name's length plus its NUL, so the walk lands on the start of each name in
    // turn.
    for (const char* p = kCommonNameBuffer; p < kCommonNameBuffer + kCommonNameBufferSize; p += strlen(p) + 1)
    {
        // The second member of the insert result is false when the set already held the name,
        // which is how a duplicate shows up.
        EXPECT_TRUE(names.insert(p).second) << p;
        ++count;
    }
    EXPECT_EQ(count, kCommonNameCount);
    EXPECT_EQ(std::string(kCommonNameBuffer + 1015), "m_ScriptingClassIdentifier");
    EXPECT_EQ(std::string(kCommonNameBuffer + kCommonNameBufferSize - 10), "BoundsInt");
}

TEST(CommonNames, LookupWithAndWithoutTheRegistry)
{
    // The registry is shared by the whole process, so its state on entry is remembered and put
    // back at the end.
    const bool hadRegistry = IsCommonNameRegistryCreated();
    for (bool withRegistry : {false, true})
    {
        if (withRegistry)
            CreateCommonNameRegistry();
        else
            DestroyCommonNameRegistry();
        const char* found = FindCommonName("m_Name");
        // This compares addresses, not characters: the lookup has to return the buffer's own copy.
        EXPECT_EQ(found, kCommonNameBuffer + 427);
        EXPECT_EQ(FindCommonName(found), found); // a buffer pointer comes back unchanged
        EXPECT_EQ(FindCommonName(nullptr), nullptr);
        EXPECT_EQ(FindCommonName("m_name"), nullptr);
        EXPECT_EQ(FindCommonName(""), nullptr);
        // Every name is found at its own place.
        for (const char* p = kCommonNameBuffer; p < kCommonNameBuffer + kCommonNameBufferSize; p += strlen(p) + 1)
        {
            // The copy has an address outside the buffer, so the lookup must match it by its
            // characters and cannot just hand the pointer back.
            std::string copy(p);
            EXPECT_EQ(FindCommonName(copy.c_str()), p);
        }
    }
    // The last pass leaves the registry created, so only a run that began without one has
    // something to undo.
    if (!hadRegistry)
        DestroyCommonNameRegistry();
}

TEST(CommonNames, FNV1a)
{
    // With no bytes to mix in, the hash is the FNV offset basis itself.
    EXPECT_EQ(HashFNV1a32("", 0), 0x811C9DC5u);
    EXPECT_EQ(HashFNV1a32("a", 1), 0xE40C292Cu);
    EXPECT_EQ(HashFNV1a32("foobar", 6), 0xBF9CF968u);
}

TEST(InternedString, CommonNamesAreNotCopied)
{
    InternedString name("m_Name", kMemFont);
    EXPECT_TRUE(name.IsCommonName());
    EXPECT_EQ(name.c_str(), kCommonNameBuffer + 427);
    EXPECT_EQ(name.GetRefCount(), 0);
}

TEST(InternedString, OtherNamesAreSharedByReferenceCount)
{
    InternedString a("Player", kMemFont);
    EXPECT_FALSE(a.IsCommonName());
    EXPECT_STREQ(a.c_str(), "Player");
    EXPECT_EQ(a.GetRefCount(), 1);
    {
        InternedString b(a);
        InternedString c;
        c = b;
        EXPECT_EQ(a.c_str(), c.c_str());
        // One reference each for a, b and c, all pointing at the same block.
        EXPECT_EQ(a.GetRefCount(), 3);
        // The assignment raises the count to 4 before releasing its old reference, so it returns
        // to 3 without touching 0.
        c = c; // self-assignment keeps the block
        EXPECT_EQ(a.GetRefCount(), 3);
    }
    EXPECT_EQ(a.GetRefCount(), 1);
    // Assign copies the characters into a new block before it releases the old one, whose count of
    // 1 drops to 0 there.
    a.Assign(a.c_str(), kMemFont); // its own text, from the block it releases
    EXPECT_STREQ(a.c_str(), "Player");
    a.Assign("Enemy", kMemFont); // releases the last reference to "Player"
    EXPECT_STREQ(a.c_str(), "Enemy");
    EXPECT_EQ(a.GetRefCount(), 1);
}

TEST(InternedString, ClearedAndEmptyNames)
{
    InternedString name("Player", kMemFont);
    name.Clear();
    EXPECT_STREQ(name.c_str(), "");
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(name.GetRefCount(), 0);
    InternedString empty("", kMemFont);
    // Both hold the shared empty string, so the pointer comparison already settles equality.
    EXPECT_TRUE(empty == InternedString());
    InternedString null(nullptr, kMemFont);
    EXPECT_STREQ(null.c_str(), "");
}

TEST(InternedString, CopiesMayBeReleasedOnSeveralThreads)
{
    InternedString shared("SharedAcrossThreads", kMemFont);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&shared]
            {
                for (int i = 0; i < 10000; ++i)
                {
                    // Every pass takes two references and drops both at its closing brace. The
                    // count never reaches 0 in a thread, because the outer name keeps its own
                    // reference.
                    InternedString copy(shared);
                    InternedString other;
                    other = copy;
                }
            });
    for (std::thread& t : threads)
        t.join();
    // Read only after the joins. An update lost among the 80,000 increments and as many decrements
    // would leave a count other than 1.
    EXPECT_EQ(shared.GetRefCount(), 1);
}
