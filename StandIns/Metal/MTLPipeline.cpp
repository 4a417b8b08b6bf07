// Function lookup and pipeline descriptor checks of the stand-in.
#include "StandIns/Metal/MTLPipeline.h"

#include <cctype>

namespace
{
// The kind of function the source declares under the name ("vertex Out name(", "kernel void name("), read from
// the first word of the declaration; false when the source declares no such function.
bool MTLFindDeclaredFunction(const std::string& source, const std::string& name, MTLFunctionType& type)
{
    // Tries each occurrence of the name in turn, because earlier ones may be calls, comments or
    // parts of longer words. Restarting at at + 1 also finds overlapping matches.
    for (size_t at = source.find(name); at != std::string::npos; at = source.find(name, at + 1))
    {
        size_t after = at + name.size();
        while (after < source.size() && (source[after] == ' ' || source[after] == '\n'))
            ++after;
        // The match must begin a word: looking up "main" must not accept "my_main(". The cast
        // matters because std::isalnum is undefined for negative char values.
        const bool startsWord = at == 0 || !(std::isalnum(static_cast<unsigned char>(source[at - 1])) ||
                                             source[at - 1] == '_');
        if (!startsWord || after >= source.size() || source[after] != '(')
            continue;
        // The declaration is taken to start after the nearest ';', '}' or newline before the name,
        // or at the start of the source. The kind word must therefore stand on the same line as
        // the name.
        size_t begin = source.find_last_of(";}\n", at);
        begin = begin == std::string::npos ? 0 : begin + 1;
        while (begin < at && source[begin] == ' ')
            ++begin;
        // For "vertex Out main0(" this yields "vertex Out ", without the name.
        const std::string declaration = source.substr(begin, at - begin);
        const struct
        {
            const char* word;
            MTLFunctionType type;
        } kinds[] = {{"vertex ", MTLFunctionTypeVertex},
                     {"fragment ", MTLFunctionTypeFragment},
                     {"kernel ", MTLFunctionTypeKernel}};
        // rfind with position 0 is a prefix test. The space at the end of each word keeps a type
        // such as "vertexData" from counting as "vertex". An occurrence with no matching kind
        // falls through to the next one.
        for (const auto& kind : kinds)
            if (declaration.rfind(kind.word, 0) == 0)
            {
                type = kind.type;
                return true;
            }
    }
    return false;
}
} // namespace

MTLRef<MTLFunction> MTLLibrary::newFunctionWithName(const std::string& name) const
{
    // Left unset on purpose of the flow below: it is written by a successful lookup or by one of
    // the name branches before it is read.
    MTLFunctionType type;
    if (MTLFindDeclaredFunction(m_Source, name, type))
        return std::make_shared<MTLFunction>(name, type);
    // Sources of tests name the three kinds by themselves ("vertex fragment").
    if (name == "vertex")
        type = MTLFunctionTypeVertex;
    else if (name == "fragment")
        type = MTLFunctionTypeFragment;
    else if (name == "kernel")
        type = MTLFunctionTypeKernel;
    else
        return nullptr;
    // Here a plain substring match is enough; no declaration or parenthesis is required.
    if (m_Source.find(name) == std::string::npos)
        return nullptr;
    return std::make_shared<MTLFunction>(name, type);
}

// Returns false so that a check can fill in the error and leave in one statement. The error is
// written on failure only; success leaves it as the caller passed it.
static bool Fail(MTLError& error, const std::string& reason)
{
    error.localizedDescription = "Render pipeline descriptor validation failed";
    error.localizedFailureReason = reason;
    return false;
}

bool MTLValidateRenderPipeline(const MTLRenderPipelineDescriptor& d, uint32_t supportedSampleCounts, MTLError& error)
{
    if (!d.vertexFunction || d.vertexFunction->functionType() != MTLFunctionTypeVertex)
        return Fail(error, "vertexFunction must be a vertex function");
    if (d.fragmentFunction && d.fragmentFunction->functionType() != MTLFunctionTypeFragment)
        return Fail(error, "fragmentFunction must be a fragment function");
    // Bit n of the mask stands for n samples, so a count of 4 tests 0x10. The limit of 31 comes
    // first because shifting a 32-bit value by 32 or more is undefined.
    if (d.sampleCount == 0 || d.sampleCount > 31 || (supportedSampleCounts & (1u << d.sampleCount)) == 0)
        return Fail(error, "sampleCount " + std::to_string(d.sampleCount) + " is not supported");
    for (int i = 0; i < kMTLMaxColorAttachments; ++i)
    {
        const MTLRenderPipelineColorAttachmentDescriptor& a = d.colorAttachments[i];
        // An invalid format marks an unused slot, so gaps between attachments are allowed.
        if (a.pixelFormat == MTLPixelFormatInvalid)
            continue;
        const MTLPixelFormatInfo info = MTLGetPixelFormatInfo(a.pixelFormat);
        if (!info.renderable || info.depth || info.stencil || info.compressed)
            return Fail(error, "colorAttachment " + std::to_string(i) + " format is not colour renderable");
        if (a.blendingEnabled && !info.blendable)
            return Fail(error, "colorAttachment " + std::to_string(i) + " format does not support blending");
    }
    if (d.depthAttachmentPixelFormat != MTLPixelFormatInvalid &&
        !MTLGetPixelFormatInfo(d.depthAttachmentPixelFormat).depth)
        return Fail(error, "depthAttachmentPixelFormat is not a depth format");
    if (d.stencilAttachmentPixelFormat != MTLPixelFormatInvalid &&
        !MTLGetPixelFormatInfo(d.stencilAttachmentPixelFormat).stencil)
        return Fail(error, "stencilAttachmentPixelFormat is not a stencil format");
    // A depth format that also carries stencil must be named in both slots when both are used.
    // Depth32Float_Stencil8 with Stencil8 fails, while Depth32Float with Stencil8 passes.
    if (d.depthAttachmentPixelFormat != MTLPixelFormatInvalid &&
        d.stencilAttachmentPixelFormat != MTLPixelFormatInvalid &&
        MTLGetPixelFormatInfo(d.depthAttachmentPixelFormat).stencil &&
        d.depthAttachmentPixelFormat != d.stencilAttachmentPixelFormat)
        return Fail(error, "depth and stencil attachment formats differ");
    for (int i = 0; i < kMTLMaxBufferBindings; ++i)
    {
        const MTLVertexAttributeDescriptor& a = d.vertexDescriptor.attributes[i];
        if (a.format == MTLVertexFormatInvalid)
            continue;
        // Must precede the layout lookup below, which uses bufferIndex as an array index.
        if (a.bufferIndex >= kMTLMaxBufferBindings)
            return Fail(error, "attribute " + std::to_string(i) + " buffer index out of range");
        const MTLVertexBufferLayoutDescriptor& l = d.vertexDescriptor.layouts[a.bufferIndex];
        // Only layouts reached through a used attribute are checked. Strides of 0 and 6 fail and
        // 12 passes, while a constant step function accepts any stride.
        if (l.stepFunction != MTLVertexStepFunctionConstant && (l.stride == 0 || l.stride % 4 != 0))
            return Fail(error, "layout " + std::to_string(a.bufferIndex) + " stride must be a non-zero multiple of 4");
    }
    return true;
}
