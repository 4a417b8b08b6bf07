// The shader object's stored record: what a loaded shader writes, the program data entry a read
// keeps for the running device, references to other shaders, and the record's type tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/Serialized/TestSupport/ShaderSamples.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

namespace
{
// Stands in for a real device: it inherits everything from the null device and changes the
// renderer kind, which is what the choice of a program data entry depends on.
class RendererKindDevice : public GfxDeviceNull
{
public:
    explicit RendererKindDevice(int kind) { m_Renderer = kind; }
};

class ShaderRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first because the class registrations and every object made later need the
        // registry. The classes follow with the base classes before Shader, and type indices are
        // assigned once all three are known.
        m_Scope = new ObjectRegistryTestScope();
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterShaderClass();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    }
    void TearDown() override
    {
        // The backend must let go of the device before it is deleted, or it would keep a pointer
        // to freed memory.
        SetBackendGfxDevice(nullptr);
        delete m_Device;
        // Shaders go before the registry scope they were created in. m_Registries is a member, so
        // it outlives this whole method.
        for (Shader* shader : m_Shaders)
            DestroyObjectImmediate(shader, true);
        delete m_Scope;
    }
    // The fixture owns the shader and destroys it in TearDown; a test must not destroy it itself,
    // or it would be destroyed twice.
    Shader* NewShader(const char* name)
    {
        Shader* shader = static_cast<Shader*>(Object::Produce(
            Shader::GetClassTypeRecord(), Shader::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        shader->SetName(name);
        m_Shaders.push_back(shader);
        return shader;
    }
    // Replaces the current device in the same order as TearDown: detach, delete, then install. For
    // kGfxRendererNone the backend is left with no device at all, which is a case of its own and
    // not a device of kind "none".
    void UseDevice(int rendererKind)
    {
        SetBackendGfxDevice(nullptr);
        delete m_Device;
        m_Device = rendererKind == kGfxRendererNone ? nullptr : new RendererKindDevice(rendererKind);
        SetBackendGfxDevice(m_Device);
    }

    ShaderRegistriesTestScope m_Registries;
    ObjectRegistryTestScope* m_Scope = nullptr;
    RendererKindDevice* m_Device = nullptr;
    std::vector<Shader*> m_Shaders;
};
} // namespace

// A loaded shader keeps one platform's programs, so what it writes has an empty blob; whatever
// its flag held, it writes itself as compiled.
TEST_F(ShaderRecordTest, WrittenShaderHasAnEmptyBlobAndIsBaked)
{
    Shader* shader = NewShader("Unlit/Color");
    shader->GetParsedForm().m_Name = "Unlit/Color";
    // Written without an authored blob, which is why the arrays at the end of the record are
    // empty.
    ByteArray bytes = WriteObjectBytes(*shader);
    // The name "Unlit/Color" (4 + 11 + 1 padding) and the parsed form come first; the record ends
    // with five empty arrays, an empty dependency list and the baked byte with its padding.
    const std::vector<uint8_t> tail = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    const std::vector<uint8_t> all = ToVector(bytes);
    // Keeps the iterator arithmetic below inside the buffer. The tail is 28 bytes: six 4-byte
    // counts, the baked byte and 3 bytes of padding.
    ASSERT_GT(all.size(), tail.size());
    EXPECT_EQ(std::vector<uint8_t>(all.end() - tail.size(), all.end()), tail);
    // The stored byte is 1, yet the object itself still says false: writing must not change the
    // shader being written.
    EXPECT_FALSE(shader->IsBaked());

    // Starts with an empty name, so the name found afterwards can only come from the bytes.
    Shader* read = NewShader("");
    ReadObjectBytes(*read, bytes);
    EXPECT_STREQ(read->GetName(), "Unlit/Color");
    EXPECT_EQ(read->GetParsedForm().m_Name, "Unlit/Color");
    EXPECT_TRUE(read->IsBaked());
    EXPECT_TRUE(read->GetProgramData().empty());
}

