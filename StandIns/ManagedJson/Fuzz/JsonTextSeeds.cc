// Writes the JSON text fuzzer's seeds: each sample type written by the package, with and without
// type names. Usage: JsonTextSeeds <folder>.
#include <cstdio>

#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"
#include "StandIns/ManagedJson/Fuzz/SampleRecordReading.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: JsonTextSeeds <folder>\n");
        return 2;
    }
    return WriteSeedFiles(argv[1], SampleRecordSeeds(SampleReadForm::kText));
}
