// libFuzzer target: any bytes read as JSON binary into the sample records (the first byte picks the
// type and the type-name option). No input may crash it or build an object of a class off the list.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"
#include "StandIns/ManagedJson/Fuzz/SampleRecordReading.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzConsole();
    DefineSampleRecordClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadSampleRecords(SampleReadForm::kBinary, data, size);
    return 0;
}
