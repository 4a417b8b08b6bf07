// Writes the property-list fuzzer's seed corpus. The engine only reads these files (the build
// writes them), so the seeds are the shapes a bundle carries: an "Info.plist" like the demo's, one
// with every value kind nested, and provisioning profiles of each install mode inside a binary
// envelope. Usage: PropertyListSeeds <folder>.
#include <string>

#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"

namespace
{
const char kHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                       "<plist version=\"1.0\">\n";

std::string Plist(const std::string& body)
{
    return std::string(kHeader) + body + "</plist>\n";
}

// A signed envelope: binary bytes (with NULs and a stray '<') around the profile's text.
std::string Envelope(const std::string& body)
{
    const std::string before("0\x82\x0b\x1a\x06\t*\x86H\x86\xf7\r\x01\x07\x02\xa0\0<\x01", 20);
    const std::string after("\xa0\x82\x07\x00\x30\x82\0\0", 8);
    return before + Plist(body) + after;
}

std::string Profile(const std::string& devices, const std::string& entitlements)
{
    return "<dict>\n\t<key>Name</key>\n\t<string>Seed profile</string>\n" + devices +
           "\t<key>Entitlements</key>\n\t<dict>\n" + entitlements +
           "\t\t<key>application-identifier</key>\n\t\t<string>TEAM.com.orvix.demo</string>\n\t</dict>\n"
           "\t<key>ExpirationDate</key>\n\t<date>2027-01-01T00:00:00Z</date>\n</dict>\n";
}

int WriteSeeds(const std::string& folder)
{
    const std::string devices = "\t<key>ProvisionedDevices</key>\n\t<array>\n\t\t<string>00008030-001A</string>\n"
                                "\t\t<string>00008101-002B</string>\n\t</array>\n";
    return WriteSeedFiles(
        folder,
        {
            {"info", Plist("<dict>\n\t<key>CFBundleIdentifier</key>\n\t<string>com.orvix.demo</string>\n"
                           "\t<key>CFBundleDisplayName</key>\n\t<string>Orvix Demo</string>\n"
                           "\t<key>CFBundleShortVersionString</key>\n\t<string>1.0</string>\n"
                           "\t<key>CFBundleVersion</key>\n\t<string>1</string>\n</dict>\n")},
            {"kinds", Plist("<dict><key>a</key><array><integer>-42</integer><real>2.5e3</real><true/><false/>"
                            "<date>2026-12-18T02:40:00Z</date><data>AAEC/w==</data><string>&lt;&amp;&gt;</string>"
                            "<array><dict><key>deep</key><array><string/></array></dict></array></array>"
                            "<key>empty</key><dict/><key>CFBundleVersion</key><string>7</string></dict>")},
            {"no-declaration", "<plist><array><integer>9223372036854775807</integer></array></plist>"},
            {"profile-developer", Envelope(Profile(devices, "\t\t<key>get-task-allow</key>\n\t\t<true/>\n"))},
            {"profile-adhoc", Envelope(Profile(devices, "\t\t<key>get-task-allow</key>\n\t\t<false/>\n"))},
            {"profile-enterprise", Envelope(Profile("\t<key>ProvisionsAllDevices</key>\n\t<true/>\n", ""))},
            {"profile-store", Envelope(Profile("", ""))},
        });
}
} // namespace

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &WriteSeeds);
}
