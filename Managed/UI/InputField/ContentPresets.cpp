// One row per content kind, in the enumeration's order.
#include "Managed/UI/InputField/ContentPresets.h"

namespace OrvixEngine::UI
{
namespace
{
// Indexed by the kind's number, so a row moved or inserted without the same change in
// InputContentKind gives kinds each other's settings. The static_assert below checks the count,
// not the order.
constexpr ContentPreset kContentPresetRows[] = {
    {InputEntryKind::Plain, 0, false, CharacterRule::AnyCharacter},       // Plain
    {InputEntryKind::AutoCorrect, 0, false, CharacterRule::AnyCharacter}, // AutoCorrected
    {InputEntryKind::Plain, 4, true, CharacterRule::WholeNumber},         // WholeNumber
    {InputEntryKind::Plain, 2, true, CharacterRule::DecimalNumber},       // DecimalNumber
    {InputEntryKind::Plain, 1, true, CharacterRule::LettersAndDigits},    // LettersAndDigits
    {InputEntryKind::Plain, 6, true, CharacterRule::PersonName},          // PersonName
    {InputEntryKind::Plain, 7, true, CharacterRule::Email},               // Email
    {InputEntryKind::Masked, 0, true, CharacterRule::AnyCharacter},       // Secret
    {InputEntryKind::Masked, 4, true, CharacterRule::WholeNumber},        // SecretDigits
};
constexpr int32_t kContentPresetCount =
    static_cast<int32_t>(sizeof(kContentPresetRows) / sizeof(kContentPresetRows[0]));
static_assert(kContentPresetCount == static_cast<int32_t>(InputContentKind::Custom), "a row for each kind but Custom");
} // namespace

// A kind read from data can hold any number, so the index is tested at both ends before the table
// is read. The 9 rows serve kinds 0 to 8; 9, which is Custom, is already past the end.
bool ContentPresetOf(InputContentKind kind, ContentPreset& preset)
{
    const int32_t index = static_cast<int32_t>(kind);
    if (index < 0 || index >= kContentPresetCount)
        return false;
    preset = kContentPresetRows[index];
    return true;
}
} // namespace OrvixEngine::UI
