// Window events through the callbacks that OpenWindow installs on a real
// window. The callbacks are taken back from GLFW (each glfwSet...Callback
// returns the one it replaces) and called as GLFW would call them.
#include <map>

#include "host/gamepad_mappings.h"
#include "tests/host/glfw_fixture.h"
#include "tests/support/fake_joysticks.h"
#include "tests/support/scratch_dir.h"

namespace {

class HostInputTest : public GlfwTest {
protected:
    void SetUp() override {
        GlfwTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ReadDesktopMode(game_);
        game_.OpenWindow(GAME_WINDOW_WIDTH, GAME_WINDOW_HEIGHT, GAME_WINDOW_FLAGS);
        window_ = game_.Window();
        delegate_ = new RecordingDelegate;
        game_.SetDelegate(delegate_);
        game_.StartGame();
        delegate_->log.clear();
    }

    template <class Callback, class Setter>
    static Callback Installed(GLFWwindow* window, Setter set) {
        // Calling the setter with nullptr hands back the callback OpenWindow installed, and the
        // second call puts it back so the window keeps receiving events after the test has taken
        // it.
        Callback callback = set(window, nullptr);
        set(window, callback);
        return callback;
    }
    GLFWkeyfun KeyCallback() { return Installed<GLFWkeyfun>(window_, glfwSetKeyCallback); }
    // Swapping leaves the delegate's log empty, so each check sees only the events since the
    // previous TakeLog.
    std::vector<std::string> TakeLog() {
        std::vector<std::string> log;
        log.swap(delegate_->log);
        return log;
    }

