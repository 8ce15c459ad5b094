/*
 * The portable host's default behaviour. Each constructed host makes itself the global vx_game.
 * Platform queries answer with nothing: zero sizes, empty strings, null data, no joysticks. The
 * lifecycle and input entry points first check started_ and suspended_, then go through Notify.
 * Notify calls the delegate, passes a thrown ThrowableObject* to HandleUncaught, and runs one
 * collection step. StartGame has to come first, because every other entry point drops its call
 * until the game has started.
 */
#include "host/game.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iterator>

#include "runtime/error.h"
#include "runtime/gc_check.h"

// Starts at 0; VxGlfwGame::OpenWindow raises it after each successful window creation.
int context_generation = 0;
VxGame* vx_game = nullptr;

// A newer host takes over vx_game from any earlier one.
VxGame::VxGame() { vx_game = this; }

VxGame::~VxGame() {
    // The pointer is cleared only while it still names this host, so destroying an older host
    // after a newer one was built leaves the newer one reachable.
    if (vx_game == this) vx_game = nullptr;
}

void VxGame::SetDelegate(VxGameDelegate* delegate) { delegate_ = delegate; }
VxGameDelegate* VxGame::Delegate() { return delegate_; }
void VxGame::SetKeyboardEnabled(bool enabled) { keyboard_enabled_ = enabled; }
bool VxGame::KeyboardEnabled() { return keyboard_enabled_; }
void VxGame::SetUpdateRate(int hz) { update_rate_ = hz; }
int VxGame::UpdateRate() { return update_rate_; }
bool VxGame::Started() { return started_; }
bool VxGame::Suspended() { return suspended_; }
int VxGame::Millisecs() { return 0; }

void VxGame::GetDate(Array<int> date) {
    std::time_t now = std::time(nullptr);
    std::tm local;
    // When the local time cannot be worked out, date is left untouched.
    if (!localtime_r(&now, &local)) return;
    // Seven values: year, month from 1, day, hour, minute, second, then a fixed 0.
    const int fields[] = {
        local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0};
    // A shorter array gets only the leading fields; for example, length 3 receives year, month and
    // day. A longer array keeps its extra elements as they were.
    int count = std::min(date.Length(), static_cast<int>(std::size(fields)));
    for (int i = 0; i < count; ++i) date[i] = fields[i];
}

int VxGame::CountJoysticks(bool) { return 0; }
bool VxGame::PollJoystick(int, Array<float>, Array<float>, Array<float>, Array<bool>) { return false; }
void VxGame::OpenUrl(const String&) {}
void VxGame::SetMouseVisible(bool) {}
void VxGame::SetMousePosition(double, double) {}
void VxGame::SetClipboard(const String&) {}
String VxGame::GetClipboard() { return String(); }
int VxGame::WindowWidth() { return 0; }
int VxGame::WindowHeight() { return 0; }
void VxGame::OpenWindow(int, int, int) {}
void VxGame::SetWindowIcon(const String&) {}
void VxGame::SetWindowPosition(int, int) {}
void VxGame::SetWindowSize(int, int) {}
void VxGame::SetWindowSizeLimits(int, int, int, int) {}
void VxGame::SetWindowTitle(const String&) {}
Array<VxDisplayMode*> VxGame::GetDisplayModes() { return Array<VxDisplayMode*>(); }
VxDisplayMode* VxGame::GetDesktopMode() { return nullptr; }
void VxGame::SetSwapInterval(int) {}
bool VxGame::FullScreen() { return false; }
void VxGame::SetFullScreen(bool) {}
String VxGame::ResolvePath(const String& path) { return path; }
unsigned char* VxGame::LoadImageData(const String&, int*, int*, int*) { return nullptr; }
unsigned char* VxGame::LoadAudioData(const String&, int*, int*, int*, int*) { return nullptr; }

void VxGame::HandleUncaught(ThrowableObject*) {
    Print(String(U"Talvex Runtime Error : Uncaught Talvex Exception"));
    std::exit(-1);
}

void VxGame::CollectGarbage() {
    gc_mark_now(delegate_);
    if (GC_STRESS) {
        gc_stress_collect();
    } else {
        gc_collect();
    }
}

// Only a ThrowableObject* is caught, and HandleUncaught never returns. The collection after the
// try therefore follows only a normal return from the delegate, or a call made with no delegate.
template <class Call>
void VxGame::Notify(Call call) {
    try {
        // Tests and tools drive a host without an application.
        if (delegate_) call(delegate_);
    } catch (ThrowableObject* exception) {
        HandleUncaught(exception);
    }
    CollectGarbage();
}

void VxGame::StartGame() {
    if (started_) return;
    // The flag is set before HostStart runs, so Started() already reads true inside it, and later
    // calls return early.
    started_ = true;
    Notify([](VxGameDelegate* d) { d->HostStart(); });
}

void VxGame::SuspendGame() {
    // Only a started game that is running can be suspended, so repeated calls send a single
    // HostSuspend.
    if (!started_ || suspended_) return;
    suspended_ = true;
    Notify([](VxGameDelegate* d) { d->HostSuspend(); });
}

void VxGame::ResumeGame() {
    if (!started_ || !suspended_) return;
    suspended_ = false;
    Notify([](VxGameDelegate* d) { d->HostResume(); });
}

void VxGame::UpdateGame() {
    // Updates stop while the game is suspended, but rendering and input events still reach the
    // delegate once it has started.
    if (!started_ || suspended_) return;
    Notify([](VxGameDelegate* d) { d->HostUpdate(); });
}

void VxGame::RenderGame() {
    if (!started_) return;
    Notify([](VxGameDelegate* d) { d->HostRender(); });
}

void VxGame::KeyEvent(int event, int data) {
    if (!started_) return;
    // The lambda captures the event arguments by value, since Notify calls it later through the
    // template.
    Notify([=](VxGameDelegate* d) { d->HostKey(event, data); });
}

void VxGame::MouseEvent(int event, int data, float x, float y, float z) {
    if (!started_) return;
    Notify([=](VxGameDelegate* d) { d->HostMouse(event, data, x, y, z); });
}

void VxGame::TouchEvent(int event, int data, float x, float y) {
    if (!started_) return;
    Notify([=](VxGameDelegate* d) { d->HostTouch(event, data, x, y); });
}

void VxGame::MotionEvent(int event, int data, float x, float y, float z) {
    if (!started_) return;
    Notify([=](VxGameDelegate* d) { d->HostMotion(event, data, x, y, z); });
}

void VxGame::GraphicsDiscarded() {
    if (!started_) return;
    Notify([](VxGameDelegate* d) { d->HostReleaseGraphics(); });
}
