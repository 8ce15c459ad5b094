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
#include <vector>

#include "host/game.h"
#include "io/data_buffer.h"

class IoTest : public testing::Test {
protected:
    std::string Path(const std::string& name) {
        std::string path = testing::TempDir() + "vx_io_" + std::to_string(getpid()) + "_" + name;
        made_.push_back(path);
        return path;
    }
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
    void TearDown() override {
        for (const std::string& path : made_) std::remove(path.c_str());
    }

    VxGame host;

private:
    std::vector<std::string> made_;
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
