// The text module in the player: what its registration installs, the interface it publishes while
// it exists, the cache flushes and sweep it hooks in, the device's texture reload, and the font's
// managed rebuild notice and material texture it answers.
#include <gtest/gtest.h>

#include <string>

#include "Modules/TextRendering/Tests/TextTestSupport.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Modules/TextRendering/TextRenderingModule.h"
#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingGCHandleBackend.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Player/Startup/PlayerStartupServices.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromThunks.h"

namespace
{
const EngineModule kTextModule[] = {{"TextRendering", &RegisterTextRenderingModule}};

class TextRenderingModuleTest : public TextTest
{
protected:
    CachedTextMesh* Generate(const std::u16string& text)
    {
        TextRendering::ITextRendering* module = GetITextRendering();
        return module->GetTextMeshGenerator(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()),
                                            NewStaticFont(), 0, 0, true, false, PackedColorRGBA(255, 255, 255, 255), 0,
                                            0.0f, 4.0f, 1.0f, 1.0f, 0);
    }
};

TEST_F(TextRenderingModuleTest, InstallsItsHooksAndGivesThemBack)
{
    ModuleHost host;
    ASSERT_TRUE(host.Install(EngineModuleList{kTextModule, 1}));
    EXPECT_NE(GetPlayerLoopCallbacks().releaseUnusedTextMeshes, nullptr);
    EXPECT_EQ(GetPlayerStartupServices().releaseFonts, &FlushTextMeshCache);
    EXPECT_EQ(host.StartupSteps().size(), 1u);
    EXPECT_EQ(host.ShutdownSteps().size(), 1u);
    host.Remove();
    EXPECT_EQ(GetPlayerLoopCallbacks().releaseUnusedTextMeshes, nullptr);
    EXPECT_EQ(GetPlayerStartupServices().releaseFonts, nullptr);
}

TEST_F(TextRenderingModuleTest, PublishesItsInterfaceWhileItExists)
{
    EXPECT_EQ(GetITextRendering(), nullptr);
    TextRendering::CreateTextRenderingModule();
    ASSERT_NE(GetITextRendering(), nullptr);
    CachedTextMesh* entry = Generate(u"ab");
    ASSERT_NE(entry, nullptr);
    const Rectf rect(0.0f, 0.0f, 50.0f, 50.0f);
    EXPECT_EQ(GetITextRendering()->GetCursorPosition(*entry, rect, 1).x, 6.0f);
    EXPECT_EQ(GetITextRendering()->GetCursorIndex(*entry, rect, Vector2f(5.0f, 5.0f)), 1);
    TextRendering::DestroyTextRenderingModule();
    EXPECT_EQ(GetITextRendering(), nullptr);
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);
}

TEST_F(TextRenderingModuleTest, ASceneLoadAndTheFrameHookEmptyTheCache)
{
    TextRendering::CreateTextRenderingModule();
    Generate(u"ab");
    GetGlobalCallbackRegistry().levelLoaded.Invoke();
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);

    ModuleHost host;
    ASSERT_TRUE(host.Install(EngineModuleList{kTextModule, 1}));
    m_Clock.frame = 1;
    Generate(u"ab");
    m_Clock.frame = 7;
    GetPlayerLoopCallbacks().releaseUnusedTextMeshes(0, 0);
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);
    host.Remove();

    Generate(u"ab");
    GetITextRendering()->FlushCache();
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);
    TextRendering::DestroyTextRenderingModule();
    // Once the module is gone, a scene load no longer reaches the cache.
    EXPECT_FALSE(GetGlobalCallbackRegistry().levelLoaded.IsRegistered(&FlushTextMeshCache, nullptr));
}

