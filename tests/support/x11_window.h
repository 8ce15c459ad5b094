// Drives a real top-level window of another process on the X server the
// tests run on (Xvfb): finds it by title, sends it the window manager's close
// request, types keys into it through XTest and reads its pixels back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class X11Window {
public:
    X11Window();
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    bool Connected() const { return display_ != nullptr; }
    // Waits up to timeout_ms for a mapped window with this title; with a pid,
    // only that process's window counts (tests run side by side).
    bool WaitForWindow(const std::string& title, int timeout_ms, int pid = 0);
    // The WM_DELETE_WINDOW client message a window manager sends for the close button.
    void SendCloseRequest();
    // Gives the window the keyboard focus, or takes it away to no window at all.
    void Focus();
    void FocusElsewhere();
    // Presses and releases a key (an X keysym such as XK_space) through XTest,
    // giving the window the focus first.
    void TapKey(unsigned long keysym);
    void PressKey(unsigned long keysym);
    void ReleaseKey(unsigned long keysym);
    // The window's pixels as 0x00RRGGBB, row by row; none, at size 0x0, when
    // the window cannot be read.
    std::vector<uint32_t> Capture(int* width, int* height);

private:
    struct _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
};

// Whether any pixel of a capture has this colour.
bool ShowsColour(const std::vector<uint32_t>& pixels, uint32_t colour);

// Runs a program with the given arguments and stdin closed; returns its pid.
int SpawnProgram(const std::string& path, const std::vector<std::string>& arguments);
// Waits up to timeout_ms for the process; returns its exit status, or -1000 if
// it is still running (it is then killed).
int WaitForExit(int pid, int timeout_ms);
