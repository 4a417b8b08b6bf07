// System font lookups against the DejaVu fonts the build machine carries (fonts-dejavu-core): their
// file, PostScript and style names are the package's own.
#include <gtest/gtest.h>

#include <string>

#include "Platforms/iPhone/Fonts/SystemFontLookup.h"

namespace
{
// The suffixes passed in start with a slash, so the whole file name has to match while the folder
// the fonts are installed in stays open.
bool FontPathEndsWith(const core::string& path, const char* suffix)
{
    const std::string text(path.c_str(), path.size());
    const size_t length = strlen(suffix);
    // The size test must come first: for an empty path, size() - length would wrap round to a huge
    // position and compare would throw std::out_of_range.
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// The start-up read of the configuration may still run, be finished, repeated or never begun when a
// lookup comes: every order answers the same face. Placed first so that, run alone or first, its
// lookups meet the configuration while the start-up thread is still reading it.
TEST(SystemFontLookup, ALookupAnswersTheSameFaceWhateverTheStartupReadHasDone)
{
    if (!IsSystemFontLookupAvailable())
        GTEST_SKIP() << "no fontconfig on this machine";
    enum Step
    {
        kBegin,
        kFinish,
        kLookup,
        kEnd
    };
    // Rows shorter than five steps need kEnd: the elements left out are zero, which is kBegin, so
    // {kLookup, kEnd} would otherwise go on to begin reads. The fourth row fills all five places
    // and ends with the loop. It also finishes a read that was never begun, which returns at once
    // because no thread is joinable.
    const Step sequences[][5] = {
        {kBegin, kLookup, kFinish, kEnd},
        {kBegin, kBegin, kLookup, kLookup, kEnd},
        {kBegin, kFinish, kFinish, kLookup, kEnd},
        {kFinish, kLookup, kBegin, kLookup, kFinish},
        {kLookup, kEnd},
    };
    for (size_t i = 0; i < sizeof(sequences) / sizeof(sequences[0]); ++i)
    {
        int lookups = 0;
        for (Step step : sequences[i])
        {
            if (step == kEnd)
                break;
            if (step == kBegin)
                BeginSystemFontConfigurationRead();
            else if (step == kFinish)
                FinishSystemFontConfigurationRead();
            else
            {
                const SystemFontInfo info = LookupSystemFont("DejaVu Sans", false, 0);
                // Leaving the test here strands no thread, since the lookup has already joined any
                // read begun before it.
                if (info.filePath.empty())
                    GTEST_SKIP() << "no DejaVu fonts on this machine";
                EXPECT_TRUE(FontPathEndsWith(info.filePath, "/DejaVuSans.ttf")) << "sequence " << i;
                EXPECT_EQ(info.fontName, "DejaVuSans") << "sequence " << i;
                ++lookups;
            }
        }
        // A row without a lookup would check nothing and still pass.
        EXPECT_GT(lookups, 0) << "sequence " << i;
    }
    // Keeps a row that ends in kBegin from handing its running thread to the tests that follow.
    FinishSystemFontConfigurationRead();
}

TEST(SystemFontLookup, FindsTheFamilysFaceForTheTraitsAskedFor)
{
    if (!IsSystemFontLookupAvailable() || LookupSystemFont("DejaVu Sans", false, 0).filePath.empty())
        GTEST_SKIP() << "no fontconfig or no DejaVu fonts on this machine";
    struct Case
    {
        const char* family;
        bool bold;
        uint32_t traits;
        const char* file;
        const char* fontName;
        const char* style;
        // Expected from the weight and slant of the face found, not from the request; any slant
        // other than roman counts as italic, so an Oblique face does too.
        bool isBold, isItalic;
    };
    // The second and third rows ask for bold in the two possible ways, the argument and the trait
    // bit, which the lookup merges into one mask. The last row passes because family names are
    // compared without regard to case.
    const Case cases[] = {
        {"DejaVu Sans", false, 0, "/DejaVuSans.ttf", "DejaVuSans", "Book", false, false},
        {"DejaVu Sans", true, 0, "/DejaVuSans-Bold.ttf", "DejaVuSans-Bold", "Bold", true, false},
        {"DejaVu Sans", false, kFontTraitBold, "/DejaVuSans-Bold.ttf", "DejaVuSans-Bold", "Bold", true, false},
        {"DejaVu Sans", false, kFontTraitItalic, "/DejaVuSans-Oblique.ttf", "DejaVuSans-Oblique", "Oblique", false,
         true},
        {"DejaVu Serif", true, kFontTraitItalic, "/DejaVuSerif-BoldItalic.ttf", "DejaVuSerif-BoldItalic", "Bold Italic",
         true, true},
        {"dejavu sans mono", false, 0, "/DejaVuSansMono.ttf", "DejaVuSansMono", "Book", false, false},
    };
    for (const Case& c : cases)
    {
        const SystemFontInfo info = LookupSystemFont(c.family, c.bold, c.traits);
        EXPECT_TRUE(FontPathEndsWith(info.filePath, c.file))
            << c.family << " " << c.traits << ": " << info.filePath.c_str();
        EXPECT_EQ(info.fontName, c.fontName) << c.family;
        EXPECT_EQ(info.styleName, c.style) << c.family;
        EXPECT_EQ(info.bold, c.isBold) << c.family;
        EXPECT_EQ(info.italic, c.isItalic) << c.family;
    }
    // The family's own name as installed, not as asked.
    EXPECT_EQ(LookupSystemFont("dejavu sans mono", false, 0).familyName, "DejaVu Sans Mono");
}

// The families text asks for everywhere are answered with the installed DejaVu Sans, under its name.
TEST(SystemFontLookup, PlatformFamiliesAreFoundAsDejaVuSans)
{
    if (!IsSystemFontLookupAvailable() || LookupSystemFont("DejaVu Sans", false, 0).filePath.empty())
        GTEST_SKIP() << "no fontconfig or no DejaVu fonts on this machine";
    for (const char* family :
         {"Arial", "Arial Unicode MS", "Helvetica", "Helvetica Neue", "Microsoft Sans Serif", "LastResort"})
    {
        // The alias is swapped in before the match, so the family check and the record both work
        // with the installed name.
        const SystemFontInfo regular = LookupSystemFont(family, false, 0);
        EXPECT_TRUE(FontPathEndsWith(regular.filePath, "/DejaVuSans.ttf")) << family;
        EXPECT_EQ(regular.familyName, "DejaVu Sans") << family;
        const SystemFontInfo bold = LookupSystemFont(family, true, 0);
        EXPECT_TRUE(FontPathEndsWith(bold.filePath, "/DejaVuSans-Bold.ttf")) << family;
        EXPECT_TRUE(bold.bold) << family;
    }
    // Only the exact names: another spelling is a family of its own, and not installed.
    EXPECT_TRUE(LookupSystemFont("arial", false, 0).filePath.empty());
}

// Bold and italic are asked for on purpose: both flags must still come back false when no face
// matches. There is no skip, because a build without fontconfig returns the same empty record.
TEST(SystemFontLookup, AFamilyThatIsNotInstalledGivesAnEmptyRecord)
{
    for (const char* family : {"No Such Family 7f3a", ""})
    {
        const SystemFontInfo info = LookupSystemFont(family, true, kFontTraitItalic);
        EXPECT_TRUE(info.fontName.empty() && info.familyName.empty() && info.styleName.empty() && info.filePath.empty())
            << family;
        EXPECT_FALSE(info.bold || info.italic) << family;
    }
}

TEST(SystemFontLookup, APathThatDoesNotFitItsBufferIsLeftEmptyButTheNamesStay)
{
    // 1 + 254 = 255 characters, which with the terminator fill the 256 bytes exactly.
    const std::string fits = "/" + std::string(254, 'f');
    // 1 + 255 = 256 characters leave no room for the terminator, so this is the shortest length
    // refused.
    const std::string tooLong = "/" + std::string(255, 'f');
    EXPECT_EQ(MakeSystemFontInfo("N", "F", "S", fits.c_str(), 0).filePath, fits.c_str());
    const SystemFontInfo info = MakeSystemFontInfo("N-Bold", "F", "Bold", tooLong.c_str(), kFontTraitBold);
    EXPECT_TRUE(info.filePath.empty());
    EXPECT_EQ(info.fontName, "N-Bold");
    EXPECT_EQ(info.familyName, "F");
    EXPECT_EQ(info.styleName, "Bold");
    // The flags come from the trait bits alone; the style text is not read for them.
    EXPECT_TRUE(info.bold);
    EXPECT_FALSE(info.italic);
}
} // namespace