    VxGlfwGame game_;
    GLFWwindow* window_ = nullptr;
    RecordingDelegate* delegate_ = nullptr;
};

// The framework code of every GLFW key that has one; all other keys are ignored.
std::map<int, int> ExpectedKeyCodes() {
    // Maps GLFW key number to framework code; left and right variants share one code, e.g. 340 and
    // 344 both give 16.
    std::map<int, int> codes = {
        {32, 32},  {39, 222}, {44, 188},  {45, 189},  {46, 190},  {47, 191},  {59, 186},  {61, 187},
        {91, 219}, {92, 220}, {93, 221},  {96, 192},  {256, 27},  {257, 13},  {258, 9},   {259, 8},
        {260, 45}, {261, 46}, {262, 39},  {263, 37},  {264, 40},  {265, 38},  {266, 33},  {267, 34},
        {268, 36}, {269, 35}, {330, 110}, {331, 111}, {332, 106}, {333, 109}, {334, 107}, {340, 16},
        {344, 16}, {341, 17}, {345, 17},  {34, 222},  {126, 192},
    };
    for (int key = '0'; key <= '9'; ++key) codes[key] = key;
    for (int key = 'A'; key <= 'Z'; ++key) codes[key] = key;
    // GLFW 290..301 become 112..123, and 320..329 become 96..105.
    for (int i = 0; i < 12; ++i) codes[290 + i] = 112 + i;
    for (int i = 0; i < 10; ++i) codes[320 + i] = 96 + i;
    return codes;
}

// The character event that follows a key-down of code, if any.
std::vector<std::string> ControlCharacterEvents(int code) {
    // Codes with no character of their own send one after the key-down; navigation codes 33..40
    // and code 45 send code plus 65536, e.g. 37 gives 65573.
    std::map<int, int> characters = {{8, 8}, {9, 9}, {13, 13}, {27, 27}, {46, 127}, {45, 65536 + 45}};
    for (int navigation = 33; navigation <= 40; ++navigation) characters[navigation] = 65536 + navigation;
    auto found = characters.find(code);
    if (found == characters.end()) return {};
    return {"key 3 " + std::to_string(found->second)};
}

TEST_F(HostInputTest, EveryGlfwKeyTranslatesThroughTheKeyTable) {
    GLFWkeyfun key_callback = KeyCallback();
    std::map<int, int> codes = ExpectedKeyCodes();
    // F11 has a code, but the host keeps the key for its full screen.
    codes.erase(GLFW_KEY_F11);
    // Starting at -1 and running ten past GLFW_KEY_LAST checks that unknown and out-of-range
    // numbers also produce no events.
    for (int key = -1; key <= GLFW_KEY_LAST + 10; ++key) {
        SCOPED_TRACE(key);
        // A repeat arrives as another key-down, so a mapped key expects two downs, each followed
        // by its character event, and then a single up.
        for (int action : {GLFW_PRESS, GLFW_REPEAT, GLFW_RELEASE}) key_callback(window_, key, 0, action, 0);
        std::vector<std::string> expected;
        auto found = codes.find(key);
        if (found != codes.end()) {
            std::string code = std::to_string(found->second);
            std::vector<std::string> character = ControlCharacterEvents(found->second);
            for (int repeat = 0; repeat < 2; ++repeat) {
                expected.push_back("key 1 " + code);
                expected.insert(expected.end(), character.begin(), character.end());
            }
            expected.push_back("key 2 " + code);
        }
        // An unmapped key expects an empty log, so any event it sends fails here.
        EXPECT_EQ(TakeLog(), expected);
    }
}

TEST_F(HostInputTest, KeysAndCharactersArriveAsTheGameSeesThem) {
    GLFWkeyfun key_callback = KeyCallback();
    GLFWcharfun char_callback = Installed<GLFWcharfun>(window_, glfwSetCharCallback);
    struct Case {
        int key;
        unsigned int typed;  // 0: no character callback
        std::vector<std::string> events;
    } cases[] = {
        {GLFW_KEY_A, 'a', {"key 1 65", "key 3 97", "key 2 65"}},
        {GLFW_KEY_ENTER, 0, {"key 1 13", "key 3 13", "key 2 13"}},
        {GLFW_KEY_DELETE, 0, {"key 1 46", "key 3 127", "key 2 46"}},
        {GLFW_KEY_LEFT, 0, {"key 1 37", "key 3 65573", "key 2 37"}},
        {GLFW_KEY_CAPS_LOCK, 0, {}},
        {GLFW_KEY_LEFT_SHIFT, 0, {"key 1 16", "key 2 16"}},
        {GLFW_KEY_RIGHT_SHIFT, 0, {"key 1 16", "key 2 16"}},
        {GLFW_KEY_LEFT_CONTROL, 0, {"key 1 17", "key 2 17"}},
        {GLFW_KEY_RIGHT_CONTROL, 0, {"key 1 17", "key 2 17"}},
        {GLFW_KEY_KP_ENTER, 0, {}},
        {GLFW_KEY_LEFT_ALT, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        key_callback(window_, c.key, 0, GLFW_PRESS, 0);
        // Only a printable key gets a char callback; Enter, Delete and Left still produce a "key
        // 3" event from the key-down alone, while Caps Lock, keypad Enter and left Alt produce
        // nothing.
        if (c.typed) char_callback(window_, c.typed);
        key_callback(window_, c.key, 0, GLFW_RELEASE, 0);
        EXPECT_EQ(TakeLog(), c.events);
    }
}

TEST_F(HostInputTest, MouseButtonsWheelAndCursorReportWindowCoordinates) {
    auto button = Installed<GLFWmousebuttonfun>(window_, glfwSetMouseButtonCallback);
    auto scroll = Installed<GLFWscrollfun>(window_, glfwSetScrollCallback);
    auto cursor = Installed<GLFWcursorposfun>(window_, glfwSetCursorPosCallback);
    // Button and wheel events report the cursor as GLFW holds it, not from their own arguments, so
    // the position is set and polled first. TakeLog then drops whatever the poll delivered.
    glfwSetCursorPos(window_, 10, 20);
    glfwPollEvents();
    double x, y;
    glfwGetCursorPos(window_, &x, &y);
    ASSERT_EQ(x, 10);
    ASSERT_EQ(y, 20);
    TakeLog();

    for (int b = 0; b <= GLFW_MOUSE_BUTTON_LAST; ++b) {
        button(window_, b, GLFW_PRESS, 0);
        button(window_, b, GLFW_RELEASE, 0);
    }
    scroll(window_, 3.0, -2.0);
    cursor(window_, 5.5, 6.25);
    // Kind 4 is down and 5 is up, each with its button number; the wheel is kind 6 with button -1
    // and only the y offset, -2, in the last field, while the cursor move is also kind 6 with its
    // own coordinates and 0 there.
    std::vector<std::string> expected = {"mouse 4 0 10 20 0",   "mouse 5 0 10 20 0",    "mouse 4 1 10 20 0",
                                         "mouse 5 1 10 20 0",   "mouse 4 2 10 20 0",    "mouse 5 2 10 20 0",
                                         "mouse 6 -1 10 20 -2", "mouse 6 -1 5.5 6.25 0"};
    EXPECT_EQ(TakeLog(), expected);
}

TEST_F(HostInputTest, CloseRequestBecomesKey432AndKeepsTheWindowOpen) {
    auto close = Installed<GLFWwindowclosefun>(window_, glfwSetWindowCloseCallback);
    // GLFW raises the flag before it calls the callback.
    glfwSetWindowShouldClose(window_, GLFW_TRUE);
    close(window_);
    // The callback must lower the flag again, or the loop would end; instead the request reaches
    // the game as key 432 down and up.
    EXPECT_FALSE(glfwWindowShouldClose(window_));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"key 1 432", "key 2 432"}));
}

