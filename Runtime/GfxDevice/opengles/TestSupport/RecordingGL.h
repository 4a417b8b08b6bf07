#pragma once
// A scripted GL driver for call-log tests: every entry point appends
// "glName(arg, ...)" to a log; strings, integers, errors, missing entry points and
// generated names are set up by the test. Unsigned values of 256 and above print
// in hexadecimal ("glDisable(0xB71)"), pointers as "ptr" (null as 0).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"

class RecordingGL
{
public:
    struct Call
    {
        const char* name;
        std::vector<uint64_t> args; // pointers as addresses, floats as their double bits
    };

    static RecordingGL& Get()
    {
        static RecordingGL s_GL;
        return s_GL;
    }

    void Reset() { *this = RecordingGL(); }

    std::vector<std::string> log;
    std::set<std::string> missing;              // entry points the driver lacks
    std::set<std::string> present;              // extra names the lookup finds (extension spellings)
    std::map<GLenum, std::string> strings;      // glGetString
    std::vector<std::string> indexedExtensions; // glGetStringi; GL_NUM_EXTENSIONS follows its size
    std::map<GLenum, GLint> integers;           // glGetIntegerv, glGet*iv by parameter name
    std::deque<GLenum> errors;                  // glGetError pops these
    GLuint nextName = 1;
    // Runs before the default handling; returns true when it handled the call.
    std::function<bool(const Call&, uint64_t& result)> hook;

    // The log lines starting with a prefix (for example "glBind").
    std::vector<std::string> LinesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : log)
            if (line.compare(0, prefix.size(), prefix) == 0)
                lines.push_back(line);
        return lines;
    }
    // The log without state queries (glGet*, glIs*, glCheckFramebufferStatus).
    std::vector<std::string> Commands() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : log)
            if (line.compare(0, 5, "glGet") != 0 && line.compare(0, 4, "glIs") != 0 &&
                line.compare(0, 24, "glCheckFramebufferStatus") != 0)
                lines.push_back(line);
        return lines;
    }

    static void* Lookup(const char* name);

    template <typename R> R Dispatch(const char* name, std::vector<uint64_t> args, std::string text)
    {
        log.push_back(std::string(name) + "(" + text + ")");
        uint64_t result = 0;
        Call call{name, std::move(args)};
        if (!(hook && hook(call, result)))
            result = Default(call);
        if constexpr (std::is_void_v<R>)
            return;
        else if constexpr (std::is_pointer_v<R>)
            return reinterpret_cast<R>(uintptr_t(result));
        else
            return static_cast<R>(result);
    }

    static std::string Format(const void* p) { return p != nullptr ? "ptr" : "0"; }
    static std::string Format(double v)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", v);
        return text;
    }
    static std::string Format(float v) { return Format(double(v)); }
    template <typename T> static std::enable_if_t<std::is_integral_v<T>, std::string> Format(T v)
    {
        char text[32];
        if (std::is_unsigned_v<T> && uint64_t(v) >= 256)
            std::snprintf(text, sizeof(text), "0x%llX", (unsigned long long)v);
        else
            std::snprintf(text, sizeof(text), "%lld", (long long)v);
        return text;
    }
    static std::string Format(GLsync p) { return Format(static_cast<const void*>(p)); }
    template <typename F> static std::enable_if_t<std::is_function_v<std::remove_pointer_t<F>>, std::string> Format(F p)
    {
        return p != nullptr ? "fn" : "0";
    }
    static uint64_t Bits(const void* p) { return uint64_t(uintptr_t(p)); }
    static uint64_t Bits(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof(bits));
        return bits;
    }
    static uint64_t Bits(float v) { return Bits(double(v)); }
    template <typename T> static std::enable_if_t<std::is_integral_v<T>, uint64_t> Bits(T v) { return uint64_t(v); }
    template <typename F> static std::enable_if_t<std::is_function_v<std::remove_pointer_t<F>>, uint64_t> Bits(F)
    {
        return 0;
    }

