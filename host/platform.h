// What differs between the desktop and the browser: the few services below,
// which host/desktop/ and host/web/ each implement in full (the build compiles
// one of the two), and the screen operations of VxGlfwGame that those folders
// define. Everything else of the host is the same on both.
#pragma once

#include <string>

#include "runtime/text.h"

#ifdef __EMSCRIPTEN__
#include <functional>
#endif

struct GLFWwindow;

// The directory of the running program, without the trailing "/"; its "data"
// directory holds the game's files. Without it no data file can be found, so
// failing to find it stops the process.
String ProgramDirectory();

// Where saved files go, ending in "/", given the data directory (also ending
// in "/"); empty when there is no such place, so that saving reports it
// cannot write.
String SavedFilesDirectory(const String& data_directory);

// Makes the saved files written so far outlive the program: false when the
// storage refused them (full, or not available at all).
bool PersistSavedFiles();

// Swaps the names of two files in one step. False where the file system
// cannot (errno EINVAL or ENOSYS) and on any other failure (errno says which).
bool ExchangeFiles(const char* first, const char* second);

// Shows url in the player's web browser; nothing happens when it cannot.
void OpenUrlInBrowser(const std::string& url);

// Lets seconds pass before the next frame; with none left it returns at once
// where the frame has already been shown.
void WaitBetweenFrames(double seconds);

// Delivers the window's input events that arrived since the last call.
void PollWindowEvents();

// Waits for the player to come back (an event, or the page shown again), then
// delivers the events as PollWindowEvents does.
void WaitForWindowEvents();

// Whether the player has the game in front of them: its window has the input
// focus, or its page is the visible one.
bool WindowActive(GLFWwindow* window);

// Whole frame-buffer pixels per game unit that a new window on this screen
// takes: the whole part of the screen's scale, at least 1.
int WholeContentScale(GLFWwindow* window);

// Each input callback is installed as AtPoll<Callback>. The desktop's GLFW
// calls back from inside its event poll, between the game's updates; the
// browser's calls back as soon as an event arrives, even while an update is
// waiting on the page, so there the call waits in a queue that the next poll
// empties.
#ifdef __EMSCRIPTEN__
void QueueWindowEvent(std::function<void()> event);

template <auto Callback>
struct QueuedCallback;
template <class... Args, void (*Callback)(GLFWwindow*, Args...)>
struct QueuedCallback<Callback> {
    static void Call(GLFWwindow* window, Args... args) {
        QueueWindowEvent([=] { Callback(window, args...); });
    }
};
template <auto Callback>
constexpr auto AtPoll = &QueuedCallback<Callback>::Call;
#else
template <auto Callback>
constexpr auto AtPoll = Callback;
#endif
