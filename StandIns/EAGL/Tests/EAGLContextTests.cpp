// Contexts over EGL: creation, the per-thread current context, the pbuffer standing for framebuffer 0,
// and the shared display staying surfaceless where no window system was named.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "StandIns/EAGL/EAGLContext.h"
#include "StandIns/EAGL/EAGLLayer.h"
#include "StandIns/EAGL/TestSupport/LayerDrawableTestSupport.h"

// Each test creates an OpenGL ES 3 context with a 16x8 pbuffer, skips itself where EGL offers
// none, and deletes the context as its last step. The first checks the current context and
// framebuffer 0, the second follows one renderbuffer from layer storage through drawing and
// presenting to detaching, and the third counts log messages while presenting to a layer that has
// a window but no window system. GL calls act on the calling thread's current context, so
// SetCurrentContext comes before them.
TEST(EAGLContext, CurrentPerThreadWithThePbufferAsDefaultFramebuffer)
{
    EAGLContext* context = EAGLContext::Create(EAGLContext::kRenderingAPIOpenGLES3, nullptr, 16, 8);
    if (context == nullptr)
        GTEST_SKIP() << "no OpenGL ES 3 context through EGL here: " << EAGLContext::GetLastError();
    EXPECT_EQ(EAGLContext::GetCurrentContext(), nullptr);
    ASSERT_TRUE(EAGLContext::SetCurrentContext(context));
    EXPECT_EQ(EAGLContext::GetCurrentContext(), context);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // GL sets the initial viewport from the surface a context is first made current with, so 16
    // and 8 show that the pbuffer is really attached.
    EXPECT_EQ(viewport[2], 16);
    EXPECT_EQ(viewport[3], 8);
    // Starts at -1 so that the expected 0 must have been written by the query.
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(framebuffer, 0);
    // Without a default framebuffer GL would report it as undefined here, so completeness also
    // proves that the pbuffer stands behind binding 0.
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    // Starts as the non-null context, so reading null afterwards proves that the other thread ran
    // and saw no current context of its own.
    EAGLContext* seenOnOtherThread = context;
    std::thread([&] { seenOnOtherThread = EAGLContext::GetCurrentContext(); }).join();
    EXPECT_EQ(seenOnOtherThread, nullptr);

    EAGLContext* shared = EAGLContext::Create(EAGLContext::kRenderingAPIOpenGLES3, context);
    ASSERT_NE(shared, nullptr);
    delete shared;
    // The context is still current on this thread; deleting it has to clear that entry too, or the
    // next line would see a dangling pointer.
    delete context;
    EXPECT_EQ(EAGLContext::GetCurrentContext(), nullptr);
}

TEST(EAGLContext, LayerDrawableIsARenderbufferWhosePresentedFrameIsKept)
{
    EAGLContext* context = EAGLContext::Create(EAGLContext::kRenderingAPIOpenGLES3, nullptr, 16, 8);
    if (context == nullptr)
        GTEST_SKIP() << "no OpenGL ES 3 context through EGL here: " << EAGLContext::GetLastError();
    ASSERT_TRUE(EAGLContext::SetCurrentContext(context));
    EAGLLayer layer(6, 4);
    GLuint renderbuffer = 0, framebuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    EXPECT_FALSE(context->PresentRenderbuffer(GL_RENDERBUFFER)); // no layer yet
    // Storage goes to whichever renderbuffer is bound to the target, so the bind above must come
    // first. The size is taken from the layer, hence 6 by 4 below.
    ASSERT_TRUE(context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, &layer));
    EXPECT_EQ(context->LayerOfRenderbuffer(renderbuffer), &layer);
    GLint width = 0, height = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    EXPECT_EQ(width, 6);
    EXPECT_EQ(height, 4);

    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(context->PresentRenderbuffer(GL_RENDERBUFFER));
    // Four bytes per pixel: 6 * 4 * 4 = 96. The clear to green makes byte 0 (red) 0 and byte 1
    // (green) 255.
    ASSERT_EQ(layer.GetLastFrame().size(), 6u * 4u * 4u);
    EXPECT_EQ(layer.GetLastFrame()[0], 0);
    EXPECT_EQ(layer.GetLastFrame()[1], 255);
    EXPECT_EQ(layer.GetPresentedFrameCount(), 1);
    GLint bound = -1;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), framebuffer); // the read binding is restored

    // A null layer detaches the storage while the renderbuffer is still bound, and the lookup by
    // name then finds no layer.
    ASSERT_TRUE(context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, nullptr));
    EXPECT_EQ(context->LayerOfRenderbuffer(renderbuffer), nullptr);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &renderbuffer);
    delete context;
}

namespace
{
// Collects the text of log messages of every type while it lives. The handler is registered with
// this object's address, so the object must stay where it was built until the destructor
// unregisters the same function and pointer pair.
struct EAGLErrorCapture
{
    EAGLErrorCapture() { GetLogHandlerCallbacks().Register(nullptr, &Record, this); }
    ~EAGLErrorCapture() { GetLogHandlerCallbacks().Unregister(&Record, this); }
    // Static because the callback list takes a plain function; the object comes back through the
    // user pointer given at registration.
    static void Record(void* self, const LogRecord& record, LogType, bool)
    {
        static_cast<EAGLErrorCapture*>(self)->messages.push_back(record.message);
    }
    std::vector<std::string> messages;
};
} // namespace

// Without a window system the display stays the surfaceless one: a window system cannot be taken up
// under a living context, and a layer given a window still keeps its frames, said once.
TEST(EAGLContext, WithoutTheWindowsDisplayALayerKeepsItsFrames)
{
    EAGLContext* context = EAGLContext::Create(EAGLContext::kRenderingAPIOpenGLES3, nullptr, 16, 8);
    if (context == nullptr)
        GTEST_SKIP() << "no OpenGL ES 3 context through EGL here: " << EAGLContext::GetLastError();
    EAGLErrorCapture errors;
    const uint32_t x11Platform = 0x31D5;
    EXPECT_FALSE(EAGLContext::UseWindowSystem(x11Platform, nullptr));
    EXPECT_FALSE(EAGLContext::IsOnWindowSystem());
    EXPECT_TRUE(EAGLContext::UseWindowSystem(0, nullptr)); // already there: nothing changes

    ASSERT_TRUE(EAGLContext::SetCurrentContext(context));
    EAGLLayer layer(4, 2);
    // Just the address is used, as a non-null window handle that names no real window.
    unsigned long notAWindow = 0;
    layer.SetPlatformWindow(&notAWindow);
    {
        // The inner block ends the drawable's life before the context is deleted, because its
        // destructor still makes GL calls and uses the context.
        ClearedLayerDrawable drawable(*context, layer, 1.0f, 0.0f, 0.0f);
        ASSERT_TRUE(drawable.Attached());
        // Counted after the storage is attached, so the difference below covers the two presents
        // alone: two frames kept, one message logged.
        const size_t before = errors.messages.size();
        for (int i = 0; i < 2; ++i)
        {
            ASSERT_TRUE(drawable.Present());
            EXPECT_FALSE(layer.ShowsInWindow());
        }
        EXPECT_EQ(errors.messages.size(), before + 1);
        ASSERT_EQ(layer.GetLastFrame().size(), 4u * 2u * 4u);
        EXPECT_EQ(layer.GetLastFrame()[0], 255);
        EXPECT_EQ(layer.GetLastFrameWidth(), 4);
        EXPECT_EQ(layer.GetPresentedFrameCount(), 2);
    }
    delete context;
}
