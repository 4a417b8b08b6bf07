// The parts of an assignment that need nothing of the control.
#include "Managed/UI/InputField/ValueAssignment.h"

namespace OrvixEngine::UI
{
std::u16string CleanAssignedValue(std::u16string_view value, bool oneLine)
{
    std::u16string cleaned;
    cleaned.reserve(value.size());
    for (size_t i = 0; i < value.size();)
    {
        // Near the end substr returns a shorter view, which simply compares unequal, so no
        // separate length test is needed.
        if (value.substr(i, kRemovedFromAssignedValues.size()) == kRemovedFromAssignedValues)
        {
            i += kRemovedFromAssignedValues.size();
            continue;
        }
        const char16_t unit = value[i++];
        if (oneLine && (unit == u'\n' || unit == u'\r'))
            continue;
        cleaned.push_back(unit);
    }
    return cleaned;
}

std::u16string_view CutToLimit(std::u16string_view value, int32_t maxLength)
{
    // The sign is tested first, so a negative limit is not cast to a huge size_t.
    if (maxLength > 0 && value.size() > static_cast<size_t>(maxLength))
        return value.substr(0, static_cast<size_t>(maxLength));
    return value;
}

void ClampSelectionToLength(int32_t length, int32_t& anchor, int32_t& focus)
{
    // With length 3, anchor 5 and focus 1 both become 3, while anchor 1 and focus 5 become 1 and
    // 3.
    if (anchor > length)
        anchor = focus = length;
    else if (focus > length)
        focus = length;
}
} // namespace OrvixEngine::UI
