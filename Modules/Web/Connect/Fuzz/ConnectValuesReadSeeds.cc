// Writes the connect values fuzzer's seed corpus: "values" texts made by the engine's JSON writer
// and preference numbers as the session keeper stores them. Usage: ConnectValuesReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
// Writes three seed files for the connect values fuzzer: one JSON "values" text, made by passing
// LegacyValues through the engine's writer, and two decimal numbers. Each seed carries a mode that
// matches the fuzzer's choice of parser, and main returns 0 only if every write succeeded.
struct LegacyValues
{
    core::string userid;
    core::string sessionid;
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(userid, "userid");
        transfer.Transfer(sessionid, "sessionid");
    }
};

bool WriteSeed(const char* folder, const std::string& name, uint8_t mode, const core::string& text)
{
    // The fuzzer takes its first byte modulo 2: mode 0 leads to FindLegacyUserId and mode 1 to
    // ParsePrefsUInt64.
    return WriteSelectedFuzzSeed(folder, name, mode, 0, reinterpret_cast<const uint8_t*>(text.c_str()), text.size());
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    bool ok = true;
    LegacyValues values;
    values.userid = "0123456789abcdef0123456789abcdef";
    values.sessionid = "42";
    JSONWriteTransfer writer;
    writer.TransferRoot(values, "values");
    core::string text;
    writer.OutputToString(text, false);
    // The &= does not short-circuit, so a failed write does not keep the later seeds from being
    // written.
    ok &= WriteSeed(argv[1], "values", 0, text);
    ok &= WriteSeed(argv[1], "number", 1, FormatString("%llu", 6629287290696889770ull));
    // This is 2^64 - 1, the upper edge of what a 64-bit parser can hold.
    ok &= WriteSeed(argv[1], "largest", 1, FormatString("%llu", 18446744073709551615ull));
    return ok ? 0 : 1;
}
