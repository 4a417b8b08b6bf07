// Capability detection of a GL context: version and level, driver strings,
// vendor flags, feature rules, program types and the per-format usage table.
#include "Runtime/GfxDevice/opengles/InitGraphicsCapsGLES.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLTranslationGLES.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"

namespace
{
// Bits of GraphicsCaps::shaderCaps. kCapsTessellation spans two bits, 0x10000 and 0x20000, so
// ORing it in sets both.
enum : uint32_t
{
    kCaps4RenderTargets = 0x10,
    kCaps8RenderTargets = 0x200000,
    kCaps2DArrays = 0x400,
    kCapsInstancing = 0x800,
    kCapsGeometry = 0x1000,
    kCapsCubeArrays = 0x2000,
    kCapsCompute = 0x4000,
    kCapsRandomWrite = 0x8000,
    kCapsTessellation = 0x30000,
};

// The match is case-sensitive and finds the part anywhere in the text.
bool Contains(const core::string& text, const char* part)
{
    return std::strstr(text.c_str(), part) != nullptr;
}

// Turns a missing driver string into an empty one, so the copies and substring searches that
// follow have text to work on.
const char* SafeString(const char* text)
{
    return text != nullptr ? text : "";
}

// Estimates from physical memory: the size in megabytes is rounded up to a power of two and a
// quarter of that is returned. 5800 MB rounds up to 8192 and gives 2048; exactly 4096 stays 4096
// and gives 1024.
float EstimateVideoMemoryMB()
{
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 on failure, so both values are tested before the unsigned casts. Widening
    // before the multiplication keeps the byte count from overflowing a 32-bit long.
    uint64_t megabytes = pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) / (1024 * 1024) : 0;
    uint64_t power = 1;
    while (power < megabytes)
        power <<= 1;
    // Integer division: when the memory size is unknown, power is still 1 and the result is 0.
    return float(power / 4);
}

// Splits at spaces into at most four non-empty parts; the fourth keeps the rest.
int SplitVersion(const core::string& text, core::string parts[4])
{
    const char* at = text.c_str();
    int count = 0;
    while (count < 4)
    {
        // Skipping runs of spaces keeps empty parts out of the result.
        while (*at == ' ')
            ++at;
        if (*at == '\0')
            break;
        // "OpenGL ES 3.2 build 7 (x)" splits into "OpenGL", "ES", "3.2" and "build 7 (x)", so a
        // driver version with spaces in it survives whole.
        if (count == 3)
        {
            parts[count++] = core::string(at);
            break;
        }
        const char* end = std::strchr(at, ' ');
        const size_t length = end != nullptr ? size_t(end - at) : std::strlen(at);
        parts[count++] = core::string(at, length);
        at += length;
    }
    // Entries from count upwards are left as the caller passed them, so the count has to be
    // checked before a part is read.
    return count;
}
} // namespace

// The answer feeds both the MSAA rules and the texture path, and a clamped run gets false whatever
// the driver lists.
bool HasMultisampledRenderToTexture(const GLWrapperGLES& api, bool clamped)
{
    return !clamped && (api.QueryExtension("GL_EXT_multisampled_render_to_texture") ||
                        api.QueryExtension("GL_IMG_multisampled_render_to_texture"));
}

// Reads gles.driverESMajorVersion, so the version string must have been parsed first. Texture
// storage is core in GL 4.2 and ES 3.0; those levels return true even in a clamped run.
bool HasTextureStorage(const GLWrapperGLES& api, const GraphicsCapsGLES& gles, int level, bool clamped)
{
    if ((level >= kGLContextLevelGL42 && level <= kGLContextLevelGL45) || IsES3Level(level))
        return true;
    if (clamped)
        return false;
    if (api.QueryExtension("GL_ARB_texture_storage"))
        return true;
    if (!api.QueryExtension("GL_EXT_texture_storage"))
        return false;
    // On ES 2.0 the EXT extension alone is not enough: the driver must also offer a maximum mip
    // level or report ES 3 or newer.
    if (level != kGLContextLevelES20)
        return true;
    return api.QueryExtension("GL_APPLE_texture_max_level") || gles.driverESMajorVersion > 2;
}

