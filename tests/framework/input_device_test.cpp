/*
 * Drives c_InputDevice with the key, character and mouse events a host sends, and reads the
 * results through IsKeyDown, KeyHitCount and NextChar after installing the device in the global
 * inputDevice. BeginUpdate and EndUpdate bracket a tick: hits and typed characters can be read
 * within it and are gone after EndUpdate, while held keys persist. JoystickHost replaces the
 * host's joystick poll, so tests decide which ports are present and which buttons are down.
 * Joystick buttons then read as keys from 256 upward, 32 per port.
 */
#include "framework/input_device.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/app.h"
#include "host/game.h"

namespace {

// Stands in for the host's joysticks: ports below `present` report the
// buttons in `pressed`; every poll is recorded.
class JoystickHost : public VxGame {
public:
    // Button b reports bit b of pressed[port]. Ports at or past present return false, which is how
    // an unplugged pad looks, and each call is recorded in polled.
    bool PollJoystick(int port, Array<float>, Array<float>, Array<float>, Array<bool> buttons) override {
        polled.push_back(port);
        if (port >= present) return false;
        for (int b = 0; b < buttons.Length(); ++b) buttons[b] = pressed[port] >> b & 1;
        return true;
    }
    int present = 0;
    uint32_t pressed[4] = {};
    std::vector<int> polled;
};

struct Event {
    int event, data;
};

struct TickExpectation {
    const char* name;
    std::vector<Event> events;
    std::vector<int> held;                  // keys that must read as down after the events
    std::vector<std::pair<int, int>> hits;  // (key, hit count) in the tick
    std::vector<int> chars;                 // characters NextChar hands out, in order
};

class InputDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        input = new c_InputDevice;
        inputDevice = input;
    }
    void TearDown() override { inputDevice = nullptr; }

    void Send(const std::vector<Event>& events) {
        for (const Event& e : events) {
            // Event codes up to EVENT_KEY_CHAR go to KeyEvent; the rest are mouse events, sent
            // with fixed extra arguments.
            if (e.event <= EVENT_KEY_CHAR) {
                input->KeyEvent(e.event, e.data);
            } else {
                input->MouseEvent(e.event, e.data, 5, 6, 7);
            }
        }
    }

    JoystickHost host;
    c_InputDevice* input = nullptr;
};

TEST_F(InputDeviceTest, EventSequencesGiveHeldKeysHitsAndCharacters) {
    // In these cases 1 is key down, 2 key up, 3 a typed character, and 4 and 5 mouse press and
    // release. Mouse button 0 reads as key 1 and key 384, and button 1 reads as key 2 only.
    const TickExpectation cases[] = {
        {"press and release within a tick", {{1, 65}, {2, 65}}, {}, {{65, 1}}, {}},
        {"held key", {{1, 37}}, {37}, {{37, 1}}, {}},
        {"auto-repeat adds no hit", {{1, 37}, {1, 37}, {1, 37}}, {37}, {{37, 1}}, {}},
        {"two presses count twice", {{1, 32}, {2, 32}, {1, 32}}, {32}, {{32, 2}}, {}},
        {"typed characters in order", {{3, 'a'}, {3, 'b'}, {3, 13}}, {}, {}, {'a', 'b', 13}},
        {"left mouse button is the first touch", {{4, 0}}, {1, 384}, {{1, 1}, {384, 1}}, {}},
        {"right mouse button", {{4, 1}}, {2}, {{2, 1}, {384, 0}}, {}},
        {"releasing the mouse releases the touch", {{4, 0}, {5, 0}}, {}, {{1, 1}, {384, 1}}, {}},
        {"keys outside the space are ignored", {{1, 0}, {1, 512}, {1, -1}}, {}, {{0, 0}, {512, 0}}, {}},
    };
    for (const TickExpectation& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh device, so no hit, held key or character carries over from the
        // one before.
        input = new c_InputDevice;
        inputDevice = input;
        Send(c.events);
        input->BeginUpdate();
        for (int key : c.held) EXPECT_EQ(IsKeyDown(key), 1) << key;
        for (auto [key, count] : c.hits) EXPECT_EQ(KeyHitCount(key), count) << key;
        for (int ch : c.chars) EXPECT_EQ(NextChar(), ch);
        // Once the expected characters are drained, NextChar returns 0.
        EXPECT_EQ(NextChar(), 0);
        input->EndUpdate();
        for (auto [key, count] : c.hits) EXPECT_EQ(KeyHitCount(key), 0) << key;
    }
}

