// Boot configuration: the line grammar, the merge of the arguments, reading the
// file and the start-up step that ties it to the command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Runtime/Core/Config/BootConfig.h"
#include "Runtime/Core/Config/BundlePath.h"
#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Core/Config/InitBootConfigAndCommandLine.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"

namespace
{
// Keys with their values in store order, as std::string, so one EXPECT_EQ compares a whole store
// and a wrong order of keys or values fails too.
typedef std::vector<std::pair<std::string, std::vector<std::string>>> Entries;

// Follows the next links of the keys and of each key's values and copies the texts, so the result
// no longer depends on the store. A key without values gives an empty vector and so differs from a
// key whose one value is an empty text.
Entries Dump(const BootConfig::Data& data)
{
    Entries entries;
    for (const BootConfig::KeyNode* key = data.GetFirstKey(); key != nullptr; key = key->next)
    {
        std::vector<std::string> values;
        for (const BootConfig::ValueNode* value = key->firstValue; value != nullptr; value = value->next)
            values.push_back(value->text);
        entries.emplace_back(key->name, values);
    }
    return entries;
}

struct ParseCase
{
    const char* name;
    // A std::string because the text may hold a NUL byte: std::string("a=1\0b=2", 7) keeps all
    // seven bytes, where a plain C string would end after "a=1".
    std::string text;
    std::vector<const char*> args;
    Entries expected;
};

TEST(BootConfigParse, TextAndArgumentsGiveTheExpectedStore)
{
    // In the first row the file gives b the value 2; the switch -b then drops it and collects the
    // words up to the next switch, so b ends as 3, x while a keeps its 1. Repeated keys inside the
    // file add up instead: k = one and k = two give both values.
    const ParseCase cases[] = {
        {"arguments replace file values", "a = 1\nb=2 \n", {"-b", "3", "x"}, {{"a", {"1"}}, {"b", {"3", "x"}}}},
        {"repeated key collects values", "k = one\nk = two", {}, {{"k", {"one", "two"}}}},
        {"inner blanks kept, outer dropped", "my key  =  some value  ", {}, {{"my key", {"some value"}}}},
        {"tabs like blanks", "\t key\t=\tvalue with\tinner \t\n", {}, {{"key", {"value with\tinner"}}}},
        {"empty value", "k=", {}, {{"k", {""}}}},
        {"empty value before next line", "k=   \nj=1", {}, {{"k", {""}}, {"j", {"1"}}}},
        {"empty key", "=v", {}, {{"", {"v"}}}},
        {"further '=' belong to the value", "k=a=b", {}, {{"k", {"a=b"}}}},
        {"windows line ends and trailing blank line",
         "a=1\r\nb=2\r\n\r\n",
         {"-c", "v"},
         {{"a", {"1"}}, {"b", {"2"}}, {"c", {"v"}}}},
        {"keys in order of first appearance", "b=1\na=2\nb=3", {}, {{"b", {"1", "3"}}, {"a", {"2"}}}},
        {"keys are case-sensitive", "K=1\nk=2", {}, {{"K", {"1"}}, {"k", {"2"}}}},
        {"no comment syntax", "# note=x", {}, {{"# note", {"x"}}}},
        {"last line without '='", "k=v\nflag", {}, {{"k", {"v"}}, {"flag", {}}}},
        {"inner line without '=' keeps its key", "flag  \nk=v", {}, {{"flag", {}}, {"k", {"v"}}}},
        {"NUL byte ends a line", std::string("a=1\0b=2", 7), {}, {{"a", {"1"}}, {"b", {"2"}}}},
        {"long line", "k=" + std::string(5000, 'v'), {}, {{"k", {std::string(5000, 'v')}}}},
        {"arguments before a switch go to the empty key", "", {"prog", "-x", "-5"}, {{"", {"prog"}}, {"x", {"-5"}}}},
        {"lone dash is a value", "", {"-"}, {{"", {"-"}}}},
        {"non-ASCII second character makes a switch", "", {"-\xc3\xa9", "v"}, {{"\xc3\xa9", {"v"}}}},
        {"switch without words clears the file's values", "k=1\nk=2", {"-k"}, {{"k", {}}}},
        {"empty and null arguments", "", {"-k", "", nullptr, "v"}, {{"k", {"", "v"}}}},
        {"switch given twice keeps the last words", "", {"-k", "1", "-k", "2"}, {{"k", {"2"}}}},
        {"blank text", " \n\t\r\n ", {}, {}},
    };
    for (const ParseCase& c : cases)
    {
        // A new recorder and a new store for each row, so no key of one row can show up in the
        // next.
        LogRecorder log;
        BootConfig::Data data;
        BootConfig::ParseText(data, c.args.data(), static_cast<int>(c.args.size()), c.text.data(), c.text.size());
        EXPECT_EQ(Dump(data), c.expected) << c.name;
    }
}

TEST(BootConfigParse, LineWithoutEqualsIsReportedWithItsLineNumber)
{
    LogRecorder log;
    BootConfig::Data data;
    BootConfig::ParseText(data, nullptr, 0, "a=1\n\nflag\nb=2");
    // ASSERT rather than EXPECT: without an entry, the Entries()[0] below would read past the end.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "boot.config line 3: 'flag' has no '=', recorded as a key without a value");
    EXPECT_EQ(log.Entries()[0].type, kLogTypeWarning);
    EXPECT_EQ(Dump(data), (Entries{{"a", {"1"}}, {"flag", {}}, {"b", {"2"}}}));
}

TEST(BootConfigStore, AppendSetAndFind)
{
    BootConfig::Data data;
    BootConfig::AppendValue(data, nullptr, 0, "ignored", 7);
    EXPECT_EQ(data.GetFirstKey(), nullptr);

    // Lengths, not terminators, bound keys and values.
    BootConfig::AppendValue(data, "keyX", 3, "v1X", 2);
    // A null value for a key that exists adds nothing: v2 becomes the second value, not the third.
    BootConfig::AppendValue(data, "key", 3, nullptr, 0);
    BootConfig::AppendValue(data, "key", 3, "v2", 2);
    EXPECT_EQ(Dump(data), (Entries{{"key", {"v1", "v2"}}}));
    // FindKey returns the address of a link, not of a node. For a key that exists the link points
    // to its node; for an unknown key it is the null link at the end of the list, here the next of
    // the only key.
    EXPECT_EQ(*BootConfig::FindKey(data, "key", 3), data.GetFirstKey());
    // A prefix of a key is another key.
    EXPECT_EQ(*BootConfig::FindKey(data, "ke", 2), nullptr);
    EXPECT_EQ(BootConfig::FindKey(data, "other", 5), &data.GetFirstKey()->next);

    // SetValue replaces the whole list, so v1 and v2 give way to one value. With a null value it
    // still makes the key, but leaves it without values.
    BootConfig::SetValue(data, "key", 3, "only", 4);
    BootConfig::SetValue(data, "new", 3, nullptr, 0);
    EXPECT_EQ(Dump(data), (Entries{{"key", {"only"}}, {"new", {}}}));

    EXPECT_TRUE(data.HasKey("new"));
    EXPECT_FALSE(data.HasKey("missing"));
    EXPECT_EQ(data.GetValueCount("key"), 1);
    EXPECT_EQ(data.GetValueCount("new"), 0);
    EXPECT_STREQ(data.GetValue("key"), "only");
    // The key has one value, so index 1 is past the end and gives null, the same answer as for a
    // missing key.
    EXPECT_EQ(data.GetValue("key", 1), nullptr);
    EXPECT_EQ(data.GetValue("missing"), nullptr);

    data.Clear();
    EXPECT_EQ(data.GetFirstKey(), nullptr);
}

// A scratch folder with "Data/" inside, removed afterwards.
class BootConfigFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, since mkdtemp replaces the six X characters in place.
        char pattern[] = "/tmp/bootconfigXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        ASSERT_EQ(mkdir(DataFolder().c_str(), 0755), 0);
        // The store behind GetData is shared by the whole process; keys left by an earlier test
        // would mix with those of this one.
        BootConfig::GetData().Clear();
        // Only the count and the pointer are saved, not the texts; TearDown hands both back to
        // Initialize.
        m_SavedArgc = CommandLine::GetArgumentCount();
        m_SavedArgv = CommandLine::GetArguments();
    }

    void TearDown() override
    {
        BootConfig::GetData().Clear();
        // The tests pass argument arrays that are local to their bodies and gone by now, so the
        // command line must be pointed back at the saved vector.
        CommandLine::Initialize(m_SavedArgc, m_SavedArgv);
        // Null brings back the default, the executable's folder, so later tests don't look in the
        // folder removed below.
        SetBundlePath(nullptr);
        std::string command = "rm -rf '" + m_Folder + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }

    std::string DataFolder() const { return m_Folder + "/Data"; }
    // The path InitBootConfigAndCommandLine builds from the bundle path; the two must agree for it
    // to find the file written here.
    std::string ConfigPath() const { return DataFolder() + "/boot.config"; }

    // Returns void because ASSERT_NE needs it; a failed ASSERT leaves only this helper, and the
    // calling test goes on. Mode "wb" truncates, so a second call replaces the first text.
    void WriteConfig(const std::string& text) const
    {
        FILE* file = fopen(ConfigPath().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(text.data(), 1, text.size(), file);
        fclose(file);
    }

    std::string m_Folder;
    int m_SavedArgc = 0;
    const char* const* m_SavedArgv = nullptr;
};