TEST_F(HostInputTest, WindowSizeCallbackUpdatesTheStoredSize) {
    auto size = Installed<GLFWwindowsizefun>(window_, glfwSetWindowSizeCallback);
    size(window_, 300, 200);
    // The stored size follows the callback's arguments directly.
    EXPECT_EQ(game_.WindowWidth(), 300);
    EXPECT_EQ(game_.WindowHeight(), 200);
}

// The joystick callback is GLFW's one global callback, taken back the same way.
TEST_F(HostInputTest, JoystickCallbackCountsPadsPluggedInAndReportsALostOne) {
    ClearFakeJoysticks();
    game_.SetJoystickReader(fake_joystick_reader);
    // The joystick callback is set without a window; the second call restores it.
    GLFWjoystickfun callback = glfwSetJoystickCallback(nullptr);
    glfwSetJoystickCallback(callback);
    ASSERT_NE(callback, nullptr);
    Array<float> x(2), y(2), z(2);
    Array<bool> buttons(32);
    // Before any pad is plugged in, port 0 has no joystick.
    ASSERT_FALSE(game_.PollJoystick(0, x, y, z, buttons));

    fake_joysticks[1] = FakeJoystick::Gamepad();
    // Joystick 1 is the only pad, so it takes port 0.
    callback(1, GLFW_CONNECTED);
    EXPECT_TRUE(game_.PollJoystick(0, x, y, z, buttons));
    // The fake is emptied before the callback so the lost pad no longer reads as present.
    fake_joysticks[1] = FakeJoystick();
    callback(1, GLFW_DISCONNECTED);
    EXPECT_FALSE(game_.PollJoystick(0, x, y, z, buttons));
    game_.UpdateGame();
    // The lost pad's key 433 is held back until UpdateGame, where it arrives before the "update"
    // notification.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"key 1 433", "key 2 433", "update"}));
}

// GLFW takes any text; what it cannot read it reports through its error
// callback, line by line. A player without the file has nothing to add.
TEST_F(GlfwTest, GamepadMappingsFileIsAddedWhenItCanBeRead) {
    ScratchDir settings;
    settings.Write(GAMEPAD_MAPPINGS_FILE,
                   "# a pad of the player's own\n"
                   "03000000aaaa0000bbbb000000000000,Own Pad,a:b0,b:b1,back:b6,start:b7,"
                   "dpleft:h0.8,dpup:h0.1,dpright:h0.2,dpdown:h0.4,platform:Linux,\n");
    settings.Write("empty.txt", "");
    // Only a file that exists and has content counts as added; a missing file, an empty one and a
    // directory all return false.
    EXPECT_TRUE(LoadGamepadMappings(settings.File(GAMEPAD_MAPPINGS_FILE)));
    EXPECT_FALSE(LoadGamepadMappings(settings.File("missing.txt")));
    EXPECT_FALSE(LoadGamepadMappings(settings.File("empty.txt")));
    EXPECT_FALSE(LoadGamepadMappings(settings.Path()));
}

}  // namespace
