// Which device operations each backend leaves to GfxDevice's default, made from
// the operation list, against the decisions written down beside this file: an
// operation added without a decision for every backend fails here by name.
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

namespace
{
// The class that declares the operation of signature Sig that Device has: GfxDevice
// itself when no class below it declares its own.
template <typename Sig, typename Class> Class DeclaringClass(Sig Class::*);

template <typename Device, typename Sig, typename Member> constexpr bool LeavesToGfxDevice(Member)
{
    return std::is_same_v<decltype(DeclaringClass<Sig>(Member())), GfxDevice>;
}

typedef std::set<std::string> Entries;

// "Backend Operation", one per operation a backend leaves to GfxDevice. The null device's
// generated overrides of GFX_BASE and GFX_DEF only trace and then run GfxDevice's.
Entries ComputedEntries()
{
    Entries entries;
    auto note = [&](const char* backend, const char* name, bool leaves)
    {
        if (leaves)
            entries.insert(std::string(backend) + " " + name);
    };
#define GFX_CHECK(result, name, params, nullLeaves)                                                                    \
    note("Null", #name, nullLeaves);                                                                                   \
    note("GLES", #name, LeavesToGfxDevice<GfxDeviceGLES, result params>(&GfxDeviceGLES::name));                        \
    note("Metal", #name, LeavesToGfxDevice<GfxDeviceMetal, result params>(&GfxDeviceMetal::name));                     \
    note("Client", #name, LeavesToGfxDevice<GfxDeviceClient, result params>(&GfxDeviceClient::name));
#define GFX_PURE(kind, result, name, params, args) GFX_CHECK(result, name, params, false)
#define GFX_BASE(kind, result, name, params, args) GFX_CHECK(result, name, params, true)
#define GFX_DEF(kind, result, name, params, args, ...) GFX_CHECK(result, name, params, true)
#define GFX_DEFN(kind, result, name, params, args, ...) GFX_CHECK(result, name, params, false)
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef GFX_PURE
#undef GFX_BASE
#undef GFX_DEF
#undef GFX_DEFN
#undef GFX_CHECK
    return entries;
}

Entries ListedEntries(bool& found)
{
    Entries entries;
    std::ifstream file(ENGINE_GFX_DEFAULT_OPERATIONS);
    found = file.is_open();
    for (std::string line; std::getline(file, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string backend, name;
        words >> backend >> name;
        entries.insert(backend + " " + name);
    }
    return entries;
}
} // namespace

TEST(GfxDeviceDefaultOperationsTest, EveryBackendsDefaultsAreTheListedOnes)
{
    bool found = false;
    const Entries listed = ListedEntries(found);
    ASSERT_TRUE(found) << "cannot read " << ENGINE_GFX_DEFAULT_OPERATIONS;
    const Entries computed = ComputedEntries();
    for (const std::string& entry : computed)
        EXPECT_TRUE(listed.count(entry)) << "operation " << entry.substr(entry.find(' ') + 1) << ": backend "
                                         << entry.substr(0, entry.find(' '))
                                         << " leaves it to GfxDevice's default, which GfxDeviceDefaultOperations.txt "
                                            "does not list: implement it there, or add the line \""
                                         << entry << "\"";
    for (const std::string& entry : listed)
        EXPECT_TRUE(computed.count(entry))
            << "operation " << entry.substr(entry.find(' ') + 1) << ": backend " << entry.substr(0, entry.find(' '))
            << " provides it now (or it is gone): remove the line \"" << entry
            << "\" from GfxDeviceDefaultOperations.txt";
}

// The detection itself, on a device of our own: an operation declared in a class
// between GfxDevice and the device counts as the device's own.
namespace
{
class OneOverride : public GfxDeviceNull
{
public:
    void BlendBarrier() override {}
};
} // namespace

TEST(GfxDeviceDefaultOperationsTest, AnOverrideInAnyClassBelowGfxDeviceCounts)
{
    EXPECT_FALSE((LeavesToGfxDevice<OneOverride, void()>(&OneOverride::BlendBarrier)));
    EXPECT_FALSE(
        (LeavesToGfxDevice<OneOverride, void(uint32_t, const ColorRGBA&, float, uint32_t)>(&OneOverride::Clear)));
    EXPECT_TRUE((LeavesToGfxDevice<GfxThreadableDevice, void()>(&GfxThreadableDevice::BlendBarrier)));
}
