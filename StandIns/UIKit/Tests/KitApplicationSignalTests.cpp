// SIGTERM and SIGINT end a running application through its termination, with status 0; a second
// signal while it ends stops the process at once; after the run the handlers before it are back. A
// signal before the run (under an outer scope, as during start-up) ends the run at its first refresh.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "StandIns/UIKit/KitApplication.h"

namespace
{
class SignalledApp : public KitApplicationDelegate
{
public:
    SignalledApp(KitApplication& app, int signal, int64_t atFiring, bool againWhileEnding)
        : m_App(app), m_Signal(signal), m_AtFiring(atFiring), m_AgainWhileEnding(againWhileEnding)
    {
    }
    bool DidFinishLaunching() override { return true; }
    void DidBecomeActive() override
    {
        m_App.CreateDisplayLink(
            [this]
            {
                if (m_App.LinkFirings() == m_AtFiring)
                    std::raise(m_Signal);
            });
    }
    void WillTerminate() override
    {
        ++terminations;
        firingsAtTermination = m_App.LinkFirings();
        if (m_AgainWhileEnding)
            std::raise(m_Signal);
    }
    void WillResignActive() override {}
    void DidEnterBackground() override {}
    void WillEnterForeground() override {}
    void DidReceiveMemoryWarning() override {}
    void TouchEvent(const KitTouch&, const uintptr_t*, size_t) override {}
    void Acceleration(float, float, float) override {}
    void Text(const std::string&) override {}

    int terminations = 0;
    int64_t firingsAtTermination = -1;

private:
    KitApplication& m_App;
    int m_Signal;
    int64_t m_AtFiring;
    bool m_AgainWhileEnding;
};

void RecordSignal(int) {}

TEST(KitApplicationSignals, StopSignalEndsTheRunThroughTerminationWithStatusZero)
{
    for (const int signal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(signal);
        void (*const before)(int) = std::signal(signal, &RecordSignal);
        KitApplicationOptions options;
        options.maximumLinkFirings = 1000;
        KitApplication app(options);
        SignalledApp delegate(app, signal, 3, false);
        EXPECT_EQ(app.Run(delegate), 0);
        EXPECT_EQ(delegate.terminations, 1);
        // Raised during firing 3 (the fourth); the next refresh ends the run before firing again.
        EXPECT_EQ(delegate.firingsAtTermination, 4);
        EXPECT_EQ(std::signal(signal, before), &RecordSignal) << "the handler before the run is not back";
    }
}

TEST(KitApplicationSignalsDeathTest, ASecondSignalWhileEndingStopsTheProcessAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(signal);
        EXPECT_EXIT(
            {
                KitApplicationOptions options;
                options.maximumLinkFirings = 1000;
                KitApplication app(options);
                SignalledApp delegate(app, signal, 2, true);
                app.Run(delegate);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(128 + signal), "");
    }
}
TEST(KitApplicationSignals, SignalBeforeTheRunEndsItAtTheFirstRefresh)
{
    for (const int signal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(signal);
        void (*const before)(int) = std::signal(signal, &RecordSignal);
        {
            KitStopSignals startUp;
            std::raise(signal);
            KitApplicationOptions options;
            options.maximumLinkFirings = 1000;
            KitApplication app(options);
            SignalledApp delegate(app, signal, -1, false);
            EXPECT_EQ(app.Run(delegate), 0);
            EXPECT_EQ(delegate.terminations, 1);
            EXPECT_EQ(delegate.firingsAtTermination, 0);
            // The outer scope still holds the stop handler: the run gave back its own, not the one before.
            struct sigaction current = {};
            sigaction(signal, nullptr, &current);
            EXPECT_NE(current.sa_handler, &RecordSignal);
        }
        EXPECT_EQ(std::signal(signal, before), &RecordSignal) << "the handler before the start-up is not back";
    }
}
} // namespace
