// tests/radio/fake_rigctld.h — rigctld played in the test's own process, on the radio's link
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/tcp_link.h"

// rigctld with the dummy rig, answering each question as it comes; or, when told, answering
// with something else, or not at all.
struct FakeRigctld : TcpLink {
    bool Up = true;
    std::string Why = "connection refused";
    int64_t Hz = 14085000;
    std::string Mode = "USB";
    std::string Instead;  // sent in place of every answer, when not empty
    bool Silent = false;
    int SetModeResult = 0;
    std::string Asked;    // every question
    std::string Pending;  // what the program has not read yet

    bool Connected() override { return Up; }
    int Read(char* bytes, int max) override {
        if (!Up) return 0;
        int n = static_cast<int>(std::min<size_t>(Pending.size(), static_cast<size_t>(max)));
        Pending.copy(bytes, static_cast<size_t>(n));
        Pending.erase(0, static_cast<size_t>(n));
        return n;
    }
    bool Write(std::string_view bytes) override {
        if (!Up) return false;
        Asked.append(bytes);
        for (size_t start = 0; start < bytes.size();) {
            size_t end = bytes.find('\n', start);
            Answer(bytes.substr(start, end - start));
            start = end == std::string_view::npos ? bytes.size() : end + 1;
        }
        return true;
    }
    void Answer(std::string_view question) {
        if (Silent) return;
        if (!Instead.empty()) {
            Pending += Instead;
        } else if (question == "+f") {
            Pending += "get_freq:\nFrequency: " + std::to_string(Hz) + "\nRPRT 0\n";
        } else if (question == "+m") {
            Pending += "get_mode:\nMode: " + Mode + "\nPassband: 2400\nRPRT 0\n";
        } else if (question.substr(0, 3) == "+M ") {
            Pending += "set_mode: " + std::string(question.substr(3)) + "\nRPRT " +
                       std::to_string(SetModeResult) + "\n";
        }
    }
    void Drop(std::string_view reason) override {
        Up = false;
        Why = reason;
        Pending.clear();
    }
    const char* Reason() override { return Why.c_str(); }
    int PollFd(short& events) override {
        events = 0;
        return Up ? 0 : -1;
    }
};
