// Writes the sound-opening fuzzer's seeds: float and 16-bit WAVs, a stereo one, a sub-sound bank
// of two, and a bank whose table points past its end. Usage: SoundKitOpenSeeds <folder>.
#include <string>
#include <vector>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "StandIns/SoundKit/SoundKitBank.h"
#include "StandIns/SoundKit/TestSupport/SoundKitTestSupport.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    std::vector<float> sine = soundkit_test::Sine(440, 600, 48000);
    std::vector<float> stereo;
    for (float s : sine)
    {
        stereo.push_back(s);
        stereo.push_back(-s);
    }
    std::vector<uint8_t> floatWav = soundkit_test::EncodeWav(sine, 1, 48000);
    std::vector<uint8_t> pcmWav = soundkit_test::EncodeWav(sine, 1, 22050, true);
    std::vector<uint8_t> stereoWav = soundkit_test::EncodeWav(stereo, 2, 44100);
    std::vector<uint8_t> bank = FMOD::WriteSoundBank({pcmWav, stereoWav});
    std::vector<uint8_t> badBank = bank;
    badBank[16] = 0xF0;
    bool ok = WriteFuzzSeed(folder, "float.wav", floatWav) && WriteFuzzSeed(folder, "pcm16.wav", pcmWav) &&
              WriteFuzzSeed(folder, "stereo.wav", stereoWav) && WriteFuzzSeed(folder, "bank", bank) &&
              WriteFuzzSeed(folder, "bank-offset-past-end", badBank);
    return ok ? 0 : 1;
}
