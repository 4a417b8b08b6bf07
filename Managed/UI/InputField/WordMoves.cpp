// Searches with the view's own separator finds.
#include "Managed/UI/InputField/WordMoves.h"

namespace OrvixEngine::UI
{
int32_t NextWordStart(std::u16string_view text, int32_t from)
{
    const int32_t length = static_cast<int32_t>(text.size());
    if (from + 1 >= length)
        return length;
    // In "ab cd", from 0 finds the space at 2 and lands on 3. The clamp keeps a negative start
    // from wrapping in the cast.
    const size_t found = text.find_first_of(kWordSeparators, static_cast<size_t>(from < -1 ? 0 : from + 1));
    return found == std::u16string_view::npos ? length : static_cast<int32_t>(found) + 1;
}

int32_t PreviousWordStart(std::u16string_view text, int32_t from)
{
    if (from - 2 < 0)
        return 0;
    // In "ab cd", from 5 lands on 3; from 3 the search begins at 1, skips the space just before
    // the caret and gives 0.
    const size_t found = text.find_last_of(kWordSeparators, static_cast<size_t>(from - 2));
    return found == std::u16string_view::npos ? 0 : static_cast<int32_t>(found) + 1;
}
} // namespace OrvixEngine::UI