TEST_F(BootConfigFileTest, MissingFileWarnsAndKeepsTheArguments)
{
    LogRecorder log;
    // The bundle folder has a Data folder but no boot.config, so InitFromFile returns false and
    // the start-up step falls back to InitFromArguments.
    SetBundlePath(m_Folder.c_str());
    const char* argv[] = {"prog", "-Key", "v", "-batchmode"};
    InitBootConfigAndCommandLine(4, argv);

    // One message in all: the warning comes from the start-up step, and the failed read adds none
    // of its own.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "no boot config - using default values");
    EXPECT_EQ(log.Entries()[0].type, kLogTypeWarning);
    // The program name is not an argument of the boot configuration.
    EXPECT_EQ(Dump(BootConfig::GetData()), (Entries{{"Key", {"v"}}, {"batchmode", {}}}));
    // The command line, unlike the boot configuration, gets the whole vector, program name
    // included: four entries against the three merged above.
    EXPECT_EQ(CommandLine::GetArgumentCount(), 4);
    EXPECT_TRUE(IsBatchMode());
}

TEST_F(BootConfigFileTest, FileValuesMergeWithArguments)
{
    LogRecorder log;
    WriteConfig("gfx-threading = 2\nname=a\n");
    SetBundlePath(m_Folder.c_str());
    const char* argv[] = {"prog", "-name", "b"};
    InitBootConfigAndCommandLine(3, argv);

    EXPECT_TRUE(log.Entries().empty());
    // The switch replaces only its own key: name goes from a to b, while gfx-threading keeps the
    // file's 2.
    EXPECT_EQ(Dump(BootConfig::GetData()), (Entries{{"gfx-threading", {"2"}}, {"name", {"b"}}}));
    EXPECT_EQ(CommandLine::GetArgumentValue("name"), "b");
}

