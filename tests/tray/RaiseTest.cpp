// The tray's click on a Velunder that already runs: the request over the session bus brings the
// window forward instead of starting a second copy.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "tests/support/PrivateSystemBus.h"
#include "tests/support/TestEnv.h"
#include "tray/VelunderOpener.h"
#include "ui/app/RaiseService.h"

namespace {

TEST(RaiseTest, OpeningVelunderRaisesTheRunningWindow) {
    testenv::IsolatedSystem system;
    // Set before the process's first use of the session bus, which Qt keeps for the whole run.
    testenv::PrivateSessionBus bus(system.env);
    ASSERT_TRUE(bus.Running());
    QWidget window;
    window.showMinimized();
    RaiseService service(&window);
    ASSERT_TRUE(service.Register());

    tray::OpenVelunder();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.windowState() & Qt::WindowMinimized);
}

}  // namespace
