// Ends in a runtime error chosen by its arguments, so that tests can watch the
// report and the debug prompt from outside, as a user at a terminal would.
//   prompt_probe error TEXT    Error(TEXT)
//   prompt_probe wide          Error with characters above 255
//   prompt_probe object TEXT   prints the address of a live object, then Error(TEXT)
//   prompt_probe signal N      raises signal N with the handlers installed
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/error.h"
#include "runtime/gc.h"

namespace {

gc_root<Object*> inspected;

String wide_message() {
    const String::Char codes[] = {0x141, 0x1E9, '!'};
    return String::FromChars(codes, 3);
}

}  // namespace

int main(int argc, char** argv) {
    gc_init();
    if (argc < 2) return 2;
    const char* mode = argv[1];
    const char* text = argc > 2 ? argv[2] : "";
    if (std::strcmp(mode, "error") == 0) Error(String::From8Bit(text));
    if (std::strcmp(mode, "wide") == 0) Error(wide_message());
    if (std::strcmp(mode, "object") == 0) {
        inspected = new Object;
        std::printf("%p\n", static_cast<void*>(inspected.get()));
        std::fflush(stdout);
        Error(String::From8Bit(text));
    }
    if (std::strcmp(mode, "signal") == 0) {
        install_signal_handlers();
        std::raise(std::atoi(text));
    }
    return 2;
}
