// The host: the one object that owns the platform side of the game. VxGame is
// the portable interface, with do-nothing defaults so that tests of the layers
// above can subclass it; VxGlfwGame (host/glfw_game.h) is the real one.
//
// Every notification to the delegate is followed by one collection step; that
// is the only moment the collector runs, so nothing is held on the stack then.
#pragma once

#include <cstdio>

#include "host/key_codes.h"
#include "runtime/array.h"
#include "runtime/gc.h"
#include "runtime/text.h"

// The application side of the host: ten notifications, in this slot order.
class VxGameDelegate : public Object {
public:
    virtual void HostStart() {}
    virtual void HostSuspend() {}
    virtual void HostResume() {}
    virtual void HostUpdate() {}
    virtual void HostRender() {}
    virtual void HostKey(int event, int data) { (void)event, (void)data; }
    virtual void HostMouse(int event, int data, float x, float y, float z) {
        (void)event, (void)data, (void)x, (void)y, (void)z;
    }
    virtual void HostTouch(int event, int data, float x, float y) {
        (void)event, (void)data, (void)x, (void)y;
    }
    virtual void HostMotion(int event, int data, float x, float y, float z) {
        (void)event, (void)data, (void)x, (void)y, (void)z;
    }
    virtual void HostReleaseGraphics() {}
};

class VxDisplayMode : public Object {
public:
    VxDisplayMode(int mode_width, int mode_height) : width(mode_width), height(mode_height) {}
    int width;
    int height;
    int format = 0;
    int depth = 0;
    int hertz = 0;
};

// OpenWindow's flag bits; a window without WINDOW_FULLSCREEN is centred on the
// desktop.
constexpr int WINDOW_FULLSCREEN = 1;
constexpr int WINDOW_RESIZABLE = 2;
constexpr int WINDOW_DECORATED = 4;
constexpr int WINDOW_FLOATING = 8;
constexpr int WINDOW_DEPTH_BUFFER = 16;
constexpr int WINDOW_SINGLE_BUFFER = 32;
// With WINDOW_FULLSCREEN: the second monitor, or the last one when there is one.
constexpr int WINDOW_SECOND_MONITOR = 64;
constexpr int WINDOW_STENCIL_BUFFER = 128;

// Counts window creations; GL objects made under an older value are gone.
extern int context_generation;

// Event codes of KeyEvent and MouseEvent; a key event's data is a code of
// host/key_codes.h.
enum {
    EVENT_KEY_DOWN = 1,
    EVENT_KEY_UP = 2,
    EVENT_KEY_CHAR = 3,
    EVENT_MOUSE_DOWN = 4,
    EVENT_MOUSE_UP = 5,
    EVENT_MOUSE_MOVE = 6,
};

class VxGame {
public:
    VxGame();
    virtual ~VxGame();

    virtual void SetDelegate(VxGameDelegate* delegate);
    virtual VxGameDelegate* Delegate();
    virtual void SetKeyboardEnabled(bool enabled);
    virtual bool KeyboardEnabled();
    virtual void SetUpdateRate(int hz);
    virtual int UpdateRate();
    virtual bool Started();
    virtual bool Suspended();
    virtual int Millisecs();
    virtual void GetDate(Array<int> date);
    // 0 on success, -1 when the file cannot be opened, -2 on a short write.
    virtual int SaveState(const String& state);
    virtual String LoadState();
    // The decoded text of the file, or the empty string when it cannot be read.
    virtual String LoadTextFile(const String& path);
    // The first max_chars characters of the file's text, the rest of which is
    // never read, so memory stays small whatever the file's size; the empty
    // string when it cannot be read. A file that is not valid UTF-8 only
    // past what is read decodes as UTF-8.
    String LoadTextStart(const String& path, int max_chars);
    virtual int CountJoysticks(bool update);
    virtual bool PollJoystick(int port, Array<float> x, Array<float> y, Array<float> z, Array<bool> buttons);
    virtual void OpenUrl(const String& url);
    virtual void SetMouseVisible(bool visible);
    virtual void SetMousePosition(double x, double y);
    virtual void SetClipboard(const String& text);
    virtual String GetClipboard();
    virtual int WindowWidth();
    virtual int WindowHeight();
    virtual void OpenWindow(int width, int height, int flags);
    virtual void SetWindowIcon(const String& path);
    virtual void SetWindowPosition(int x, int y);
    virtual void SetWindowSize(int width, int height);
    virtual void SetWindowSizeLimits(int min_width, int min_height, int max_width, int max_height);
    virtual void SetWindowTitle(const String& title);
    virtual Array<VxDisplayMode*> GetDisplayModes();
    virtual VxDisplayMode* GetDesktopMode();
    virtual void SetSwapInterval(int interval);
    // Whether the window covers its monitor; a host without one never does.
    virtual bool FullScreen();
    // Switches to or from the full screen; does nothing without a window, or
    // when the monitor's mode cannot be read (FullScreen then stays false).
    virtual void SetFullScreen(bool full_screen);
    virtual String ResolvePath(const String& path);
    // A stdio handle the caller closes, or null.
    virtual FILE* OpenFile(const String& path, const String& mode);
    // The whole file in a malloc'd block the caller frees, or null (length untouched).
    virtual unsigned char* LoadData(const String& path, int* length);
    // Decoded 8-bit pixels with the file's own channel count, malloc'd; or null.
    virtual unsigned char* LoadImageData(const String& path, int* width, int* height, int* depth);
    // Interleaved PCM frames, malloc'd; or null with the out-values untouched.
    virtual unsigned char* LoadAudioData(const String& path, int* length, int* channels, int* format,
                                         int* hertz);
    [[noreturn]] virtual void HandleUncaught(ThrowableObject* exception);
    virtual void CollectGarbage();

    virtual void StartGame();
    virtual void SuspendGame();
    virtual void ResumeGame();
    virtual void UpdateGame();
    virtual void RenderGame();
    virtual void KeyEvent(int event, int data);
    virtual void MouseEvent(int event, int data, float x, float y, float z);
    virtual void TouchEvent(int event, int data, float x, float y);
    virtual void MotionEvent(int event, int data, float x, float y, float z);
    virtual void GraphicsDiscarded();

protected:
    // Calls the delegate, hands an escaping language exception to
    // HandleUncaught, then runs the collection step.
    template <class Call>
    void Notify(Call call);

    VxGameDelegate* delegate_ = nullptr;
    bool keyboard_enabled_ = false;
    int update_rate_ = 0;
    bool started_ = false;
    bool suspended_ = false;
};

// The single host instance, set by its constructor.
extern VxGame* vx_game;