TEST_F(InputDeviceTest, HitsAndCharactersLastExactlyOneTick) {
    Send({{1, 32}, {3, 'x'}});
    input->BeginUpdate();
    input->EndUpdate();
    input->BeginUpdate();
    EXPECT_EQ(KeyHitCount(32), 0);
    EXPECT_EQ(IsKeyDown(32), 1);
    EXPECT_EQ(NextChar(), 0);
}

TEST_F(InputDeviceTest, AtMost33HitsAnd32CharactersPerTick) {
    // Keys 40 to 79 all go down, but only the first 33 are recorded as hits: 40 to 72 are hit and
    // 73 is not. Key 79 still reads as held, and only 32 of the 40 characters are queued.
    for (int key = 40; key < 80; ++key) input->KeyEvent(EVENT_KEY_DOWN, key);
    for (int c = 0; c < 40; ++c) input->KeyEvent(EVENT_KEY_CHAR, 'a' + c % 26);
    EXPECT_EQ(input->hitKeyCount, 33);
    EXPECT_EQ(KeyHitCount(72), 1);
    EXPECT_EQ(KeyHitCount(73), 0);
    EXPECT_EQ(IsKeyDown(79), 1);
    int received = 0;
    while (NextChar()) ++received;
    EXPECT_EQ(received, 32);
}

// Counters past their invariants, as a faulty change to the device would leave them.
TEST_F(InputDeviceTest, CountersOutsideTheirInvariantsAreAProgrammingError) {
    // Without assertions compiled in, these states would not stop the process, so the test is
    // skipped.
    if (!VX_ASSERTIONS) GTEST_SKIP() << "assertions are compiled out of this build";
    struct Case {
        const char* name;
        int hitKeyCount, charGet, charPut;
        void (*read)(c_InputDevice*);
    };
    // Each case pushes one counter past its limit: 34 hits against the 33-entry list, a put index
    // of 33 against the 32-character queue, and a get index ahead of the put index.
    const Case cases[] = {
        {"hits past the list", 34, 0, 0, [](c_InputDevice* in) { in->EndUpdate(); }},
        {"read past the queue", 0, 0, 33, [](c_InputDevice* in) { in->GetChar(); }},
        {"read before the writes", 0, 2, 1, [](c_InputDevice* in) { in->GetChar(); }},
    };
    for (const Case& c : cases) {
        input->hitKeyCount = c.hitKeyCount;
        input->charGet = c.charGet;
        input->charPut = c.charPut;
        EXPECT_DEATH(c.read(input), "assertion failed") << c.name;
    }
}

TEST_F(InputDeviceTest, QueriesOutsideTheKeySpaceAreZero) {
    EXPECT_EQ(IsKeyDown(0), 0);
    EXPECT_EQ(IsKeyDown(512), 0);
    EXPECT_EQ(KeyHitCount(-1), 0);
}

TEST_F(InputDeviceTest, JoystickButtonsArePolledThroughTheHost) {
    host.present = 2;
    host.pressed[0] = 1u << 3;
    host.pressed[1] = 1u << 31;
    input->BeginUpdate();
    // Polling stops at the first port that reports absent, so port 2 is asked once and no later
    // port is.
    EXPECT_EQ(host.polled, (std::vector<int>{0, 1, 2}));
    // Button 3 of port 0 is key 259; button 31 of port 1 is 256 + 32 + 31 = 319.
    EXPECT_EQ(IsKeyDown(256 + 3), 1);
    EXPECT_EQ(KeyHitCount(256 + 3), 1);
    EXPECT_EQ(IsKeyDown(256 + 32 + 31), 1);
    input->EndUpdate();

    host.pressed[0] = 0;
    input->BeginUpdate();
    EXPECT_EQ(IsKeyDown(256 + 3), 0);
    // Button 31 of port 1 is still down, but its hit belonged to the previous tick.
    EXPECT_EQ(KeyHitCount(256 + 32 + 31), 0);
}

TEST_F(InputDeviceTest, PortsAfterAMissingOneAreNeverPolled) {
    host.present = 0;
    input->BeginUpdate();
    EXPECT_EQ(host.polled, (std::vector<int>{0}));
}

// An unplugged pad never reports the release of the button it had down: a
// D-pad held at that moment must not go on moving the piece.
TEST_F(InputDeviceTest, ButtonsOfAJoystickThatIsGoneReadAsReleased) {
    host.present = 2;
    host.pressed[0] = 1u << 8;
    host.pressed[1] = 1u << 2;
    input->BeginUpdate();
    input->EndUpdate();
    host.present = 0;
    input->BeginUpdate();
    // Once present drops to 0, the buttons of both ports read as released, even though no release
    // was ever reported.
    EXPECT_EQ(IsKeyDown(256 + 8), 0);
    EXPECT_EQ(IsKeyDown(256 + 32 + 2), 0);
}

}  // namespace
