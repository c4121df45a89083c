// A fixture for tests that run a program in a window on a private X server
// (Xvfb, 1280x1024) and drive it with xdotool as a person would.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "support/tools.h"
#include "support/x_server.h"

class XvfbWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tool_installed("Xvfb"));
        ASSERT_TRUE(tool_installed("xdotool"));
        x_ = std::make_unique<XServer>(1280, 1024);
        ASSERT_TRUE(x_->ok()) << "Xvfb did not start";
    }

    // The window asked for by name, on this server alone.
    std::map<std::string, std::string> env() const {
        return {{"DISPLAY", x_->name()}, {"VGA_DISPLAY", "window"}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
    }

    void xdotool(const std::string &args) { ASSERT_TRUE(x_->xdotool(args)) << "xdotool " << args; }

    std::unique_ptr<XServer> x_;
};
