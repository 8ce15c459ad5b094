// The program entry: the one place that knows both the host and the game.
#include <GLFW/glfw3.h>

#include <clocale>
#include <cstdio>

#include "game/my_app.h"
#include "host/glfw_game.h"
#include "runtime/error.h"
#include "runtime/gc.h"

namespace {

void report_glfw_error(int code, const char* message) {
    std::printf("GLFW Error: err=%i, msg=%s\n", code, message);
    std::fflush(stdout);
}

}  // namespace

int main() {
    glfwSetErrorCallback(report_glfw_error);
    if (!glfwInit()) {
        std::puts("glfwInit failed");
        return -1;
    }
    // The host lives for the whole process and is never freed.
    VxGlfwGame* game = new VxTalvexGame;
    game->ReadDesktopMode();
    install_signal_handlers();
    if (!std::setlocale(LC_CTYPE, "en_US.UTF-8")) std::setlocale(LC_CTYPE, "");
    gc_init();
    try {
        StartApplication();
        if (game->Delegate()) game->Run();
    } catch (ThrowableObject* exception) {
        glfwTerminate();
        game->HandleUncaught(exception);
    }
    glfwTerminate();
    return 0;
}