private:
    uint64_t Default(const Call& call)
    {
        const std::string name = call.name;
        const auto& a = call.args;
        if (name == "glGetError")
        {
            if (errors.empty())
                return GL_NO_ERROR;
            const GLenum error = errors.front();
            errors.pop_front();
            return error;
        }
        if (name == "glGetString")
        {
            auto it = strings.find(GLenum(a[0]));
            return it != strings.end() ? uint64_t(uintptr_t(it->second.c_str())) : 0;
        }
        if (name == "glGetStringi")
            return a[1] < indexedExtensions.size() ? uint64_t(uintptr_t(indexedExtensions[a[1]].c_str())) : 0;
        if (name == "glGetIntegerv")
        {
            GLint* out = reinterpret_cast<GLint*>(uintptr_t(a[1]));
            if (GLenum(a[0]) == GL_NUM_EXTENSIONS)
                *out = GLint(indexedExtensions.size());
            else if (auto it = integers.find(GLenum(a[0])); it != integers.end())
                *out = it->second;
            return 0;
        }
        if (name == "glGetTexParameteriv" || name == "glGetShaderiv" || name == "glGetProgramiv" ||
            name == "glGetRenderbufferParameteriv")
        {
            GLint* out = reinterpret_cast<GLint*>(uintptr_t(a[2]));
            auto it = integers.find(GLenum(a[1]));
            *out = it != integers.end() ? it->second : 0;
            return 0;
        }
        if (name.compare(0, 5, "glGen") == 0 && name != "glGenerateMipmap")
        {
            GLuint* out = reinterpret_cast<GLuint*>(uintptr_t(a[1]));
            for (uint64_t i = 0; i < a[0]; ++i)
                out[i] = nextName++;
            return 0;
        }
        if (name == "glCreateShader" || name == "glCreateProgram")
            return nextName++;
        if (name == "glCheckFramebufferStatus")
            return GL_FRAMEBUFFER_COMPLETE;
        if (name == "glMapBufferRange")
        {
            m_Mapped.assign(size_t(a[2]), 0xCD);
            return uint64_t(uintptr_t(m_Mapped.data()));
        }
        if (name == "glFenceSync")
            return ++m_Syncs;
        if (name == "glClientWaitSync")
            return GL_ALREADY_SIGNALED;
        return 0;
    }

    std::vector<uint8_t> m_Mapped;
    uint64_t m_Syncs = 0;
};

namespace recording_gl_detail
{
template <typename... A> std::string Join(const A&... args)
{
    std::string text;
    ((text += (text.empty() ? "" : ", ") + RecordingGL::Format(args)), ...);
    return text;
}

#define GL_FUNCTION(ret, name, params, args)                                                                           \
    template <typename = void> ret GL_APIENTRY Rec_##name params                                                       \
    {                                                                                                                  \
        auto call = [](auto&&... values) {                                                                             \
            return RecordingGL::Get().Dispatch<ret>(#name, {RecordingGL::Bits(values)...}, Join(values...));          \
        };                                                                                                             \
        return call args;                                                                                              \
    }
#include "Runtime/GfxDevice/opengles/GLFunctionList.def"
#undef GL_FUNCTION

// The extension spellings of the fallback loads, all mapped to the recorded slot of the same shape.
inline void* LookupName(const char* name)
{
#define GL_FUNCTION(ret, fn, params, args)                                                                             \
    if (std::strcmp(name, #fn) == 0)                                                                                   \
        return reinterpret_cast<void*>(&Rec_##fn<>);
#include "Runtime/GfxDevice/opengles/GLFunctionList.def"
#undef GL_FUNCTION
    return nullptr;
}
} // namespace recording_gl_detail

inline void* RecordingGL::Lookup(const char* name)
{
    RecordingGL& gl = Get();
    if (gl.missing.count(name) != 0)
        return nullptr;
    if (void* address = recording_gl_detail::LookupName(name))
        return address;
    // An extension spelling the driver offers: record it under the slot it fills.
    if (gl.present.count(name) != 0)
    {
        std::string base = name;
        for (const char* suffix : {"KHR", "EXT", "OES", "ARB", "NV", "IMG", "APPLE"})
        {
            const size_t length = std::strlen(suffix);
            if (base.size() > length && base.compare(base.size() - length, length, suffix) == 0)
            {
                base = base.substr(0, base.size() - length);
                break;
            }
        }
        return recording_gl_detail::LookupName(base.c_str());
    }
    return nullptr;
}
