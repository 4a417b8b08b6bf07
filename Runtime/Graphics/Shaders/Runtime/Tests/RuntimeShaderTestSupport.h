/*
 * Builds passes, sub-shaders and shaders, both live ones and their stored forms, and captures log
 * and console output while a test runs. The fixture prepares the tag table and then the recorder
 * before a test body, and takes them down in reverse afterwards. Its run-time builders nest, a
 * shader calling for sub-shaders and a sub-shader for passes. Tag texts become IDs in SetTags, so
 * the builders need the table that SetUp prepares and belong inside test bodies. The caller owns
 * the live object it gets back and has to release or destroy it.
 */
#pragma once
// Helpers for run-time shader tests: passes and sub-shaders made from tag texts, and a recorder of
// the console lines and logged errors the shader code reports.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"

// Only one recorder may live at a time: the destructor clears s_Current outright instead of
// putting an earlier recorder back.
class ShaderMessageRecorder
{
public:
    ShaderMessageRecorder() : m_PreviousHook(GetConsoleHook())
    {
        // The console hook receives no user pointer, so Capture finds its recorder through this
        // static, which is set before the hook goes in. The log callback is handed the recorder as
        // its first argument instead.
        s_Current = this;
        GetLogHandlerCallbacks().Register(nullptr, &ShaderMessageRecorder::Record, this);
        SetConsoleHook(&ShaderMessageRecorder::Capture);
    }
    ~ShaderMessageRecorder()
    {
        SetConsoleHook(m_PreviousHook);
        GetLogHandlerCallbacks().Unregister(&ShaderMessageRecorder::Record, this);
        s_Current = nullptr;
    }
    // The destructor of a copy would put the hook back and clear s_Current while the first object
    // is still recording.
    ShaderMessageRecorder(const ShaderMessageRecorder&) = delete;
    ShaderMessageRecorder& operator=(const ShaderMessageRecorder&) = delete;

    // Plain console outputs, one entry per print.
    const std::vector<std::string>& Console() const { return m_Console; }
    // Logged errors with the instance ID they name.
    const std::vector<std::pair<std::string, int>>& Errors() const { return m_Errors; }
    void Clear()
    {
        m_Console.clear();
        m_Errors.clear();
    }

private:
    static void Record(void* self, const LogRecord& record, LogType type, bool)
    {
        // Warnings and other log types are dropped, so a test that counts entries counts errors
        // alone.
        if (type == kLogTypeError)
            static_cast<ShaderMessageRecorder*>(self)->m_Errors.emplace_back(record.message, record.instanceID);
    }
    static bool Capture(int level, const char* format, va_list args)
    {
        if (level == 5 && s_Current != nullptr)
        {
            char text[2048];
            // Output longer than 2047 characters is cut to fit, with the terminating zero.
            vsnprintf(text, sizeof(text), format, args);
            s_Current->m_Console.push_back(text);
        }
        return false;
    }

    static inline ShaderMessageRecorder* s_Current = nullptr;
    ConsoleHookFunc m_PreviousHook;
    std::vector<std::string> m_Console;
    std::vector<std::pair<std::string, int>> m_Errors;
};

class RuntimeShaderTestBase : public ::testing::Test
{
public:
    // Pairs of tag name and value, kept as plain pointers, so the texts must outlive the list;
    // string literals do. It is public because test files alias it at namespace scope.
    typedef std::vector<std::pair<const char*, const char*>> TagTexts;

protected:
    void SetUp() override
    {
        CleanupShaderTags();
        InitShaderTags();
        m_Log = new ShaderMessageRecorder();
    }
    void TearDown() override
    {
        delete m_Log;
        CleanupShaderTags();
    }
    ShaderMessageRecorder& Log() { return *m_Log; }

