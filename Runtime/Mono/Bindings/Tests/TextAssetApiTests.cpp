// OrvixEngine.TextAsset's text over an engine text asset: the bytes read as UTF-8 up to the first
// zero byte, and the null-reference error of a wrapper whose asset is gone.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TextAsset.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Scripts/TextAsset.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
class TextAssetApiTest : public ::testing::Test, protected CoreApiWorld
{
protected:
    void SetUp() override { StartWithEngineClasses("Assembly-TextAssetApiTests.dll"); }
    void TearDown() override { StopWithEngineClasses(); }

    // Produces an engine text asset and stores the bytes with an explicit length, so zero bytes
    // inside the text reach the asset.
    static ::TextAsset* NewAsset(const std::string& bytes)
    {
        auto* asset = static_cast<::TextAsset*>(Object::Produce(::TextAsset::GetClassTypeRecord(),
                                                                ::TextAsset::GetClassTypeRecord(), 0, kMemBaseObject,
                                                                kCreateObjectDefault));
        asset->SetScriptString(core::string(bytes.data(), bytes.size()));
        return asset;
    }
    static OrvixEngine::TextAsset* Wrap(::TextAsset* asset)
    {
        return static_cast<OrvixEngine::TextAsset*>(GetOrCreateScriptingWrapper(asset));
    }
};

TEST_F(TextAssetApiTest, TextIsTheUtf8BytesUpToTheFirstZero)
{
    // The length of 5 is needed where a zero byte is embedded: built from the bare literal, the
    // string would already end at "ab" and the asset would never hold the "cd" behind the zero.
    const struct
    {
        std::string bytes, text;
    } cases[] = {
        {std::string("ab\0cd", 5), "ab"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {std::string("\0tail", 5), ""},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        OrvixEngine::TextAsset* wrapper = Wrap(NewAsset(c.bytes));
        // Wrap casts without a check, so the class is asserted before get_text is called through
        // the cast pointer.
        ASSERT_EQ(wrapper->klass, OrvixEngine::TextAsset::ManagedClass());
        EXPECT_EQ(std::string(ScriptingStringToUTF8(wrapper->get_text()).c_str()), c.text);
    }
}

TEST_F(TextAssetApiTest, AWrapperWhoseAssetIsGoneRaisesNullReference)
{
    ::TextAsset* asset = NewAsset("text");
    OrvixEngine::TextAsset* wrapper = Wrap(asset);
    // The engine asset is destroyed while the managed wrapper stays behind. From here on asset
    // dangles and must not be used, but wrapper can still be called and has to raise instead of
    // reading the freed text.
    DestroyObjectImmediate(asset, true);
    EXPECT_EQ(CatchRaised([&] { wrapper->get_text(); }).className, "NullReferenceException");
}
} // namespace