bool HasDrawBuffers(const GLWrapperGLES& api, int level)
{
    if (level >= kGLContextLevelES30 && level <= kGLContextLevelGL45)
        return true;
    if (level != kGLContextLevelES20)
        return false;
    if (api.QueryExtension("WEBGL_draw_buffers"))
        return true;
    // Both are needed: one extension brings the draw-buffers call, the other the colour attachment
    // points beyond the first.
    return api.QueryExtension("GL_NV_draw_buffers") && api.QueryExtension("GL_NV_fbo_color_attachments");
}

// Reads the vendor flags, so it must run after the renderer string has been matched. The three
// excluded renderers get false even if they list the extension.
bool HasDisjointTimerQuery(const GLWrapperGLES& api, const GraphicsCapsGLES& gles, bool clamped)
{
    if (gles.isNVIDIA || gles.isTegra || gles.isAdreno || clamped)
        return false;
    return api.QueryExtension("GL_EXT_disjoint_timer_query");
}

// Needs a current context. On entry level is the highest level wanted; on return it is the level
// in force. The order matters: the level comes first because most rules test it, then the strings
// and vendor flags that helpers read, then the features, and last the format table, which takes
// the finished shader bits. Some limits are written only if their feature exists, so g should
// arrive as a fresh record.
void InitGraphicsCapsGLES(GLWrapperGLES& api, GraphicsCaps& caps, GraphicsCapsGLES& g, int& level)
{
    auto ext = [&api](const char* name) { return api.QueryExtension(name); };
    // Yields 0 when glGetIntegerv is not loaded, which makes the limits that depend on it fall to
    // their minimum.
    auto integer = [&api](GLenum name) { return api.gl.glGetIntegerv != nullptr ? api.GetInteger(name) : 0; };

    // Version and the level in force.
    int detected = 12;
    // ES 2.0 has no GL_MAJOR_VERSION query, so the version is filled in by hand.
    if (level == kGLContextLevelES20)
    {
        g.majorVersion = 2;
        g.minorVersion = 0;
        detected = 1;
    }
    else
    {
        g.majorVersion = integer(GL_MAJOR_VERSION);
        g.minorVersion = integer(GL_MINOR_VERSION);
        // For ES, anything newer than 3.0 leaves detected at 12, so the level asked for stands:
        // wanting 4 on an ES 3.0 driver gives 2, on ES 3.2 it stays 4.
        if (IsESLevel(level))
            detected = g.majorVersion == 2 ? 1 : (g.majorVersion == 3 && g.minorVersion == 0) ? 2 : 12;
        else if (g.majorVersion == 4)
            detected = 7 + g.minorVersion;
        else if (g.majorVersion == 3)
            detected = g.minorVersion < 3 ? 5 : 6;
    }
    // The lower of the two wins: wanting 12 on a GL 4.3 driver detects 7 + 3 = 10 and runs at
    // level 10. A level below the driver's is kept.
    level = std::min(level, detected);
    g.level = level;
    const bool es2 = level == kGLContextLevelES20;
    const bool es3 = IsES3Level(level);
    const bool desktop = IsDesktopLevel(level);
    // Inclusive at both ends.
    auto levels = [level](int from, int to) { return level >= from && level <= to; };

    g.defaultVertexChannels = 134;
    // Starts from the bits of the lowered level; the rules below add to them or take them away.
    caps.shaderCaps = GetContextLevelInfo(level).mask;
    g.vendorID = g.rendererID = 0;

    caps.vendorString = SafeString(api.GetDriverString(0));
    caps.rendererString = SafeString(api.GetDriverString(1));
    caps.versionString = SafeString(api.GetDriverString(2));
    // Clamping makes many of the rules below ignore extensions, so those features depend on the
    // level alone.
    g.forceClamped = CommandLineHasArgument("force-clamped");
    const bool clamped = g.forceClamped;

    caps.driverVersionString = "n/a";
    g.driverESMajorVersion = 0;
    core::string parts[4];
    const int partCount = SplitVersion(caps.versionString, parts);
    // With "OpenGL ES 3.2 build 7", atoi stops at the dot and gives 3, and "build 7" becomes the
    // driver version. A desktop string such as "4.5.0" fails the test and leaves 0 and "n/a".
    if (partCount >= 3 && parts[0] == "OpenGL" && parts[1] == "ES")
    {
        g.driverESMajorVersion = std::atoi(parts[2].c_str());
        if (partCount == 4)
            caps.driverVersionString = parts[3];
    }
    // Desktop strings start with the number, so "4.5.0" becomes "OpenGL 4.5.0", while ES strings
    // already carry the prefix.
    g.fullVersionString =
        partCount >= 1 && parts[0] == "OpenGL" ? caps.versionString : core::string("OpenGL ") + caps.versionString;
    g.bottomLeftTextureOrigin = true;

    const core::string& renderer = caps.rendererString;
    g.isVideoCore = Contains(renderer, "VideoCore");
    g.isPowerVR = Contains(renderer, "PowerVR");
    g.isMali = Contains(renderer, "Mali");
    g.isAdreno = Contains(renderer, "Adreno");
    g.isTegra = Contains(renderer, "Tegra");
    g.isIntel = Contains(renderer, "Intel");
    g.isNVIDIA = Contains(renderer, "NVIDIA");
    g.isAMD = Contains(renderer, "AMD") || Contains(renderer, "ATI");
    // Unlike the flags above, this one comes from the vendor string.
    g.isVivante = Contains(caps.vendorString, "Vivante");
    g.isAdrenoForClears = g.isAdreno;
    g.isPowerVROrMali = g.isPowerVR || g.isMali;
    g.clearsAsDontCare = true;
    g.hasRenderToMipLevels = true;

    g.videoMemoryMB = EstimateVideoMemoryMB();
    // Device generations are an iOS notion; other hosts count as the older tier.
    caps.activeTier = 0;

    // A reference, so each change to bits lands in caps.shaderCaps at once.
    uint32_t& bits = caps.shaderCaps;
    // Can also clear a bit that the level's mask had set, which a plain |= cannot.
    auto setBit = [&bits](uint32_t bit, bool on) { bits = on ? (bits | bit) : (bits & ~bit); };

    g.hasStereo = desktop && integer(GL_STEREO) == 1;
    g.hasDebugLabel = ext("GL_EXT_debug_label");
    g.hasDepthNonlinear = !clamped && ext("GL_NV_depth_nonlinear");
    g.hasCoverageSample = !clamped && ext("GL_NV_coverage_sample");
    // Compute is core from GL 4.3 and ES 3.1. Elsewhere all three extensions must be present
    // together, since shaders also need storage buffers and image writes to output results.
    if (levels(10, 12) || levels(3, 4) ||
        (!clamped && ext("GL_ARB_compute_shader") && ext("GL_ARB_shader_image_load_store") &&
         ext("GL_ARB_shader_storage_buffer_object")))
        bits |= kCapsCompute;
    if (bits & kCapsCompute)
    {
        // These limits are queried only with compute present, because older contexts do not know
        // the names and would raise a GL error.
        g.maxShaderStorageBufferBindings = std::min(integer(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), 24);
        g.maxAtomicCounterBufferBindings = std::min(integer(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), 8);
        // The smaller limit counts: 16 storage bindings and 8 image units give 8 targets. With 0,
        // the next line withdraws the random-write bit.
        g.maxRandomWriteTargets = std::min(g.maxShaderStorageBufferBindings, integer(GL_MAX_IMAGE_UNITS));
        setBit(kCapsRandomWrite, g.maxRandomWriteTargets >= 1);
    }
    else
        g.maxRandomWriteTargets = 0;
    g.hasDrawIndirect = levels(7, 12) || levels(3, 4) || (!clamped && ext("GL_ARB_draw_indirect"));
    g.hasDrawBaseVertex =
        desktop || (!clamped && (ext("GL_EXT_draw_elements_base_vertex") || ext("GL_OES_draw_elements_base_vertex") ||
                                 ext("GL_ARB_draw_elements_base_vertex")));
    // The condition is the same as for hasCopyBuffer below, so the value is 2 exactly where copy
    // buffers are available.
    g.uploadBufferTarget = (desktop || es3 || (!clamped && ext("GL_ARB_copy_buffer"))) ? 2 : 1;
    g.hasMSAARenderToTexture = HasMultisampledRenderToTexture(api, clamped);
    // Multisampled renderbuffers are core from ES 3.0. On ES 2.0, render-to-texture settles the
    // matter if it is present or the run is clamped; since clamping has already switched it off, a
    // clamped ES 2.0 context ends up without MSAA.
    if (!es2)
        g.hasMSAA = levels(2, 12);
    else if (clamped || g.hasMSAARenderToTexture)
        g.hasMSAA = g.hasMSAARenderToTexture;
    else
        g.hasMSAA = ext("GL_ARB_framebuffer_object") || ext("GL_APPLE_framebuffer_multisample") ||
                    (ext("GL_NV_framebuffer_multisample") && ext("GL_NV_framebuffer_blit"));
    if (!g.hasMSAA && !g.hasMSAARenderToTexture)
        g.maxSamples = 1;
    else
    {
        // The IMG extension has its own name for the sample limit.
        g.maxSamples =
            ext("GL_IMG_multisampled_render_to_texture") ? integer(GL_MAX_SAMPLES_IMG) : integer(GL_MAX_SAMPLES);
        // A limit of 0 means no usable sample count, so both flags are withdrawn to agree with
        // maxSamples being 1.
        if (g.maxSamples == 0)
        {
            g.hasMSAA = g.hasMSAARenderToTexture = false;
            g.maxSamples = 1;
        }
    }
    g.hasSRGBDecode = !clamped && ext("GL_EXT_texture_sRGB_decode");
    // On ES 2.0 both extensions are required, one for plain and one for PVRTC textures. The result
    // also decides caps.hasLinearRendering at the end.
    g.hasSRGBReadWrite = !es2 || (ext("GL_EXT_sRGB") && ext("GL_EXT_pvrtc_sRGB"));
    g.hasTextureViews =
        levels(10, 12) ||
        (!clamped && (ext("GL_ARB_texture_view") || ext("GL_OES_texture_view") || ext("GL_EXT_texture_view")));
    g.hasMipLevelBias = desktop;
    g.hasTextureMaxLevel = !es2 || (!clamped && ext("GL_APPLE_texture_max_level"));
    g.hasTextureBaseLevel = !es2;
    // 2 from ES 3.0 and on desktop. On ES 2.0 the extension raises 1 to 2, except in a clamped run
    // or on VideoCore, where it is not consulted.
    g.npotSupport = !es2 ? 2 : (clamped || g.isVideoCore) ? 1 : ext("GL_OES_texture_npot") ? 2 : 1;
    g.hasMirrorOnceWrap =
        levels(11, 12) || (!clamped && (ext("GL_ARB_texture_mirror_clamp_to_edge") ||
                                        ext("GL_EXT_texture_mirror_clamp") || ext("GL_ATI_texture_mirror_once")));
    g.hasTextureStorage = HasTextureStorage(api, g, level, clamped);
    g.hasSparseTextures = !clamped && (ext("GL_ARB_sparse_texture") || ext("GL_EXT_sparse_texture"));
    g.hasTextureBuffer = levels(10, 12) || (levels(3, 4) && !clamped && ext("GL_EXT_texture_buffer"));
    // Equal to hasTextureStorage on ES 2.0 and false at other levels.
    g.hasES2TextureStorage = es2 && HasTextureStorage(api, g, 1, clamped);
    // These renderers are denied swizzling even at levels where it is core; matching the leading
    // digit covers a whole series.
    if (Contains(renderer, "Radeon HD 2") || Contains(renderer, "Radeon HD 3") || Contains(renderer, "Radeon HD 4"))
        g.hasTextureSwizzle = false;
    else
        g.hasTextureSwizzle =
            levels(6, 12) || es3 || (!clamped && (ext("GL_ARB_texture_swizzle") || ext("GL_EXT_texture_swizzle")));
    g.isESContext = !desktop;
    g.has3DTextures = !es2 || ext("GL_OES_texture_3D");
    // Must come before maxTextureArrayLayers and hasRenderTo3DAndArrays, which read this bit.
    // Vivante loses it even if the level's mask had it.
    setBit(kCaps2DArrays, !es2 && !g.isVivante);
    if (levels(7, 12) || (!clamped && ext("GL_ARB_texture_cube_map_array")))
        bits |= kCapsCubeArrays;
    g.hasDirectStateAccess =
        level == 12 || (!clamped && (ext("GL_EXT_direct_state_access") || ext("GL_ARB_direct_state_access")));
    g.copyTextureKinds =
        (levels(10, 12) || level == 4 ||
         (!clamped && (ext("GL_ARB_copy_image") || ext("GL_OES_copy_image") || ext("GL_EXT_copy_image"))))
            ? 31
            : 0;
    g.hasHalfFloatFiltering = !es2 || ext("GL_OES_texture_half_float_linear") || ext("GL_ARB_texture_float");
    // Filtering 32-bit floats is not core in ES 3, unlike half floats, so every ES level has to
    // list an extension.
    g.hasFloatFiltering = desktop || ext("GL_OES_texture_float_linear") || ext("GL_ARB_texture_float");
    g.isDesktopGL = desktop;
    g.isDesktopContext = desktop || CommandLineHasArgument("force-desktop-glcontext");
    g.hasSamplerObjects = levels(6, 12) || es3 || (!clamped && ext("GL_ARB_sampler_objects"));
    g.hasInternalFormatQuery = levels(10, 12) || (!clamped && ext("GL_ARB_internalformat_query2"));
    g.maxTextureUnits = std::min(integer(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 32);
    // ES 2.0 lets a driver report zero vertex texture units.
    g.hasVertexTextures = integer(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) > 0;
    g.maxTextureSize = integer(GL_MAX_TEXTURE_SIZE);
    g.maxCubemapSize = integer(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    g.maxTextureArrayLayers = (bits & kCaps2DArrays) ? integer(GL_MAX_ARRAY_TEXTURE_LAYERS) : 1;
    g.maxAnisotropy =
        (!clamped && (ext("GL_EXT_texture_filter_anisotropic") || ext("WEBKIT_EXT_texture_filter_anisotropic")))
            ? integer(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT)
            : 1;
    g.hasAnisoFilter = g.maxAnisotropy > 1;
    // The channel sizes are read on ES only, as core desktop profiles dropped these queries. A
    // 5-6-5 framebuffer records 4, others 0.
    g.defaultFramebufferFormat =
        !desktop && integer(GL_RED_BITS) == 5 && integer(GL_GREEN_BITS) == 6 && integer(GL_BLUE_BITS) == 5 ? 4 : 0;
    g.hasRenderTo3DAndArrays = g.has3DTextures && (bits & kCaps2DArrays);
    // On such a context depth textures may still work, but the combined depth-stencil flag below
    // is turned off.
    g.hasBrokenDepthCubemap = es2 && g.isAdreno && !ext("GL_OES_depth_texture_cube_map");
    g.hasDepthTextures = !es2 || ext("GL_OES_depth_texture") || ext("GL_GOOGLE_depth_texture") ||
                         ext("WEBGL_depth_texture") || ext("GL_WEBGL_depth_texture") || ext("GL_ARB_depth_texture");
    g.hasPackedDepthStencil = levels(2, 12) || ext("GL_OES_packed_depth_stencil") || ext("GL_EXT_packed_depth_stencil");
    g.hasDepthStencilTextures = g.hasDepthTextures && !g.hasBrokenDepthCubemap && g.hasPackedDepthStencil;
    g.hasInvalidateFramebuffer =
        levels(10, 12) || es3 || (!clamped && (ext("GL_ARB_invalidate_subdata") || ext("GL_EXT_discard_framebuffer")));
    if (desktop || es3)
        g.hasBlitFramebuffer = g.hasReadDrawFramebuffers = true;
    else if (clamped)
    {
        g.hasBlitFramebuffer = false;
        // The APPLE extension has separate read and draw targets but offers a multisample resolve
        // in place of a general blit, so the two flags differ.
        g.hasReadDrawFramebuffers = ext("GL_APPLE_framebuffer_multisample");
    }
    else if (ext("GL_NV_framebuffer_blit") && ext("GL_NV_read_buffer"))
        g.hasBlitFramebuffer = g.hasReadDrawFramebuffers = true;
    else
    {
        g.hasBlitFramebuffer = ext("GL_ARB_framebuffer_blit");
        g.hasReadDrawFramebuffers = g.hasBlitFramebuffer || ext("GL_APPLE_framebuffer_multisample");
    }
    g.hasBlitScaled = !clamped && ext("GL_EXT_framebuffer_multisample_blit_scaled");
    // Without ES2 compatibility, desktop GL calls a framebuffer incomplete if its draw buffer
    // names a missing colour attachment, so depth-only targets need the draw buffer set to
    // GL_NONE. Intel and AMD take this route even with the extension.
    g.needsDrawBufferNone = desktop && (!ext("GL_ARB_ES2_compatibility") || g.isIntel || g.isAMD);
    g.hasDrawBuffers = HasDrawBuffers(api, level);
    g.hasDepth24 = !es2 || ext("GL_OES_depth24");
    if (g.hasDrawBuffers)
    {
        // Kept between 1 and 8, so a failed query still leaves one target. A limit of 4 sets the
        // four-target bit and clears the eight-target one.
        g.maxRenderTargets = std::clamp(integer(GL_MAX_COLOR_ATTACHMENTS), 1, 8);
        setBit(kCaps4RenderTargets, g.maxRenderTargets > 3);
        setBit(kCaps8RenderTargets, g.maxRenderTargets > 7);
    }
    else
        g.maxRenderTargets = 1;
    g.isES2Level = es2;
    g.isDesktopGLForRendering = desktop;
    g.hasES2Compatibility =
        !desktop || ((levels(8, 12) || (!clamped && ext("GL_ARB_ES2_compatibility"))) && !g.isIntel);
    // Binding GL_FRAMEBUFFER changes the read and draw bindings together; Vivante with separate
    // targets binds just the draw side.
    g.drawFramebufferTarget = g.hasReadDrawFramebuffers && g.isVivante ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    g.hasClearDepthf = levels(8, 12) || !desktop || (!clamped && ext("GL_ARB_ES2_compatibility"));
    g.maxRenderbufferSize = integer(GL_MAX_RENDERBUFFER_SIZE);
    g.hasShadowSamplers = ext("GL_EXT_shadow_samplers");
    for (int i = 0; i < kGLVertexFormatCount; ++i)
        g.vertexFormatComponentMasks[i] = 15;
    // Entry 1 depends on half-float vertex data and drops to 0 where that is unsupported.
    g.vertexFormatComponentMasks[1] = (desktop || es3 || (!clamped && ext("GL_OES_vertex_half_float"))) ? 15 : 0;
    g.hasMapBuffer = desktop || (!clamped && (ext("GL_OES_mapbuffer") || ext("GL_ARB_vertex_buffer_object")));
    g.hasMapBufferRange =
        desktop || es3 || (!clamped && (ext("GL_EXT_map_buffer_range") || ext("GL_ARB_map_buffer_range")));
    g.hasCopyBuffer = desktop || es3 || (!clamped && ext("GL_ARB_copy_buffer"));
    g.hasVertexArrayObjects = levels(3, 12);
    g.hasES3Compatibility = desktop && ext("GL_ARB_ES3_compatibility");
    g.hasES31Compatibility = desktop && ext("GL_ARB_ES3_1_compatibility");
    if (!es2)
        g.hasHighpFragment = true;
    else
    {
        // High precision is optional in ES 2.0 fragment shaders, and a driver without it reports
        // zeros for range and precision. The zero start values give the same answer when the
        // function is not loaded.
        GLint range[2] = {0, 0}, precision = 0;
        if (api.gl.glGetShaderPrecisionFormat != nullptr)
            api.gl.glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
        g.hasHighpFragment = range[0] != 0 || range[1] != 0 || precision != 0;
    }
    g.isESShaderLevel = levels(1, 4);
    g.hasShaderTextureLod = !es2 || ext("GL_EXT_shader_texture_lod");
    g.hasFenceSync = levels(2, 12);

    // The driver and its extensions, once per context.
    PrintConsole("Renderer: %s\n", caps.rendererString.c_str());
    PrintConsole("Vendor:   %s\n", caps.vendorString.c_str());
    PrintConsole("Version:  %s\n", caps.versionString.c_str());
    PrintConsole("GLES:     %d\n", g.driverESMajorVersion);
    const core::string extensions = api.GetExtensionString();
    if (extensions.empty())
        PrintConsole("glGetString(GL_EXTENSIONS) - failure");
    else
        PrintConsoleLines(extensions.c_str());

    g.hasMultiview = !clamped && es3 && ext("GL_OVR_multiview");
    g.hasMultiviewMSAARenderToTexture = !clamped && es3 && ext("GL_OVR_multiview_multisampled_render_to_texture");
    g.hasMultisampledTextureArrays = levels(4, 12) || g.hasMultiviewMSAARenderToTexture;
    g.vivanteTextureWorkaround = g.isVivante;
    g.hasPartialMipChains = !es2 || (!clamped && ext("GL_APPLE_texture_max_level"));
    // Level 4 looks at these extensions even in a clamped run, because the Android extension pack
    // includes them. The tessellation and advanced blend rules below do the same.
    if (desktop || ((level == 4 || !clamped) &&
                    (ext("GL_ARB_geometry_shader4") || ext("GL_OES_geometry_shader") || ext("GL_EXT_geometry_shader"))))
        bits |= kCapsGeometry;
    g.hasProgramPointSize = levels(2, 12);
    if (levels(7, 12) ||
        ((level == 4 || !clamped) &&
         (ext("GL_ARB_tessellation_shader") || ext("GL_OES_tessellation_shader") || ext("GL_EXT_tessellation_shader"))))
        bits |= kCapsTessellation;
    // The driver is asked only from GL 4.0 on, where the limit exists, and at most 4 are used. ES
    // 3 and GL 3.x get a fixed 1.
    g.maxTransformFeedbackBuffers = es2             ? 0
                                    : levels(7, 12) ? std::min(integer(GL_MAX_TRANSFORM_FEEDBACK_BUFFERS), 4)
                                                    : 1;
    g.hasGPUSkinning = false;
    // ES 2.0 counts in four-component vectors, so 128 vectors become 512 components and the field
    // has one unit at every level.
    g.maxVertexUniformComponents =
        es2 ? 4 * integer(GL_MAX_VERTEX_UNIFORM_VECTORS) : integer(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    g.hasUniformBuffers = desktop || es3 || (!clamped && ext("GL_ARB_uniform_buffer_object"));
    if (g.hasUniformBuffers)
    {
        g.maxUniformBlockSize = integer(GL_MAX_UNIFORM_BLOCK_SIZE);
        g.maxUniformBufferBindings = std::min(integer(GL_MAX_UNIFORM_BUFFER_BINDINGS), 64);
    }
    else
        g.maxUniformBufferBindings = 0;
    // Drops whatever the level's mask said; instancing comes back only together with uniform
    // buffers.
    bits &= ~kCapsInstancing;
    if (g.hasUniformBuffers && (desktop || es3 ||
                                (!clamped && (ext("GL_NV_draw_instanced") || ext("GL_EXT_draw_instanced") ||
                                              ext("GL_ARB_draw_instanced") || ext("ANGLE_instanced_arrays")))))
        bits |= kCapsInstancing;
    g.maxVertexAttributes = std::min(integer(GL_MAX_VERTEX_ATTRIBS), 15);
    g.buffersKeepOwnTarget = g.isMali;
    g.hasBlendPerRenderTarget = levels(7, 12) || (desktop && ext("GL_ARB_draw_buffers_blend"));
    g.hasBlendMinMax = !es2 || ext("GL_EXT_blend_minmax");
    g.hasAdvancedBlend =
        (level == 4 || !clamped) && (ext("GL_KHR_blend_equation_advanced") || ext("GL_NV_blend_equation_advanced"));
    g.hasAdvancedBlendCoherent =
        !clamped && (ext("GL_KHR_blend_equation_advanced_coherent") || ext("GL_NV_blend_equation_advanced_coherent"));
    g.hasPolygonMode = desktop;
    // Must be set before hasTimerQuery, which accepts it as one of its sources.
    g.hasDisjointTimerQuery = HasDisjointTimerQuery(api, g, clamped);
    g.hasTimerQuery = levels(6, 12) ||
                      (!clamped && (ext("GL_ARB_timer_query") || ext("GL_NV_timer_query") || g.hasDisjointTimerQuery));
    g.hasClipDistance = desktop || (!clamped && ext("GL_EXT_clip_cull_distance"));
    g.hasDepthClamp = desktop || (!clamped && ext("GL_ARB_depth_clamp"));
    caps.hasAdvancedBlendEquations = g.hasAdvancedBlend;
    caps.hasCoherentAdvancedBlend = g.hasAdvancedBlendCoherent;
    caps.hasSeparateRenderTargetBlend = g.hasBlendPerRenderTarget;
    caps.hasBlendMinMax = g.hasBlendMinMax;
    // Blend equations have no logic operations, and the device never enables glLogicOp.
    caps.hasBlendLogicOps = false;
    // The platform's GPUs are tile-based.
    caps.clearColorUnderSkybox = true;

    // The program types this context runs.
    g.programTypeCount = 0;
    // Appends in call order, at most three entries out of ten. GL 4.2 (level 9) gets 6 and 7,
    // while level 4 gets 4, 3 and 2.
    auto addType = [&g](int type) { g.programTypes[g.programTypeCount++] = type; };
    if (desktop)
    {
        addType(6);
        if (levels(8, 12))
            addType(7);
        if (levels(10, 12))
            addType(8);
    }
    else if (es2)
        addType(5);
    else
    {
        addType(4);
        if (levels(3, 4))
            addType(3);
        if (level == 4)
            addType(2);
    }
    caps.supportedGpuProgramTypeCount = g.programTypeCount;
    std::copy(g.programTypes, g.programTypes + g.programTypeCount, caps.supportedGpuProgramTypes);

    g.npotRenderTargetSupport = g.npotSupport;
    // Runs this late because it is handed the finished shader bits and feature record. The copy
    // and the derived support bytes below depend on the table it fills.
    ComputeFormatUsageGLES(api, g, bits, level);
    std::copy(g.formatUsage, g.formatUsage + kGLGraphicsFormatCount, caps.renderTextureFormatSupport);
    DeriveFormatSupportBytesGLES(g, caps);
    // Every context level renders into textures, which is all the cameras' image effects need.
    caps.imageEffectSupportLevel = 1;
    g.stereoMode = desktop ? 1 : g.hasMultiview ? 3 : 0;

    // What the engine's requirement check and lighting-path choice read of this context.
    caps.glMajorVersion = g.majorVersion;
    caps.glMinorVersion = g.minorVersion;
    caps.hasLinearRendering = g.hasSRGBReadWrite;
    caps.maxRenderTargets = g.maxRenderTargets;
    // Render textures are bounded by both the renderbuffer and the texture limit.
    caps.maxTextureSize = g.maxTextureSize;
    caps.maxCubeMapSize = g.maxCubemapSize;
    caps.maxRenderTextureSize = std::min(g.maxRenderbufferSize, g.maxTextureSize);
}