TEST_F(BootConfigFileTest, LargeFileIsReadWhole)
{
    // Beyond the stack buffer: the heap path must give the same result.
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "key" + std::to_string(i) + " = value" + std::to_string(i) + "\n";
    text += "big=" + std::string(4000, 'x');
    // Guards the test itself: if the text were made shorter, the heap path might no longer be
    // reached.
    ASSERT_GT(text.size(), 2000u);
    WriteConfig(text);

    BootConfig::Data data;
    ASSERT_TRUE(BootConfig::ReadFile(data, nullptr, 0, ConfigPath().c_str()));
    // 300 numbered keys and "big", whose line ends with the file and not with a line break.
    EXPECT_EQ(Dump(data).size(), 301u);
    EXPECT_STREQ(data.GetValue("key299"), "value299");
    EXPECT_EQ(std::string(data.GetValue("big")), std::string(4000, 'x'));
}

TEST_F(BootConfigFileTest, FilesUpToOneMebibyteAreReadAndLargerOnesRefused)
{
    const size_t kLimit = 1024 * 1024;
    // Padding in a value: the file is one key.
    const std::string head = "k=";
    // The limit itself is still allowed: 2 bytes of "k=" and 1048574 of value make exactly
    // 1048576.
    WriteConfig(head + std::string(kLimit - head.size(), 'v'));
    BootConfig::Data data;
    ASSERT_TRUE(BootConfig::ReadFile(data, nullptr, 0, ConfigPath().c_str()));
    EXPECT_EQ(strlen(data.GetValue("k")), kLimit - head.size());

    // One byte more, 1048577, is refused.
    WriteConfig(head + std::string(kLimit + 1 - head.size(), 'v'));
    BootConfig::Data refused;
    LogRecorder log;
    const char* argv[] = {"-k", "v"};
    EXPECT_FALSE(BootConfig::ReadFile(refused, argv, 2, ConfigPath().c_str()));
    // A refused file leaves the arguments unmerged as well, so the -k v passed in doesn't appear.
    EXPECT_EQ(refused.GetFirstKey(), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message,
              "boot.config: '" + ConfigPath() + "' holds 1048577 bytes, more than the 1 MiB it may; it is not read");
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
}

