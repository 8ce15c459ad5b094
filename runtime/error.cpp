#include "runtime/error.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/gc.h"

namespace {

// The source position slot; nothing in this program records one.
const char* position_text = "";

constexpr int PROMPT_LINE_BYTES = 256;

void WriteLine(FILE* stream, const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// Parses the %p text after '@' and answers only for objects the collector
// knows: an arbitrary address must never be dereferenced.
void Inspect(const char* pointer_text) {
    void* address = nullptr;
    if (std::sscanf(pointer_text, "%p", &address) != 1 || !gc_is_live_object(address)) {
        DebugLog(String());
        return;
    }
    // Array buffers are collected objects without a debug text.
    auto* object = dynamic_cast<Object*>(static_cast<gc_object*>(address));
    DebugLog(object ? object->DebugText() : String());
}

// Returns when a command asks to continue; every other outcome exits.
void DebugPrompt() {
    std::fprintf(stderr, "{{~~%s~~}}\n", position_text);
    std::fflush(stderr);
    DebugLog(String());
    for (;;) {
        char line[PROMPT_LINE_BYTES];
        if (!std::fgets(line, sizeof line, stdin)) std::exit(-1);
        char* newline = std::strchr(line, '\n');
        if (!newline) std::exit(-1);
        *newline = 0;
        switch (line[0]) {
            case '?':
                break;
            case '@':
                Inspect(line + 1);
                break;
            case 'e':
            case 'l':
            case 'r':
            case 's':
                return;
            case 'q':
                std::exit(0);
            default:
                std::printf("????? %s ?????", line);
                std::fflush(stdout);
                std::exit(-1);
        }
    }
}

// Error text is 8-bit; reading its bytes back unsigned keeps characters
// 128..255 intact when Print encodes them as UTF-8.
String FromLatin1(const char* text) {
    std::vector<String::Char> chars(text, text + std::strlen(text));
    for (String::Char& c : chars) c = static_cast<unsigned char>(c);
    return String::FromChars(chars.data(), static_cast<int>(chars.size()));
}

}  // namespace

void Print(const String& text) { WriteLine(stdout, text.ToUtf8()); }

void DebugLog(const String& text) { WriteLine(stderr, text.To8Bit()); }

void Error(const String& message) {
    if (message.Length() == 0) std::exit(0);
    raise_runtime_error(message.To8Bit().c_str());
}

void raise_runtime_error(const char* text) {
    for (;;) {
        Print(String(U"Talvex Runtime Error : ") + FromLatin1(text));
        Print(*position_text ? FromLatin1(position_text) + String(U"\n") : String());
        DebugPrompt();
    }
}

void report_signal(int signal) {
    switch (signal) {
        case SIGILL:
            raise_runtime_error("Illegal instruction");
        case SIGBUS:
            raise_runtime_error("Bus error");
        case SIGFPE:
            raise_runtime_error("Floating point exception");
        case SIGSEGV:
            raise_runtime_error("Memory access violation");
        default:
            raise_runtime_error("Unknown signal");
    }
}

void install_signal_handlers() {
    for (int signal : {SIGSEGV, SIGILL, SIGFPE, SIGBUS}) std::signal(signal, report_signal);
}