// A device that lost its textures: the texture step of the reload resets every dynamic font's glyphs
// and empties the cache while the module exists; the module takes both off the list when it goes.
TEST_F(TextRenderingModuleTest, ADeviceTextureReloadResetsTheDynamicFontsAndFlushesTheCache)
{
    CallbackArray<void()>& reloaded = GetGfxTexturesReloadedCallbacks();
    TextRendering::CreateTextRenderingModule();
    EXPECT_TRUE(reloaded.IsRegistered(&TextRendering::ResetAllDynamicFontTextures));
    EXPECT_TRUE(reloaded.IsRegistered(&FlushTextMeshCache));
    TextRendering::Font* dynamic = NewDynamicFont(16);
    TextRendering::Font* fixed = NewStaticFont();
    ASSERT_FALSE(dynamic->GetImpl().m_CharacterRects.empty());
    Generate(u"ab");
    ASSERT_EQ(GetTextMeshCacheSize(), 1u);

    ReloadGfxResources(kGfxReloadTextures);
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);
    EXPECT_TRUE(dynamic->GetImpl().m_CharacterRects.empty());
    EXPECT_EQ(fixed->GetImpl().m_CharacterRects.size(), 4u);

    TextRendering::DestroyTextRenderingModule();
    EXPECT_EQ(reloaded.GetNumRegistered(), 0u);
}

// The managed font class of the module's assembly, whose static rebuild notice records its argument.
struct ManagedFont
{
    KestromClass* klass = nullptr;
    static inline std::vector<ScriptingObjectPtr> s_Notices;
    static inline bool s_Throws = false;

    static void InvokeTextureRebuilt(KestromObject* font)
    {
        s_Notices.push_back(font);
        if (s_Throws)
            KestromThrowCorlib("InvalidOperationException", "rebuild notice failed");
    }
    static const ManagedFont& Get()
    {
        static const ManagedFont font = []
        {
            const KestromCorlibClasses& corlib = KestromCorlib();
            KestromImage* image = KestromDefineImage("OrvixEngine.TextRenderingModule.dll");
            ManagedFont made;
            made.klass = KestromDefineClass(image, "OrvixEngine", "Font", nullptr);
            KestromAddField(made.klass, "m_CachedPtr", &corlib.intPtrClass->type, 0x3);
            KestromAddMethod(made.klass, "InvokeTextureRebuilt_Internal", &corlib.voidClass->type, {&made.klass->type},
                             kKestromMethodStatic, KestromStaticThunk<&InvokeTextureRebuilt>);
            return made;
        }();
        return font;
    }
};

ScriptingClassPtr FindModuleClass(const char* assembly, const char* nameSpace, const char* name)
{
    const KestromClass* font = ManagedFont::Get().klass;
    return std::string(assembly) == "OrvixEngine.TextRenderingModule.dll" && std::string(nameSpace) == "OrvixEngine" &&
                   std::string(name) == "Font"
               ? const_cast<KestromClass*>(font)
               : nullptr;
}

ScriptingClassPtr ClassForNativeType(const ObjectTypeInfo* type)
{
    return type == TextRendering::Font::GetClassTypeRecord() ? ManagedFont::Get().klass : nullptr;
}

class TextureRebuiltNoticeTest : public TextRenderingModuleTest
{
protected:
    void SetUp() override
    {
        TextRenderingModuleTest::SetUp();
        ManagedFont::s_Notices.clear();
        ManagedFont::s_Throws = false;
        InstallScriptingGCHandleBackend();
        FreeTextRenderingScriptingClasses();
    }
    void TearDown() override
    {
        TextRendering::DestroyTextRenderingModule();
        FreeTextRenderingScriptingClasses();
        // The exception log built the core list from this test's seam, which knows none of it.
        FreeCoreScriptingClasses();
        TextRenderingModuleTest::TearDown();
        SetScriptingManagerSeam(nullptr);
        RemoveScriptingGCHandleBackend();
    }
    static void InstallManagedFontClass()
    {
        ScriptingManagerSeam seam;
        seam.findClass = &FindModuleClass;
        seam.getClassForNativeType = &ClassForNativeType;
        SetScriptingManagerSeam(&seam);
    }
};

// Exceptions logged while alive, by the object they were logged for.
class ExceptionLogRecorder
{
public:
    ExceptionLogRecorder() { GetLogHandlerCallbacks().Register(&Record); }
    ~ExceptionLogRecorder() { GetLogHandlerCallbacks().Unregister(&Record); }
    static inline std::vector<int32_t> s_InstanceIDs;

private:
    static void Record(const LogRecord& record, LogType, bool)
    {
        if (record.mode == kScriptingExceptionLogMode)
            s_InstanceIDs.push_back(record.instanceID);
    }
};

