/*
 * Turns GLFW's window callbacks into the host's key and mouse events. Each callback is installed
 * through AtPoll and reaches the host with Host(). GLFW key numbers become framework codes through
 * a table built at compile time, and cursor positions become game units through WindowToGame.
 * Key-downs of editing and navigation keys also send a character event, because GLFW's character
 * callback reports none for them. The close button, F11 and Alt+Enter are caught before
 * translation, and ReleaseHeldKeys uses the same translation to send a key-up for every mapped key
 * still down.
 */
#include "host/input.h"

#include <GLFW/glfw3.h>

#include "host/glfw_game.h"
#include "host/platform.h"

namespace {

// The table covers GLFW key numbers 32 to 345, which is 314 entries. Its index is the key number
// minus 32, so the space key sits at index 0.
constexpr int FIRST_TABLE_KEY = 32;
constexpr int LAST_TABLE_KEY = 345;
// Character codes 65536 + key stand for keys that type no character.
constexpr int NON_CHARACTER_KEY = 65536;
// GLFW numbers the left, right and middle buttons 0, 1 and 2; OnMouseButton drops any higher
// button.
constexpr int LAST_MOUSE_BUTTON = 2;

struct KeyMapping {
    int glfw_key;
    int code;
};

// GLFW has no names for 34 and 126, which it never reports; their entries
// mirror the apostrophe and grave accent keys that type them.
constexpr int UNREPORTED_QUOTATION_MARK = 34;
constexpr int UNREPORTED_TILDE = 126;

// Left and right Shift share one code, and so do left and right Control. Every code fits in an
// unsigned char: the largest is KEY_APOSTROPHE at 222.
constexpr KeyMapping KEY_MAPPINGS[] = {
    {GLFW_KEY_SPACE, KEY_SPACE},
    {UNREPORTED_QUOTATION_MARK, KEY_APOSTROPHE},
    {GLFW_KEY_APOSTROPHE, KEY_APOSTROPHE},
    {GLFW_KEY_COMMA, KEY_COMMA},
    {GLFW_KEY_MINUS, KEY_MINUS},
    {GLFW_KEY_PERIOD, KEY_PERIOD},
    {GLFW_KEY_SLASH, KEY_SLASH},
    {GLFW_KEY_SEMICOLON, KEY_SEMICOLON},
    {GLFW_KEY_EQUAL, KEY_EQUALS},
    {GLFW_KEY_LEFT_BRACKET, KEY_LEFT_BRACKET},
    {GLFW_KEY_BACKSLASH, KEY_BACKSLASH},
    {GLFW_KEY_RIGHT_BRACKET, KEY_RIGHT_BRACKET},
    {GLFW_KEY_GRAVE_ACCENT, KEY_GRAVE},
    {UNREPORTED_TILDE, KEY_GRAVE},
    {GLFW_KEY_ESCAPE, KEY_ESCAPE},
    {GLFW_KEY_ENTER, KEY_ENTER},
    {GLFW_KEY_TAB, KEY_TAB},
    {GLFW_KEY_BACKSPACE, KEY_BACKSPACE},
    {GLFW_KEY_INSERT, KEY_INSERT},
    {GLFW_KEY_DELETE, KEY_DELETE},
    {GLFW_KEY_RIGHT, KEY_RIGHT},
    {GLFW_KEY_LEFT, KEY_LEFT},
    {GLFW_KEY_DOWN, KEY_DOWN},
    {GLFW_KEY_UP, KEY_UP},
    {GLFW_KEY_PAGE_UP, KEY_PAGE_UP},
    {GLFW_KEY_PAGE_DOWN, KEY_PAGE_DOWN},
    {GLFW_KEY_HOME, KEY_HOME},
    {GLFW_KEY_END, KEY_END},
    {GLFW_KEY_KP_DECIMAL, KEY_KEYPAD_DECIMAL},
    {GLFW_KEY_KP_DIVIDE, KEY_KEYPAD_DIVIDE},
    {GLFW_KEY_KP_MULTIPLY, KEY_KEYPAD_MULTIPLY},
    {GLFW_KEY_KP_SUBTRACT, KEY_KEYPAD_SUBTRACT},
    {GLFW_KEY_KP_ADD, KEY_KEYPAD_ADD},
    {GLFW_KEY_LEFT_SHIFT, KEY_SHIFT},
    {GLFW_KEY_RIGHT_SHIFT, KEY_SHIFT},
    {GLFW_KEY_LEFT_CONTROL, KEY_CONTROL},
    {GLFW_KEY_RIGHT_CONTROL, KEY_CONTROL},
};
// The function keys and the keypad digits run in order on both sides.
constexpr KeyMapping F1 = {GLFW_KEY_F1, KEY_F1};
constexpr int FUNCTION_KEYS = 12;
constexpr KeyMapping KEYPAD_0 = {GLFW_KEY_KP_0, KEY_KEYPAD_0};
constexpr int KEYPAD_DIGITS = 10;

// Built at compile time. Entries that no mapping names stay 0, which TranslateKey reports as an
// ignored key. Example: GLFW_KEY_KP_0 + 3 lands at that number minus 32 and holds KEY_KEYPAD_0 +
// 3, which is 99.
constexpr std::array<unsigned char, 314> BuildKeyCodeTable() {
    std::array<unsigned char, 314> table{};
    for (const KeyMapping& mapping : KEY_MAPPINGS) table[mapping.glfw_key - FIRST_TABLE_KEY] = mapping.code;
    for (int i = 0; i < FUNCTION_KEYS; ++i) table[F1.glfw_key + i - FIRST_TABLE_KEY] = F1.code + i;
    for (int i = 0; i < KEYPAD_DIGITS; ++i)
        table[KEYPAD_0.glfw_key + i - FIRST_TABLE_KEY] = KEYPAD_0.code + i;
    return table;
}

// Every callback reaches the host this way, and the cast holds only while vx_game points at a
// VxGlfwGame.
VxGlfwGame* Host() { return static_cast<VxGlfwGame*>(vx_game); }

// F11 and Alt+Enter belong to the host: the game never sees them, so
// Alt+Enter cannot also end a name entry. A held key's repeats switch nothing.
bool SwitchesFullScreen(int key, int mods) {
    return key == GLFW_KEY_F11 || (key == GLFW_KEY_ENTER && (mods & GLFW_MOD_ALT));
}

void OnKey(GLFWwindow*, int key, int, int action, int mods) {
    if (SwitchesFullScreen(key, mods)) {
        // The function also returns on release, so the game never gets a key-up whose key-down it
        // never saw.
        if (action == GLFW_PRESS) Host()->ToggleFullScreen();
        return;
    }
    int code = TranslateKey(key);
    // Keys outside the table, and table entries left at 0, stop here with no event.
    if (code == 0) return;
    if (action == GLFW_RELEASE) {
        Host()->KeyEvent(EVENT_KEY_UP, code);
    } else if (action == GLFW_PRESS || action == GLFW_REPEAT) {
        Host()->KeyEvent(EVENT_KEY_DOWN, code);
        // Printable keys get their characters from OnCharacter instead; only the codes that
        // ControlCharacter knows get one here.
        int character = ControlCharacter(code);
        if (character >= 0) Host()->KeyEvent(EVENT_KEY_CHAR, character);
    }
}

void OnCharacter(GLFWwindow*, unsigned int codepoint) {
    Host()->KeyEvent(EVENT_KEY_CHAR, static_cast<int>(codepoint));
}

// The cursor in game units.
void GameCursor(GLFWwindow* window, double* x, double* y) {
    // glfwGetCursorPos gives window coordinates, and WindowToGame converts them in place.
    glfwGetCursorPos(window, x, y);
    Host()->WindowToGame(x, y);
}

void OnMouseButton(GLFWwindow* window, int button, int action, int) {
    if (button < 0 || button > LAST_MOUSE_BUTTON) return;
    double x, y;
    GameCursor(window, &x, &y);
    // Mouse buttons have no repeat, so any action other than a press is a release and sends a
    // mouse-up.
    int event = action == GLFW_PRESS ? EVENT_MOUSE_DOWN : EVENT_MOUSE_UP;
    Host()->MouseEvent(event, button, static_cast<float>(x), static_cast<float>(y), 0);
}

void OnScroll(GLFWwindow* window, double, double y_offset) {
    double x, y;
    GameCursor(window, &x, &y);
    // Only the vertical offset is kept. It rides on a move event with no button (-1) as the last
    // argument, and the horizontal offset is dropped.
    Host()->MouseEvent(EVENT_MOUSE_MOVE, -1, static_cast<float>(x), static_cast<float>(y),
                       static_cast<float>(y_offset));
}

void OnCursorPosition(GLFWwindow*, double x, double y) {
    Host()->WindowToGame(&x, &y);
    Host()->MouseEvent(EVENT_MOUSE_MOVE, -1, static_cast<float>(x), static_cast<float>(y), 0);
}

// The window stays open: the close button becomes a key the game may act on.
void OnCloseRequest(GLFWwindow* window) {
    // Run returns once GLFW's should-close flag is set, so clearing the flag keeps the loop going.
    glfwSetWindowShouldClose(window, GLFW_FALSE);
    // A down followed at once by an up gives the game one complete press of KEY_CLOSE.
    Host()->KeyEvent(EVENT_KEY_DOWN, KEY_CLOSE);
    Host()->KeyEvent(EVENT_KEY_UP, KEY_CLOSE);
}

void OnWindowSize(GLFWwindow*, int width, int height) { Host()->WindowResized(width, height); }

}  // namespace

