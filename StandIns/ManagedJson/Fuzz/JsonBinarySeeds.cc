// Writes the JSON binary fuzzer's seeds: each sample type written by the package, with and without
// type names. Usage: JsonBinarySeeds <folder>.
#include <cstdio>

#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"
#include "StandIns/ManagedJson/Fuzz/SampleRecordReading.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: JsonBinarySeeds <folder>\n");
        return 2;
    }
    return WriteSeedFiles(argv[1], SampleRecordSeeds(SampleReadForm::kBinary));
}
