// OpenAL Soft set-up for the device tests: a configuration file of the test's
// own, and a wait for OpenAL to report a source state. OpenAL Soft reads its
// configuration once per process, before the first device opens.
#pragma once

#include <AL/al.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/audio/sound_test_host.h"
#include "tests/audio/wav_builder.h"

// Points OpenAL Soft at a configuration holding config_text, replacing any
// driver choice from the environment.
inline void UseOpenAlConfig(const std::string& config_text) {
    std::string path = TempPath("alsoft.conf");
    wav::WriteFile(path, config_text);
    setenv("ALSOFT_CONF", path.c_str(), 1);
    unsetenv("ALSOFT_DRIVERS");
}

inline ALint AlSourceState(ALuint source) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// Waits until done() holds; false if it never does within a generous bound.
// The bound only keeps a broken build from hanging, nothing is timed.
template <class Condition>
bool WaitFor(Condition done) {
    for (int tries = 0; tries < 1000; ++tries) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
