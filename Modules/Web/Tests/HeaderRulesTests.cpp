// The header, redirect and response rules: which names and values a script may set, how headers
// combine, how a response block is read, which statuses are redirects and how they are counted.
#include <gtest/gtest.h>
#include <string>

#include "Modules/Web/HeaderHelper.h"
#include "Modules/Web/ResponseHelper.h"
#include "Modules/Web/WebRequestError.h"

namespace
{
// Runs each name and value through SetChecked on its own and compares the returned code: 0 for
// accepted, 32 for a bad name, 33 for a bad value, 34 for a reserved name. The codes are then tied
// to their texts.
TEST(HeaderRulesTest, SetCheckedRefusesBadNamesValuesAndReservedNames)
{
    struct Case
    {
        const char* name;
        std::string value;
        int32_t expected;
    };
    // Some values pass or fail depending on the name: parentheses are plain text for X-Comment,
    // but a comment is refused for From and Accept-Language unless it stands inside quotes. A line
    // break is accepted when a space or tab follows it, as in a folded value, and refused
    // otherwise.
    const Case cases[] = {
        {"X-Custom", "plain value", 0},
        {"Host", "example.org", 34},
        // Reserved names are refused in any letter case (the lower-case form would reach the wire
        // as a second header of that name).
        {"host", "example.org", 34},
        {"x-orvix-version", "1", 34},
        {"CONTENT-LENGTH", "3", 34},
        {"Content-Length", "3", 34},
        {"sec-fetch-mode", "cors", 34},
        {"Sec-WebSocket-Key", "abc", 34},
        {"Proxy-Authorization", "Basic x", 34},
        {"PROXY-connection", "close", 34},
        {"X Space", "value", 32},
        {"", "value", 32},
        {"X(paren)", "value", 32},
        {"X:colon", "value", 32},
        {"X\x7F", "value", 32},
        {"X-High", std::string("caf\xC3\xA9"), 33},
        {"X-Comment", "text (a comment)", 0},
        {"From", "user@example.org (a comment)", 33},
        {"Accept-Language", "en (x)", 33},
        {"From", "\"quoted (not a comment)\"", 0},
        {"X-Paren", "lone ) closing", 33},
        {"X-Paren", "unclosed (comment", 33},
        {"X-Quote", "\"unclosed", 33},
        {"X-Escape", "\"a \\\" quote\"", 0},
        {"X-Escape", "bare \\ backslash", 33},
        {"X-Fold", "first\r\n second", 0},
        {"X-Fold", "first\r\n\tsecond", 0},
        {"X-Fold", "first\r\nsecond", 33},
        {"X-Fold", "first\r\n", 33},
        {"X-Fold", "bare\rcr", 33},
        {"X-Tab", "a\tb", 33},
        {"X-Control",
         "a\x01"
         "b",
         33},
        {"X-Empty", "", 0},
        // The name is checked before the value, the value before the reserved names.
        {"Host", "caf\xC3\xA9", 33},
        {"Bad Name", "caf\xC3\xA9", 32},
    };
    for (const Case& c : cases)
    {
        // A new helper for each case makes the count exact: 1 after an accepted header, 0 after a
        // refused one, so a refusal must leave nothing behind.
        HeaderHelper headers;
        EXPECT_EQ(headers.SetChecked(c.name, c.value.c_str(), true), c.expected) << c.name << ": " << c.value;
        EXPECT_EQ(headers.GetCount(), c.expected == 0 ? 1u : 0u) << c.name;
    }
    EXPECT_STREQ(GetWebRequestErrorMessage(34), "Cannot override system-specified headers");
    EXPECT_STREQ(GetWebRequestErrorMessage(32), "Header name contains invalid characters");
    EXPECT_STREQ(GetWebRequestErrorMessage(33), "Header value contains invalid characters");
    // Codes without a text give a null pointer, not an empty string, so callers have to test for
    // it.
    EXPECT_EQ(GetWebRequestErrorMessage(1), nullptr);
    EXPECT_EQ(GetWebRequestErrorMessage(39), nullptr);
}

TEST(HeaderRulesTest, NamesAreFoundIgnoringCaseAndKeepTheirFirstSpelling)
{
    HeaderHelper headers;
    EXPECT_EQ(headers.SetChecked("X-Token", "one", true), 0);
    // With true as the last argument the second call replaces the value, but the stored name keeps
    // the spelling of the first call.
    EXPECT_EQ(headers.SetChecked("x-TOKEN", "two", true), 0);
    ASSERT_EQ(headers.GetCount(), 1u);
    EXPECT_EQ(std::string(headers.GetHeader(0).name.c_str()), "X-Token");
    EXPECT_STREQ(headers.GetValue("X-TOKEN"), "two");

    // With false the value is added to the existing one: "two" becomes "two,three".
    headers.Set("x-token", "three", false);
    EXPECT_STREQ(headers.GetValue("X-Token"), "two,three") << "appended with a comma, no space";
    EXPECT_EQ(headers.GetValue("X-Other"), nullptr);
    EXPECT_EQ(headers.GetValue("X-Toke"), nullptr) << "the whole name is compared";

    headers.Set("B", "b", true);
    // A is set after B, and X-Token already holds index 0, so finding B at index 1 rules out
    // sorting by name.
    headers.Set("A", "a", true);
    EXPECT_EQ(std::string(headers.GetHeader(1).name.c_str()), "B") << "insertion order";
    EXPECT_TRUE(headers.Remove("x-token"));
    // The first Remove took the entry out, so the second finds none and says so by returning
    // false.
    EXPECT_FALSE(headers.Remove("x-token"));
    EXPECT_EQ(headers.GetCount(), 2u);
}

TEST(HeaderRulesTest, ResponseBlocksAreReadLineByLine)
{
    struct Case
    {
        std::string text;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    // A line ends at "\n" or "\r\n" and is split at its first colon, so "X-Colon: a: b" keeps "a:
    // b" as its value. White space after that colon is dropped. Blank lines and lines without a
    // colon add nothing, and a repeated name joins its values with a comma under the first
    // spelling.
    const Case cases[] = {
        {"", {}},
        {" \r\n\t \n", {}},
        {"Status: HTTP/1.1 200 OK\nContent-Type: text/plain\n",
         {{"Status", "HTTP/1.1 200 OK"}, {"Content-Type", "text/plain"}}},
        {"Set-Cookie: a=1\r\nset-cookie: b=2\r\n", {{"Set-Cookie", "a=1,b=2"}}},
        {"X-Empty:\nX-After: 1\n", {{"X-Empty", ""}, {"X-After", "1"}}},
        {"no colon here\nX-Kept: yes\n", {{"X-Kept", "yes"}}},
        // Trailing white space stays part of the value; the name is not trimmed.
        {"X-Trail: value  \n", {{"X-Trail", "value  "}}},
        {" X-Lead:  v\n", {{" X-Lead", "v"}}},
        {"X-Colon: a: b\n", {{"X-Colon", "a: b"}}},
    };
    for (const Case& c : cases)
    {
        HeaderHelper headers;
        headers.ParseHeaderText(c.text.data(), c.text.size());
        // This must stop the test on a mismatch, since the loop below indexes the headers up to
        // the expected count.
        ASSERT_EQ(headers.GetCount(), c.expected.size()) << c.text;
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_EQ(std::string(headers.GetHeader(i).name.c_str()), c.expected[i].first) << c.text;
            EXPECT_EQ(std::string(headers.GetHeader(i).value.c_str()), c.expected[i].second) << c.text;
        }
    }
}

TEST(RedirectRulesTest, StatusClassesAndCounting)
{
    struct Case
    {
        int64_t status;
        bool redirect;
        bool final;
        bool error;
    };
    // Redirects are 300 to 303, 305, 307 and 308. 304, 306, 309 and 399 end the exchange like a
    // 200, 100 and 101 are neither redirect nor final, and from 400 on a status is both final and
    // an error.
    const Case cases[] = {
        {0, false, true, false},   {100, false, false, false}, {101, false, false, false}, {200, false, true, false},
        {300, true, false, false}, {301, true, false, false},  {302, true, false, false},  {303, true, false, false},
        {304, false, true, false}, {305, true, false, false},  {306, false, true, false},  {307, true, false, false},
        {308, true, false, false}, {309, false, true, false},  {399, false, true, false},  {400, false, true, true},
        {404, false, true, true},  {500, false, true, true},
    };
    for (const Case& c : cases)
    {
        StatusHelper record;
        record.SetStatusCode(c.status);
        EXPECT_EQ(record.IsRedirect(), c.redirect) << c.status;
        EXPECT_EQ(record.IsFinal(), c.final) << c.status;
        EXPECT_EQ(record.IsError(), c.error) << c.status;
    }

    RedirectHelper redirects;
    EXPECT_EQ(redirects.GetLimit(), 32);
    // The highest limit accepted is 128; 129 gets error 29.
    EXPECT_EQ(redirects.SetLimit(129), 29);
    EXPECT_STREQ(GetWebRequestErrorMessage(29), "Redirect limit is invalid");
    EXPECT_EQ(redirects.SetLimit(128), 0);
    EXPECT_EQ(redirects.SetLimit(2), 0);
    EXPECT_EQ(redirects.CountRedirect(304), 0);
    EXPECT_EQ(redirects.CountRedirect(306), 0);
    EXPECT_EQ(redirects.CountRedirect(200), 0);
    EXPECT_EQ(redirects.GetCount(), 0) << "304, 306 and 200 are not counted";
    EXPECT_EQ(redirects.CountRedirect(301), 0);
    EXPECT_EQ(redirects.CountRedirect(302), 0);
    // 301 and 302 bring the count to the limit of 2, so 307 is one too many and gets error 18.
    EXPECT_EQ(redirects.CountRedirect(307), 18) << "the third redirect exceeds a limit of 2";
    // The same limit was accepted earlier. The refused third redirect was counted as well, so 2 is
    // now below the count.
    EXPECT_EQ(redirects.SetLimit(2), 29) << "below the redirects already followed";
    // A negative limit is stored as -1, means unlimited, and is accepted whatever has been
    // counted.
    EXPECT_EQ(redirects.SetLimit(-5), 0);
    EXPECT_EQ(redirects.GetLimit(), -1);
    // 200 redirects are more than the largest settable limit, so a hidden maximum would show up
    // here.
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(redirects.CountRedirect(308), 0) << "no limit";

    // Zero is a real limit, unlike a negative one: the very first redirect already fails.
    RedirectHelper none;
    EXPECT_EQ(none.SetLimit(0), 0);
    EXPECT_EQ(none.CountRedirect(303), 18);
}
} // namespace
