// Shared pieces of the buffer and stream tests: the do-nothing host (paths
// are plain file-system paths), temporary files and runtime-error checks.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "host/game.h"
#include "io/data_buffer.h"
#include "tests/support/scratch_dir.h"

class IoTest : public testing::Test {
protected:
    std::string Path(const std::string& name) const { return scratch_.File(name); }
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static c_DataBuffer* BufferOf(const std::string& bytes) {
        c_DataBuffer* buffer = (new c_DataBuffer)->New(static_cast<int>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), buffer->data);
        return buffer;
    }
    static std::string BytesOf(const VxDataBuffer* buffer) {
        return std::string(reinterpret_cast<const char*>(buffer->data), buffer->length);
    }

    VxGame host;

private:
    ScratchDir scratch_{"vx-io"};
};

// Runs call, which must end in a runtime error: with the debug prompt's input
// at its end, the process exits with status -1. The report goes to stderr so
// the death test can match it.
[[noreturn]] inline void RunToRuntimeError(const std::function<void()>& call) {
    std::freopen("/dev/null", "r", stdin);
    dup2(2, 1);
    call();
    std::exit(0);
}

#define EXPECT_RUNTIME_ERROR(call, message) \
    EXPECT_EXIT(RunToRuntimeError([&] { call; }), testing::ExitedWithCode(255), message)
