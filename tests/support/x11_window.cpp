/*
 * Works on the X server named by DISPLAY through Xlib. WaitForWindow polls the window tree every
 * 50 ms until it finds a viewable window with the wanted title (and _NET_WM_PID, if one is given).
 * It stores that window in window_, which the close, focus, key and capture methods act on, so
 * WaitForWindow must succeed before them. SpawnProgram and WaitForExit start and reap the program,
 * polling every 20 ms.
 */
#include "tests/support/x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "tests/support/sleep.h"

// posix_spawn takes the environment explicitly; passing environ gives the child this process's
// variables, such as DISPLAY.
extern char** environ;

namespace {

bool HasTitle(Display* display, Window window, const std::string& title) {
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name) return false;
    bool match = title == name;
    XFree(name);
    return match;
}

// The _NET_WM_PID that GLFW puts on its windows, or 0.
long WindowPid(Display* display, Window window) {
    Atom type;
    int format;
    unsigned long count, remaining;
    unsigned char* data = nullptr;
    Atom property = XInternAtom(display, "_NET_WM_PID", False);
    // Asks for one 32-bit item; Xlib returns 32-bit properties as an array of long, which is why
    // the value is read as a long.
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &remaining, &data) != Success ||
        !data) {
        return 0;
    }
    long pid = count == 1 ? *reinterpret_cast<long*>(data) : 0;
    XFree(data);
    return pid;
}

bool IsWanted(Display* display, Window window, const std::string& title, int pid) {
    XWindowAttributes attributes;
    // The title is checked first, so the pid property is fetched only for windows that already
    // match; a pid of 0 accepts any process.
    return HasTitle(display, window, title) && XGetWindowAttributes(display, window, &attributes) &&
           attributes.map_state == IsViewable && (pid == 0 || WindowPid(display, window) == pid);
}

Window FindWindow(Display* display, Window root, const std::string& title, int pid) {
    Window root_return, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &root_return, &parent, &children, &count)) return 0;
    Window found = 0;
    // Depth-first: a matching child is taken at once, otherwise its subtree is searched, and the
    // loop ends at the first hit.
    for (unsigned int i = 0; i < count && !found; ++i) {
        found = IsWanted(display, children[i], title, pid) ? children[i]
                                                           : FindWindow(display, children[i], title, pid);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

// A window that changes size or goes away while it is being read raises an X
// error; Xlib's default handler would end the test process, leaving the game
// and the test's own server behind. The failed call reports it instead.
static int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The handler applies to Xlib as a whole, so it also silences errors on any other connection in
// the process.
X11Window::X11Window() : display_(XOpenDisplay(nullptr)) { XSetErrorHandler(IgnoreXError); }

X11Window::~X11Window() {
    if (display_) XCloseDisplay(display_);
}

bool X11Window::WaitForWindow(const std::string& title, int timeout_ms, int pid) {
    // Stops at once when no display was opened; with timeout_ms 120 it searches at 0, 50 and 100
    // ms, three tries, plus the time each search takes.
    for (int waited = 0; display_ && waited < timeout_ms; waited += 50) {
        window_ = FindWindow(display_, DefaultRootWindow(display_), title, pid);
        if (window_) return true;
        SleepMs(50);
    }
    return false;
}

void X11Window::SendCloseRequest() {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the event goes only to the client that created the window, as a
    // window manager's close request would.
    XSendEvent(display_, window_, False, NoEventMask, &event);
    XFlush(display_);
}

// Without a window manager the pointer decides nothing; the focus is set.
void X11Window::Focus() {
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XFlush(display_);
}

void X11Window::FocusElsewhere() {
    XSetInputFocus(display_, None, RevertToNone, CurrentTime);
    XFlush(display_);
}

void X11Window::PressKey(unsigned long keysym) {
    Focus();
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), True, CurrentTime);
    XFlush(display_);
}

void X11Window::ReleaseKey(unsigned long keysym) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), False, CurrentTime);
    XFlush(display_);
}

void X11Window::TapKey(unsigned long keysym) {
    PressKey(keysym);
    SleepMs(30);
    ReleaseKey(keysym);
}

std::vector<uint32_t> X11Window::Capture(int* width, int* height) {
    XWindowAttributes attributes;
    XImage* image = nullptr;
    if (XGetWindowAttributes(display_, window_, &attributes)) {
        // Reads the whole window at the size just read; if the window changed in between,
        // XGetImage fails, the error handler swallows the error, and the result is null.
        image = XGetImage(display_, window_, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    }
    std::vector<uint32_t> pixels;
    *width = image ? attributes.width : 0;
    *height = image ? attributes.height : 0;
    if (!image) return pixels;
    pixels.reserve(static_cast<size_t>(*width) * *height);
    for (int y = 0; y < *height; ++y) {
        // The mask keeps only the low 24 colour bits of each pixel.
        for (int x = 0; x < *width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return pixels;
}

bool ShowsColour(const std::vector<uint32_t>& pixels, uint32_t colour) {
    return std::find(pixels.begin(), pixels.end(), colour) != pixels.end();
}

int SpawnProgram(const std::string& path, const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Stdin is replaced by /dev/null, so the program never reads the test runner's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int WaitForExit(int pid, int timeout_ms) {
    for (int waited = 0; waited < timeout_ms; waited += 20) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // A death by signal is reported as a shell would: killed by SIGTERM (15) gives 143.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        SleepMs(20);
    }
    // After the timeout the process is killed and reaped, so no stray game outlives the test; a
    // timeout_ms of 0 kills at once without a single check.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1000;
}
