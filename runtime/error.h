// The process's outer shell: line output, fatal runtime errors, signal reports
// and the line-based debug prompt that every runtime error ends in.
#pragma once

#include "runtime/text.h"

// UTF-8 encoded text and a line feed on standard output, flushed.
void Print(const String& text);
// The low 8 bits of each character and a line feed on standard error, flushed.
void DebugLog(const String& text);
// Never returns. An empty message ends the process with status 0 (how the
// application ends itself); any other message is reported as a runtime error.
[[noreturn]] void Error(const String& message);
// Prints the report and runs the debug prompt, forever; ends only by exiting.
[[noreturn]] void raise_runtime_error(const char* text);
// Handler for SIGSEGV, SIGILL, SIGFPE and SIGBUS.
void report_signal(int signal);
// Installs report_signal for the four hardware signals.
void install_signal_handlers();