const std::array<unsigned char, 314> key_code_table = BuildKeyCodeTable();

int TranslateKey(int glfw_key) {
    bool digit = glfw_key >= '0' && glfw_key <= '9';
    bool letter = glfw_key >= 'A' && glfw_key <= 'Z';
    // GLFW numbers digits and letters by their characters, '0'-'9' and 'A'-'Z', which already
    // equal the framework codes.
    if (digit || letter) return glfw_key;
    // Anything below 32 or above 345 is ignored, including GLFW_KEY_UNKNOWN (-1).
    if (glfw_key < FIRST_TABLE_KEY || glfw_key > LAST_TABLE_KEY) return 0;
    return key_code_table[glfw_key - FIRST_TABLE_KEY];
}

int ControlCharacter(int code) {
    switch (code) {
        case KEY_BACKSPACE:
            return CHAR_BACKSPACE;
        case KEY_TAB:
            return CHAR_TAB;
        case KEY_ENTER:
            return CHAR_ENTER;
        case KEY_ESCAPE:
            return CHAR_ESCAPE;
        case KEY_DELETE:
            return CHAR_DELETE;
        default:
            // KEY_PAGE_UP to KEY_DOWN is 33 to 40 and includes End, Home and the arrows. These
            // keys and Insert send 65536 + code: for example, KEY_LEFT (37) sends 65573. Any other
            // key sends no character.
            bool navigation = (code >= KEY_PAGE_UP && code <= KEY_DOWN) || code == KEY_INSERT;
            return navigation ? code + NON_CHARACTER_KEY : -1;
    }
}

void InstallInputCallbacks(GLFWwindow* window) {
    // Each callback goes through AtPoll, so in the browser it runs at the next poll rather than
    // when the event arrives.
    glfwSetKeyCallback(window, AtPoll<OnKey>);
    glfwSetCharCallback(window, AtPoll<OnCharacter>);
    glfwSetMouseButtonCallback(window, AtPoll<OnMouseButton>);
    glfwSetScrollCallback(window, AtPoll<OnScroll>);
    glfwSetCursorPosCallback(window, AtPoll<OnCursorPosition>);
    glfwSetWindowCloseCallback(window, AtPoll<OnCloseRequest>);
    glfwSetWindowSizeCallback(window, AtPoll<OnWindowSize>);
}

void VxGlfwGame::ReleaseHeldKeys() {
    // Testing the code first limits glfwGetKey to keys the translation knows. glfwGetKey reads the
    // window's last reported state, so only keys that are down there get a key-up.
    for (int key = 0; key <= GLFW_KEY_LAST; ++key) {
        int code = TranslateKey(key);
        if (code != 0 && glfwGetKey(window_, key) == GLFW_PRESS) KeyEvent(EVENT_KEY_UP, code);
    }
}
