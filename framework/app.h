// The seam between the host and the game: the application class the game
// subclasses, the delegate through which the host drives it, and the small
// module state the framework's free functions use.
#pragma once

#include "host/game.h"
#include "runtime/array.h"
#include "runtime/gc.h"
#include "runtime/text.h"

class gxtkGraphics;
class gxtkAudio;
class c_InputDevice;

// The game's application: one instance, created by the program entry.
class c_App : public Object {
public:
    // Registers the application and hands a new delegate to the host; a second
    // application is a runtime error.
    c_App();
    virtual int Create() { return 0; }
    virtual int Update() { return 0; }
    virtual int Render() { return 0; }
    // The host has stopped updating, as the window lost its focus; the
    // sounds are already paused and come back with the focus.
    virtual int Suspend() { return 0; }
};

class c_GameDelegate : public VxGameDelegate {
public:
    void mark() override;
    void HostStart() override;
    void HostSuspend() override;
    void HostResume() override;
    void HostUpdate() override;
    void HostRender() override;
    void HostKey(int event, int data) override;
    void HostMouse(int event, int data, float x, float y, float z) override;
    void HostTouch(int event, int data, float x, float y) override;
    void HostMotion(int event, int data, float x, float y, float z) override;
    void HostReleaseGraphics() override;

    gc_ref<gxtkGraphics> graphics;
    gc_ref<gxtkAudio> audio;
    gc_ref<c_InputDevice> input;
};

class c_DisplayMode : public Object {
public:
    c_DisplayMode(int mode_width, int mode_height) : width(mode_width), height(mode_height) {}
    int width;
    int height;
};

// Exists as a class; nothing instantiates it.
class c_VxGameEvent : public Object {};

class c_Array2D : public Object {
public:
    // n arrays of m zero ints; n of 0 gives the shared empty array.
    static Array<Array<int>> Create(int n, int m);
};

extern gc_root<c_App*> theApp;
extern gc_root<c_GameDelegate*> theDelegate;
extern gc_root<c_InputDevice*> inputDevice;
extern gc_root<Array<c_DisplayMode*>> displayModes;
extern gc_root<c_DisplayMode*> desktopMode;
extern int deviceWidth;
extern int deviceHeight;
extern int updateRate;
extern uint32_t randomSeed;

// Gives the framework's module state (graphics context included) its start
// values; run once by the program's global initialiser, after gc_init.
void InitFrameworkGlobals();

void SetUpdateHz(int hz);
int ElapsedMs();
// The text of a file in the data directory, or the empty string.
String LoadText(const String& path);
// The next value of the fixed-seed generator, in [0, 1).
float Random();
float Random(float range);
float Random(float low, float high);
int DeviceWidth();
int DeviceHeight();