TEST_F(ShaderRecordTest, ReadKeepsTheEntryOfTheRunningDevice)
{
    struct Case
    {
        const char* what;
        int rendererKind;
        std::vector<uint32_t> platforms;
        const char* expectedData; // the entry's text; null: nothing loaded
        const char* expectedMessage;
    };
    // Platforms 9 and 14 with a Metal device give position 1 and therefore "entry 1". The last row
    // passes the same two texts but no platforms, so nothing can be chosen and the program data
    // stays empty without a message.
    const Case cases[] = {
        {"Metal takes its own entry", kGfxRendererMetal, {9, 14}, "entry 1", nullptr},
        {"Metal without its entry takes the first",
         kGfxRendererMetal,
         {5, 9},
         "entry 0",
         "Desired shader compiler platform 14 is not available in shader blob"},
        {"no device takes the first silently", kGfxRendererNone, {9, 14}, "entry 0", nullptr},
        {"OpenGL ES 2", kGfxRendererOpenGLES20, {9, 5}, "entry 1", nullptr},
        {"no platforms stored", kGfxRendererMetal, {}, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The device has to be in place before the read, because the entry is chosen while reading
        // and the others are not kept.
        UseDevice(c.rendererKind);
        Shader* authored = NewShader("authored");
        // The authored blob makes this shader write its entries; without one it would store empty
        // arrays, as in the test above.
        authored->SetAuthoredBlob(MakeSampleBlob(c.platforms, {SampleBytes("entry 0"), SampleBytes("entry 1")}));
        ByteArray bytes = WriteObjectBytes(*authored);
        for (int safe = 0; safe < 2; ++safe)
        {
            SCOPED_TRACE(safe ? "safe read" : "binary read");
            Shader* read = NewShader("");
            // Starts after the shader was written and covers one read, so the message is checked
            // for each reader separately.
            LogCapture log;
            if (safe)
            {
                // The tree is built from the authored shader, since it must describe the bytes as
                // they were stored.
                TypeTree tree;
                BuildObjectTypeTree(*authored, tree);
                SafeReadObjectBytes(*read, tree, bytes);
            }
            else
                ReadObjectBytes(*read, bytes);
            const std::vector<uint8_t> data(read->GetProgramData().begin(), read->GetProgramData().end());
            EXPECT_EQ(data, c.expectedData ? SampleBytes(c.expectedData) : std::vector<uint8_t>());
            if (c.expectedMessage == nullptr)
                EXPECT_TRUE(log.Messages().empty());
            else
                EXPECT_EQ(log.Messages(), std::vector<std::string>{c.expectedMessage});
            // The read leaves decoded data for one platform and no blob that could be written out
            // again.
            EXPECT_FALSE(read->HasAuthoredBlob());
            // Written again, the loaded shader carries no blob.
            const std::vector<uint8_t> again = ToVector(WriteObjectBytes(*read));
            // Leaves out the last 4 bytes, the baked byte and its padding. The 24 before them are
            // the counts of the five blob arrays and of the dependencies, all zero.
            EXPECT_EQ(std::vector<uint8_t>(again.end() - 28, again.end() - 4), std::vector<uint8_t>(24, 0));
        }
    }
}

TEST_F(ShaderRecordTest, DependenciesAreTheOnlyReferences)
{
    Shader* shader = NewShader("with dependencies");
    Shader* first = NewShader("first");
    Shader* second = NewShader("second");
    shader->GetDependencies().push_back(PPtr<Shader>(first));
    shader->GetDependencies().push_back(PPtr<Shader>(second));
    // The parsed form names its dependencies as text. Such an entry must not reach the functor,
    // which is why two IDs are expected below and not three.
    shader->GetParsedForm().m_Dependencies.push_back({"UsePass", "first"});
    // Records each ID it is handed and gives back that ID plus 2, so a visit and a replacement can
    // be checked apart.
    RecordingIDFunctor functor(2);
    InstanceIDRemapTransfer remap(&functor, true);
    shader->TransferInstanceIDRemap(remap);
    ASSERT_EQ(functor.seen.size(), 2u);
    EXPECT_EQ(functor.seen[0], std::make_pair(first->GetInstanceID(), TransferMetaFlags(0)));
    EXPECT_EQ(functor.seen[1], std::make_pair(second->GetInstanceID(), TransferMetaFlags(0)));
    // The remap writes into the list itself: an ID of 10 would now read 12. The recorded IDs above
    // are the ones from before the change.
    EXPECT_EQ(shader->GetDependencies()[1].GetInstanceID(), second->GetInstanceID() + 2);
}

TEST_F(ShaderRecordTest, TypeTreeListsTheRecordInStreamOrder)
{
    Shader* shader = NewShader("tree");
    TypeTree tree;
    BuildObjectTypeTree(*shader, tree);
    EXPECT_STREQ(tree.Root().Type(), "Shader");
    std::vector<std::string> fields;
    // Joins name and type, so that one comparison covers names, types and order together.
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        fields.push_back(std::string(child.Name()) + ":" + child.Type());
    // This order is the stream order. The five arrays from platforms to compressedBlob, then
    // m_Dependencies and the flag, are the tail that the writing test checks byte by byte.
    EXPECT_EQ(fields,
              (std::vector<std::string>{"m_Name:string", "m_ParsedForm:SerializedShader", "platforms:vector",
                                        "offsets:vector", "compressedLengths:vector", "decompressedLengths:vector",
                                        "compressedBlob:vector", "m_Dependencies:vector", "m_ShaderIsBaked:bool"}));
    // The shader has neither dependencies nor a blob, yet the element types are present: the tree
    // describes the layout, not the contents.
    EXPECT_STREQ(tree.Root().FindChild("m_Dependencies").FindChild("Array").FindChild("data").Type(), "PPtr<Shader>");
    EXPECT_STREQ(tree.Root().FindChild("compressedBlob").FindChild("Array").FindChild("data").Type(), "UInt8");
    // The flag accounts for the three zero bytes after the baked byte.
    EXPECT_NE(tree.Root().FindChild("m_ShaderIsBaked")->m_MetaFlag & kAlignBytesFlag, 0u);
}
