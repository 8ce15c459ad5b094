// The browser's side of host/platform.h, through emscripten: the page's files
// and storage, its event queue and its visibility. The program runs under
// ASYNCIFY, so a wait here hands control back to the browser and resumes the
// same C++ stack afterwards.
#include "host/platform.h"

#include <GLFW/glfw3.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "host/joystick.h"

namespace {

// The page preloads the game's files into <this>/data.
constexpr char PROGRAM_DIRECTORY[] = "/game";
// The site's storage (IndexedDB) as a directory; the page mounts it, reads it
// in before the program starts and makes it the working directory, so the
// saved state lands there as well.
constexpr char SAVED_DIRECTORY[] = "/saved/";

std::vector<std::function<void()>> queued_events;

// clang-format off
EM_JS(int, PageVisible, (), { return document.hidden ? 0 : 1; });

EM_JS(void, OpenTab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });

// 1 when the storage took every file, 0 when it refused them.
EM_ASYNC_JS(int, WriteStorage, (), { return await Module.vxWriteStorage(); });

// A hidden page gets no input: nothing but its return can wake the game.
EM_ASYNC_JS(void, WaitUntilPageVisible, (), {
    await new Promise(function(resolve) {
        if (!document.hidden) return resolve();
        document.addEventListener("visibilitychange", function() { resolve(); }, {once: true});
    });
});
// clang-format on

}  // namespace

String ProgramDirectory() { return String::From8Bit(PROGRAM_DIRECTORY); }

String SavedFilesDirectory(const String&) { return String::From8Bit(SAVED_DIRECTORY); }

// Beside the scores, so the site's storage keeps them too.
String SettingsDirectory() { return String::From8Bit(SAVED_DIRECTORY); }

bool PersistSavedFiles() { return WriteStorage() != 0; }

void OpenUrlInBrowser(const std::string& url) { OpenTab(url.c_str()); }

// Whatever the wait, the browser gets control: only then does it show the
// frame just drawn and deliver input.
void WaitBetweenFrames(double seconds) {
    emscripten_sleep(static_cast<unsigned>(std::max(0.0, std::floor(seconds * 1000))));
}

void QueueWindowEvent(std::function<void()> event) { queued_events.push_back(std::move(event)); }

// An event may queue another (a size change it causes): it runs in this poll.
void PollWindowEvents() {
    for (size_t i = 0; i < queued_events.size(); ++i) {
        std::function<void()> event = std::move(queued_events[i]);
        event();
    }
    queued_events.clear();
}

void WaitForWindowEvents() {
    WaitUntilPageVisible();
    PollWindowEvents();
}

// The browser's GLFW predates gamepad mappings: the Gamepad API hands over
// every pad it knows in the standard mapping already (PlatformJoystickLayout).
const JoystickReader glfw_joystick_reader = {glfwJoystickPresent, nullptr, nullptr, glfwGetJoystickAxes,
                                             glfwGetJoystickButtons};

bool ReadMappedGamepad(const JoystickReader&, int, Array<float>, Array<float>, Array<float>, Array<bool>) {
    return false;
}

bool AddGamepadMappings(const char*) { return false; }

// The Gamepad API reports the pads a browser knows in its standard mapping.
const JoystickLayout& PlatformJoystickLayout(int, int) { return STANDARD_GAMEPAD_LAYOUT; }

bool WindowActive(GLFWwindow*) { return PageVisible() != 0; }