// A dynamic font woken from a load tells the managed Font class once, passing its own wrapper.
TEST_F(TextureRebuiltNoticeTest, TheManagedFontHearsOfARebuildWithItsWrapper)
{
    InstallManagedFontClass();
    TextRendering::CreateTextRenderingModule();
    TextRendering::Font* font = NewDynamicFont(16);
    font->GetImpl().m_FontNames.push_back(core::string("Dynamic"));
    LogCapture log;
    font->AwakeAfterLoad(0);
    ASSERT_EQ(ManagedFont::s_Notices.size(), 1u);
    EXPECT_EQ(ManagedFont::s_Notices[0], GetOrCreateScriptingWrapper(font));
    EXPECT_EQ(GetCachedPtrFromScriptingObject(ManagedFont::s_Notices[0]), font);
    EXPECT_TRUE(log.Messages().empty()) << ::testing::PrintToString(log.Messages());

    // A throwing notice is logged for the font and goes no further.
    ManagedFont::s_Throws = true;
    ExceptionLogRecorder::s_InstanceIDs.clear();
    {
        ExceptionLogRecorder exceptions;
        font->AwakeAfterLoad(0);
    }
    EXPECT_EQ(ManagedFont::s_Notices.size(), 2u);
    EXPECT_EQ(ExceptionLogRecorder::s_InstanceIDs, std::vector<int32_t>{font->GetInstanceID()});

    // Once the module is gone, nobody is told.
    TextRendering::DestroyTextRenderingModule();
    font->AwakeAfterLoad(0);
    EXPECT_EQ(ManagedFont::s_Notices.size(), 2u);
}

// Without a managed runtime there is no wrapper: the notice is skipped quietly, with no lookup of
// the managed method (whose absence would be an error).
TEST_F(TextureRebuiltNoticeTest, WithoutAWrapperNothingIsCalledOrLogged)
{
    TextRendering::CreateTextRenderingModule();
    TextRendering::Font* font = NewDynamicFont(16);
    font->GetImpl().m_FontNames.push_back(core::string("Dynamic"));
    LogCapture log;
    font->AwakeAfterLoad(0);
    EXPECT_TRUE(ManagedFont::s_Notices.empty());
    EXPECT_TRUE(log.Messages().empty()) << ::testing::PrintToString(log.Messages());
}
} // namespace

// A font without a texture of its own draws with its default material's "_MainTex", which the
// module answers while it exists; a material without one, or an object that is no material, gives 0.
TEST(FontMaterialTextureTest, TheDefaultMaterialsMainTextureStandsInForAMissingTexture)
{
    MaterialTestScope scope(&TextRendering::RegisterFontClass);
    Shader* shader =
        scope.MakeShader("Test/Font", {{"_MainTex", kMaterialTestTexture, {0, 0, 0, 0}}}, {MaterialTestScope::Pass()});
    Shader* bare = scope.MakeShader("Test/Bare", {}, {MaterialTestScope::Pass()});
    Texture2D* texture = scope.MakeTexture();
    Material* material = scope.Create(shader);
    material->SetTexture(PropertyName("_MainTex"), texture);
    Material* withoutTexture = scope.Create(bare);
    TextRendering::Font* font = static_cast<TextRendering::Font*>(
        Object::Produce(TextRendering::Font::GetClassTypeRecord(), TextRendering::Font::GetClassTypeRecord(), 0,
                        kMemFont, kCreateObjectDefault));
    font->SetMaterialInstanceID(material->GetInstanceID());
    EXPECT_EQ(font->GetTextureInstanceID(), 0);

    TextRendering::CreateTextRenderingModule();
    EXPECT_EQ(font->GetTextureInstanceID(), texture->GetInstanceID());
    font->SetMaterialInstanceID(withoutTexture->GetInstanceID());
    EXPECT_EQ(font->GetTextureInstanceID(), 0);
    font->SetMaterialInstanceID(texture->GetInstanceID());
    EXPECT_EQ(font->GetTextureInstanceID(), 0);
    // A texture of the font's own comes first.
    Texture2D* own = scope.MakeTexture();
    font->SetMaterialInstanceID(material->GetInstanceID());
    font->SetTexture(PPtr<Texture>(own));
    EXPECT_EQ(font->GetTextureInstanceID(), own->GetInstanceID());
    TextRendering::DestroyTextRenderingModule();
    DestroyObjectImmediate(font, true);
}
