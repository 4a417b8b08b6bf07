// L05's intro content: the caption its action picks by id has a text in every language's table (a
// missing one shows the bare key and logs an error as the intro starts).
#include <gtest/gtest.h>

#include <string>

#include "Tools/GameContent/GameIntroContent.h"
#include "Tools/GameContent/GameTexts.h"

namespace
{
TEST(GameIntroContentTest, TheCaptionListNamesItsKeyUnderTheLevelsIdAndEveryTableHoldsIt)
{
    const std::string captions = IntroCaptionsDocument();
    EXPECT_NE(captions.find(std::string("id=\"") + kIntroCaptionId + "\" key=\"" + kIntroCaptionKey + "\""),
              std::string::npos)
        << captions;
    for (const char* language : {"en", "de"})
    {
        const std::string table = GameTextsDocument(language);
        EXPECT_NE(table.find(std::string("<t key=\"") + kIntroCaptionKey + "\">"), std::string::npos)
            << language << table;
    }
}
} // namespace