// A file of many keys, or of many values for one key, is read in time linear in its size: quadratic
// lookups would take minutes here.
TEST(BootConfigParse, ManyKeysAndManyValuesOfOneKey)
{
    // Gives 200000 lines and 100001 distinct keys: key0 to key99999, and "repeated" with 100000
    // values.
    const int kCount = 100000;
    std::string text;
    for (int i = 0; i < kCount; ++i)
        text += "key" + std::to_string(i) + "=" + std::to_string(i) + "\nrepeated=" + std::to_string(i) + "\n";
    BootConfig::Data data;
    BootConfig::ParseText(data, nullptr, 0, text.data(), text.size());
    // The first line makes key0 and the second makes "repeated", which keeps that second place
    // however many values follow.
    EXPECT_STREQ(data.GetFirstKey()->name, "key0");
    EXPECT_STREQ(data.GetFirstKey()->next->name, "repeated");
    EXPECT_STREQ(data.GetValue("key99999"), "99999");
    EXPECT_EQ(data.GetValueCount("repeated"), kCount);
    EXPECT_STREQ(data.GetValue("repeated", kCount - 1), "99999");
    // Setting drops the values; appending after it starts the list again.
    BootConfig::SetValue(data, "repeated", 8, "x", 1);
    BootConfig::AppendValue(data, "repeated", 8, "y", 1);
    EXPECT_EQ(data.GetValueCount("repeated"), 2);
    EXPECT_STREQ(data.GetValue("repeated", 1), "y");
    data.Clear();
    // A cleared store must start a new list: the key added now is both the first and the last.
    BootConfig::AppendValue(data, "again", 5, "z", 1);
    EXPECT_STREQ(data.GetFirstKey()->name, "again");
    EXPECT_EQ(data.GetFirstKey()->next, nullptr);
}

TEST_F(BootConfigFileTest, EmptyFileGivesTheArguments)
{
    WriteConfig("");
    BootConfig::Data data;
    const char* argv[] = {"-k", "v"};
    ASSERT_TRUE(BootConfig::ReadFile(data, argv, 2, ConfigPath().c_str()));
    EXPECT_EQ(Dump(data), (Entries{{"k", {"v"}}}));
}

TEST_F(BootConfigFileTest, UnreadablePathsFailWithoutTouchingTheStore)
{
    LogRecorder log;
    const char* argv[] = {"-k", "v"};
    // A missing file is no error: false without a message leaves the caller to warn and fall back.
    EXPECT_FALSE(BootConfig::InitFromFile(argv, 2, "%s/%s", m_Folder.c_str(), "missing.config"));
    EXPECT_TRUE(log.Entries().empty());

    // A directory opens but has no size: refused with a message naming it.
    EXPECT_FALSE(BootConfig::InitFromFile(argv, 2, "%s", DataFolder().c_str()));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "boot.config: cannot determine the size of '" + DataFolder() + "'");
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
    // Neither failed call merged the arguments; that is left to the caller, through
    // InitFromArguments.
    EXPECT_EQ(BootConfig::GetData().GetFirstKey(), nullptr);
}

TEST_F(BootConfigFileTest, PathFormattingFailureReturnsFalse)
{
    // A lone surrogate cannot be converted to a multibyte text: the formatter fails.
    const wchar_t surrogate[] = {static_cast<wchar_t>(0xD800), 0};
    EXPECT_FALSE(BootConfig::InitFromFile(nullptr, 0, "%ls", surrogate));
    EXPECT_EQ(BootConfig::GetData().GetFirstKey(), nullptr);
}

TEST_F(BootConfigFileTest, LongPathIsFormattedWhole)
{
    // Longer than the formatter's stack buffer.
    WriteConfig("k=v");
    // Each "/." names the same folder again, so the path grows by two characters a step to 700 or
    // more and still leads to the file just written.
    std::string folder = DataFolder();
    while (folder.size() < 700)
        folder += "/.";
    EXPECT_TRUE(BootConfig::InitFromFile(nullptr, 0, "%s/%s", folder.c_str(), "boot.config"));
    EXPECT_STREQ(BootConfig::GetData().GetValue("k"), "v");
}

TEST(BundlePath, DefaultsToTheExecutableFolder)
{
    SetBundlePath(nullptr);
    char executable[4096];
    // readlink writes no terminator, so the text is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
    ASSERT_GT(length, 0);
    std::string expected(executable, static_cast<size_t>(length));
    // Cuts from the last slash on: "/a/b/tests" becomes "/a/b", without a slash at the end.
    expected.erase(expected.rfind('/'));
    EXPECT_EQ(std::string(GetBundlePath()), expected);

    SetBundlePath("/some/data");
    EXPECT_STREQ(GetBundlePath(), "/some/data");
    SetBundlePath("");
    EXPECT_EQ(std::string(GetBundlePath()), expected);
}
} // namespace
