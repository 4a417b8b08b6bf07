#pragma once
// The kit's sub-sound bank: several encoded sounds in one file, each opened as a sub-sound.
//   "OVXB", then uint32 version (1), uint32 count, uint32 0, then per sound uint32 offset and
//   uint32 size (from the bank's first byte), then the sounds' bytes. Little-endian.
// Any file a sound is opened from that does not start with the magic is opened by its content.
#include <cstdint>
#include <vector>

namespace FMOD
{
constexpr char kSoundBankMagic[4] = {'O', 'V', 'X', 'B'};
constexpr uint32_t kSoundBankVersion = 1;
// More sub-sounds than a bank may hold are a damaged bank.
constexpr uint32_t kSoundBankMaxEntries = 4096;

struct SoundBankEntry
{
    uint32_t offset;
    uint32_t size;
};

// The bank's entries, or false when `bytes` (the bank's first bytes: at least its header and table,
// of a bank `total` bytes long) is no valid bank.
bool ReadSoundBankTable(const uint8_t* bytes, size_t available, uint64_t total, std::vector<SoundBankEntry>& out);
// A bank holding the given encoded sounds, for tools and tests.
std::vector<uint8_t> WriteSoundBank(const std::vector<std::vector<uint8_t>>& sounds);
} // namespace FMOD
