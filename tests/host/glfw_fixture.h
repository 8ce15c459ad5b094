// Shared pieces of the host tests that need a real GLFW window (on Xvfb).
#pragma once

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "host/glfw_game.h"

extern char** environ;

// Starts GLFW once per test binary; skips only when there is no display.
class GlfwTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::getenv("DISPLAY") && !glfw_started_) glfw_started_ = glfwInit();
    }
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        ASSERT_TRUE(glfw_started_) << "glfwInit failed although DISPLAY is set";
        glfwDefaultWindowHints();
    }
    // A host whose desktop mode is the primary monitor's, as the program entry sets it.
    static void ReadDesktopMode(VxGlfwGame& game) {
        game.ReadDesktopMode();
        ASSERT_NE(game.desktop_mode.width, 0);
    }

private:
    static inline bool glfw_started_ = false;
};

// Records every notification as a short line ("render", "key 1 65", ...) and
// runs optional hooks inside them, where a test steers the host.
class RecordingDelegate : public VxGameDelegate {
public:
    std::vector<std::string> log;
    std::function<void()> on_update, on_render, on_any;

    void HostStart() override { Record("start"); }
    void HostSuspend() override { Record("suspend"); }
    void HostResume() override { Record("resume"); }
    void HostUpdate() override {
        Record("update");
        if (on_update) on_update();
    }
    void HostRender() override {
        Record("render");
        if (on_render) on_render();
    }
    void HostKey(int event, int data) override {
        Record("key " + std::to_string(event) + " " + std::to_string(data));
    }
    void HostMouse(int event, int data, float x, float y, float z) override {
        Record("mouse " + std::to_string(event) + " " + std::to_string(data) + " " + Number(x) + " " +
               Number(y) + " " + Number(z));
    }

    int Count(const std::string& entry) const {
        int count = 0;
        for (const std::string& line : log) count += line == entry;
        return count;
    }

private:
    static std::string Number(float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }
    void Record(const std::string& line) {
        log.push_back(line);
        if (on_any) on_any();
    }
};

// Runs xdotool with the arguments and waits for it; true when it succeeded.
inline bool Xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child;
    if (posix_spawnp(&child, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Polls until the condition holds; a bounded number of rounds, not a timer.
template <class Condition>
bool PollUntil(Condition condition) {
    for (int round = 0; round < 200 && !condition(); ++round) glfwWaitEventsTimeout(0.01);
    return condition();
}