    static void SetTags(ShaderTagMap& target, const TagTexts& tags)
    {
        for (const auto& tag : tags)
            target[GetShaderTagID(tag.first)] = GetShaderTagID(tag.second);
    }
    // A normal pass with vertex and fragment programs, or a grab pass.
    static RuntimePass* MakePass(const TagTexts& tags, int kind = RuntimePass::kKindNormal)
    {
        RuntimePass* pass = RuntimePass::Create(kind);
        SetTags(pass->GetTags(), tags);
        if (kind == RuntimePass::kKindNormal)
            pass->SetStageMask((1u << RuntimePass::kStageVertex) | (1u << RuntimePass::kStageFragment));
        return pass;
    }
    // Passes classified as the sweep would; the pass at grabIndex is a grab pass.
    static RuntimeSubShader* MakeSubShader(const std::vector<TagTexts>& passes, const TagTexts& tags = {},
                                           int grabIndex = -1)
    {
        // Passes are tagged and classified before they are added, but Analyse is left to the test.
        // The default grabIndex of -1 equals no index, so it makes normal passes only.
        RuntimeSubShader* subShader = RuntimeSubShader::Create();
        for (size_t i = 0; i < passes.size(); ++i)
        {
            RuntimePass* pass =
                MakePass(passes[i], int(i) == grabIndex ? RuntimePass::kKindGrab : RuntimePass::kKindNormal);
            pass->Classify();
            subShader->AddPass(pass);
        }
        SetTags(subShader->GetTags(), tags);
        return subShader;
    }
    static constexpr uint32_t kVertexAndFragment =
        (1u << SerializedPass::kProgramVertex) | (1u << SerializedPass::kProgramFragment);
    // Stored forms.
    static SerializedPass NormalPass(const char* name, const TagTexts& tags = {},
                                     uint32_t programs = kVertexAndFragment)
    {
        SerializedPass pass;
        pass.m_Type = SerializedPass::kPassNormal;
        pass.m_State.m_Name = name;
        SetTags(pass.m_State.m_Tags.tags, tags);
        pass.m_ProgramMask = programs;
        // One variant per stage of the mask, with its own code: the build makes a stage's program
        // only from what is stored for it.
        for (int stage = SerializedPass::kProgramVertex; stage < SerializedPass::kProgramSlotCount; ++stage)
        {
            // The default mask thus gives one variant each to the vertex and fragment slots and
            // leaves the other slots empty.
            if ((programs & (1u << stage)) == 0)
                continue;
            SerializedSubProgram variant;
            const uint8_t code[] = {'s', 'u', 'p', 'p', 'o', 'r', 't', 'e', 'd'};
            variant.m_ProgramCode.assign(code, code + sizeof(code));
            pass.m_Programs[stage].m_SubPrograms.push_back(variant);
        }
        return pass;
    }
    static SerializedPass UsePass(const char* useName)
    {
        SerializedPass pass;
        pass.m_Type = SerializedPass::kPassUse;
        pass.m_UseName = useName;
        return pass;
    }
    static SerializedSubShader StoredSubShader(std::vector<SerializedPass> passes)
    {
        SerializedSubShader subShader;
        for (SerializedPass& pass : passes)
            subShader.m_Passes.push_back(pass);
        return subShader;
    }
    static SerializedShader StoredShader(const char* name, std::vector<SerializedSubShader> subShaders)
    {
        SerializedShader shader;
        shader.m_Name = name;
        for (SerializedSubShader& subShader : subShaders)
            shader.m_SubShaders.push_back(subShader);
        return shader;
    }

    // subShaderTags is matched by index and may be shorter than subShaders; sub-shaders past its
    // end get no tags. PostLoad is not run here, so no sub-shader has been chosen yet.
    static RuntimeShader* MakeShader(const std::vector<std::vector<TagTexts>>& subShaders,
                                     const std::vector<TagTexts>& subShaderTags = {})
    {
        RuntimeShader* shader = RuntimeShader::Create();
        for (size_t i = 0; i < subShaders.size(); ++i)
            shader->AddSubShader(
                MakeSubShader(subShaders[i], i < subShaderTags.size() ? subShaderTags[i] : TagTexts()));
        return shader;
    }

private:
    ShaderMessageRecorder* m_Log = nullptr;
};
