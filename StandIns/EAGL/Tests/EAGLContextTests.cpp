// Contexts over EGL: creation, the per-thread current context and the pbuffer
// standing for framebuffer 0.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <thread>

#include "StandIns/EAGL/EAGLContext.h"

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
    EXPECT_EQ(viewport[2], 16);
    EXPECT_EQ(viewport[3], 8);
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(framebuffer, 0);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    EAGLContext* seenOnOtherThread = context;
    std::thread([&] { seenOnOtherThread = EAGLContext::GetCurrentContext(); }).join();
    EXPECT_EQ(seenOnOtherThread, nullptr);

    EAGLContext* shared = EAGLContext::Create(EAGLContext::kRenderingAPIOpenGLES3, context);
    ASSERT_NE(shared, nullptr);
    delete shared;
    delete context;
    EXPECT_EQ(EAGLContext::GetCurrentContext(), nullptr);
}
