#include "host/input.h"

#include <GLFW/glfw3.h>

#include "host/glfw_game.h"

namespace {

constexpr int FIRST_TABLE_KEY = 32;
constexpr int LAST_TABLE_KEY = 345;
// Character codes 65536 + key stand for keys that type no character.
constexpr int NON_CHARACTER_KEY = 65536;
constexpr int LAST_MOUSE_BUTTON = 2;

struct KeyMapping {
    int glfw_key;
    int code;
};

// 34 and 126 are never reported by GLFW; their entries mirror the apostrophe
// and grave accent keys that type them.
constexpr KeyMapping KEY_MAPPINGS[] = {
    {32, 32},   {34, 222},  {39, 222},  {44, 188},  {45, 189},  {46, 190},  {47, 191},  {59, 186},
    {61, 187},  {91, 219},  {92, 220},  {93, 221},  {96, 192},  {126, 192}, {256, 27},  {257, 13},
    {258, 9},   {259, 8},   {260, 45},  {261, 46},  {262, 39},  {263, 37},  {264, 40},  {265, 38},
    {266, 33},  {267, 34},  {268, 36},  {269, 35},  {330, 110}, {331, 111}, {332, 106}, {333, 109},
    {334, 107}, {340, 16},  {344, 16},  {341, 17},  {345, 17},
};
constexpr KeyMapping F1 = {290, 112};
constexpr KeyMapping KEYPAD_0 = {320, 96};

constexpr std::array<unsigned char, 314> BuildKeyCodeTable() {
    std::array<unsigned char, 314> table{};
    for (const KeyMapping& mapping : KEY_MAPPINGS) table[mapping.glfw_key - FIRST_TABLE_KEY] = mapping.code;
    for (int i = 0; i < 12; ++i) table[F1.glfw_key + i - FIRST_TABLE_KEY] = F1.code + i;
    for (int i = 0; i < 10; ++i) table[KEYPAD_0.glfw_key + i - FIRST_TABLE_KEY] = KEYPAD_0.code + i;
    return table;
}

VxGlfwGame* Host() { return static_cast<VxGlfwGame*>(vx_game); }

// F11 and Alt+Enter belong to the host: the game never sees them, so
// Alt+Enter cannot also end a name entry. A held key's repeats switch nothing.
bool SwitchesFullScreen(int key, int mods) {
    return key == GLFW_KEY_F11 || (key == GLFW_KEY_ENTER && (mods & GLFW_MOD_ALT));
}

void OnKey(GLFWwindow*, int key, int, int action, int mods) {
    if (SwitchesFullScreen(key, mods)) {
        if (action == GLFW_PRESS) Host()->ToggleFullScreen();
        return;
    }
    int code = TranslateKey(key);
    if (code == 0) return;
    if (action == GLFW_RELEASE) {
        Host()->KeyEvent(EVENT_KEY_UP, code);
    } else if (action == GLFW_PRESS || action == GLFW_REPEAT) {
        Host()->KeyEvent(EVENT_KEY_DOWN, code);
        int character = ControlCharacter(code);
        if (character >= 0) Host()->KeyEvent(EVENT_KEY_CHAR, character);
    }
}

void OnCharacter(GLFWwindow*, unsigned int codepoint) {
    Host()->KeyEvent(EVENT_KEY_CHAR, static_cast<int>(codepoint));
}

// The cursor in game units.
void GameCursor(GLFWwindow* window, double* x, double* y) {
    glfwGetCursorPos(window, x, y);
    Host()->WindowToGame(x, y);
}

void OnMouseButton(GLFWwindow* window, int button, int action, int) {
    if (button < 0 || button > LAST_MOUSE_BUTTON) return;
    double x, y;
    GameCursor(window, &x, &y);
    int event = action == GLFW_PRESS ? EVENT_MOUSE_DOWN : EVENT_MOUSE_UP;
    Host()->MouseEvent(event, button, static_cast<float>(x), static_cast<float>(y), 0);
}

void OnScroll(GLFWwindow* window, double, double y_offset) {
    double x, y;
    GameCursor(window, &x, &y);
    Host()->MouseEvent(EVENT_MOUSE_MOVE, -1, static_cast<float>(x), static_cast<float>(y),
                       static_cast<float>(y_offset));
}

void OnCursorPosition(GLFWwindow*, double x, double y) {
    Host()->WindowToGame(&x, &y);
    Host()->MouseEvent(EVENT_MOUSE_MOVE, -1, static_cast<float>(x), static_cast<float>(y), 0);
}

// The window stays open: the close button becomes a key the game may act on.
void OnCloseRequest(GLFWwindow* window) {
    glfwSetWindowShouldClose(window, GLFW_FALSE);
    Host()->KeyEvent(EVENT_KEY_DOWN, KEY_CLOSE);
    Host()->KeyEvent(EVENT_KEY_UP, KEY_CLOSE);
}

void OnWindowSize(GLFWwindow*, int width, int height) { Host()->WindowResized(width, height); }

}  // namespace

const std::array<unsigned char, 314> key_code_table = BuildKeyCodeTable();

int TranslateKey(int glfw_key) {
    bool digit = glfw_key >= '0' && glfw_key <= '9';
    bool letter = glfw_key >= 'A' && glfw_key <= 'Z';
    if (digit || letter) return glfw_key;
    if (glfw_key < FIRST_TABLE_KEY || glfw_key > LAST_TABLE_KEY) return 0;
    return key_code_table[glfw_key - FIRST_TABLE_KEY];
}

int ControlCharacter(int code) {
    switch (code) {
        case 8:
        case 9:
        case 13:
        case 27:
            return code;
        case 46:
            return 127;
        default:
            bool navigation = (code >= 33 && code <= 40) || code == 45;
            return navigation ? code + NON_CHARACTER_KEY : -1;
    }
}

void InstallInputCallbacks(GLFWwindow* window) {
    glfwSetKeyCallback(window, OnKey);
    glfwSetCharCallback(window, OnCharacter);
    glfwSetMouseButtonCallback(window, OnMouseButton);
    glfwSetScrollCallback(window, OnScroll);
    glfwSetCursorPosCallback(window, OnCursorPosition);
    glfwSetWindowCloseCallback(window, OnCloseRequest);
    glfwSetWindowSizeCallback(window, OnWindowSize);
}

void VxGlfwGame::ReleaseHeldKeys() {
    for (int key = 0; key <= GLFW_KEY_LAST; ++key) {
        int code = TranslateKey(key);
        if (code != 0 && glfwGetKey(window_, key) == GLFW_PRESS) KeyEvent(EVENT_KEY_UP, code);
    }
}
