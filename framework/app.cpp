/*
 * Carries the host's calls into the game. The `c_App` constructor registers the one application
 * and hands the host a new `c_GameDelegate`. The host then calls the delegate's `Host*` methods,
 * which refresh the device size and pass the work on to the graphics device, the input device and
 * the application. `HostStart` creates those devices and builds the display-mode list before it
 * calls the application's `Create`, so `Create` can already use them. The module state lives in
 * collector roots and plain globals, and `InitFrameworkGlobals` resets it.
 */
#include "framework/app.h"

#include "audio/audio_device.h"
#include "framework/input_device.h"
#include "framework/map.h"
#include "framework/stack.h"
#include "graphics/context.h"
#include "graphics/device.h"
#include "graphics/font.h"
#include "host/data_path.h"
#include "host/key_codes.h"
#include "runtime/error.h"

gc_root<c_App*> theApp;
gc_root<c_GameDelegate*> theDelegate;
gc_root<c_InputDevice*> inputDevice;
gc_root<Array<c_DisplayMode*>> displayModes;
gc_root<c_DisplayMode*> desktopMode;
int deviceWidth = 0;
int deviceHeight = 0;
int updateRate = 0;
uint32_t randomSeed = 1234;

namespace {

// Every run draws the same sequence: the seed never comes from the clock.
constexpr uint32_t RANDOM_START_SEED = 1234;

// Runs at start and before every update and render, so `DeviceWidth` and `DeviceHeight` follow
// window resizes.
void RefreshDeviceSize() {
    deviceWidth = vx_game->WindowWidth();
    deviceHeight = vx_game->WindowHeight();
}

// The host's modes without duplicates, in the host's order.
void BuildDisplayModes() {
    Array<VxDisplayMode*> modes = vx_game->GetDisplayModes();
    c_IntMap2* seen = new c_IntMap2;
    c_Stack* distinct = new c_Stack;
    for (int i = 0; i < modes.Length(); ++i) {
        VxDisplayMode* mode = modes[i];
        // Packs the width above the height, so 1920x1080 gives the key 0x07800438; an equal key
        // marks a mode already kept.
        int key = (mode->width << 16) | mode->height;
        if (seen->Find(key)) continue;
        c_DisplayMode* kept = new c_DisplayMode(mode->width, mode->height);
        seen->Insert(key, kept);
        distinct->Push(kept);
    }
    displayModes = distinct->ToArray<c_DisplayMode>();
    VxDisplayMode* desktop = vx_game->GetDesktopMode();
    // With no desktop mode from the host, the current window size stands in. `HostStart` reads
    // that size before this runs.
    desktopMode = desktop ? new c_DisplayMode(desktop->width, desktop->height)
                          : new c_DisplayMode(deviceWidth, deviceHeight);
}

}  // namespace

void InitFrameworkGlobals() {
    InitGraphicsGlobals();
    theApp = nullptr;
    theDelegate = nullptr;
    inputDevice = nullptr;
    displayModes = Array<c_DisplayMode*>();
    desktopMode = nullptr;
    deviceWidth = 0;
    deviceHeight = 0;
    updateRate = 0;
    randomSeed = RANDOM_START_SEED;
}

c_App::c_App() {
    // A second application raises a runtime error before it replaces the registered one.
    if (theApp.get()) Error(String(U"App has already been created"));
    theApp = this;
    theDelegate = new c_GameDelegate;
    vx_game->SetDelegate(theDelegate);
}

Array<Array<int>> c_Array2D::Create(int n, int m) {
    Array<Array<int>> rows = gc_mark_new(Array<Array<int>>(n));
    for (int i = 0; i < n; ++i) rows[i] = gc_mark_new(Array<int>(m));
    return rows;
}

void c_GameDelegate::mark() {
    // Enqueues the three devices so the collector keeps them reachable through the delegate, then
    // lets the base class mark its own references.
    gc_enqueue(graphics);
    gc_enqueue(audio);
    gc_enqueue(input);
    VxGameDelegate::mark();
}

void c_GameDelegate::HostStart() {
    // Creates the devices, the `inputDevice` root, the device size and the display modes before
    // the application's `Create`, so `Create` finds them all ready.
    graphics = new gxtkGraphics;
    SetGraphicsDevice(graphics);
    SetFont(nullptr);
    audio = new gxtkAudio;
    input = new c_InputDevice;
    inputDevice = input.get();
    RefreshDeviceSize();
    BuildDisplayModes();
    theApp->Create();
}

void c_GameDelegate::HostSuspend() {
    audio->Suspend();
    theApp->Suspend();
}

void c_GameDelegate::HostResume() { audio->Resume(); }

void c_GameDelegate::HostUpdate() {
    RefreshDeviceSize();
    input->BeginUpdate();
    theApp->Update();
    input->EndUpdate();
}

void c_GameDelegate::HostRender() {
    RefreshDeviceSize();
    graphics->BeginRender();
    // The device's begin and end bracket the delegate's own, and the application draws innermost.
    BeginRender();
    theApp->Render();
    EndRender();
    graphics->EndRender();
}

void c_GameDelegate::HostKey(int event, int data) {
    input->KeyEvent(event, data);
    // The close button and the end key stop the program at once; nothing is saved.
    if (event == EVENT_KEY_DOWN && (data == KEY_END_PROGRAM || data == KEY_CLOSE)) Error(String());
}

void c_GameDelegate::HostMouse(int event, int data, float x, float y, float z) {
    input->MouseEvent(event, data, x, y, z);
}

void c_GameDelegate::HostTouch(int event, int data, float x, float y) {
    input->TouchEvent(event, data, x, y);
}

void c_GameDelegate::HostMotion(int event, int data, float x, float y, float z) {
    input->MotionEvent(event, data, x, y, z);
}

void c_GameDelegate::HostReleaseGraphics() { graphics->DiscardResources(); }

void SetUpdateHz(int hz) {
    updateRate = hz;
    vx_game->SetUpdateRate(hz);
}

int ElapsedMs() { return vx_game->Millisecs(); }

String LoadText(const String& path) { return vx_game->LoadTextFile(FixDataPath(path)); }

float Random() {
    // A fixed-constant linear congruential step. Starting from 1234 the seed becomes 3067928073,
    // and its top 24 bits (11984094) scaled by 2^-24 give about 0.714. Since 24 bits fit a float
    // exactly, the result never rounds up to 1.
    randomSeed = randomSeed * 1664525u + 1013904223u;
    return static_cast<float>(randomSeed >> 8) * (1.0f / 16777216.0f);
}

float Random(float range) { return range * Random(); }

// Scales the [0, 1) value, so the result lies in [low, high).
float Random(float low, float high) { return low + (high - low) * Random(); }

int DeviceWidth() { return deviceWidth; }

int DeviceHeight() { return deviceHeight; }
