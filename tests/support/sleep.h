// Waiting in real time, for tests that drive another process or an X server
// and must give them time to act.
#pragma once

#include <chrono>
#include <thread>

inline void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
