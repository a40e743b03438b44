// src/text/text.h — a text of fixed maximum length, cut on every store
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Text<N> holds at most N characters. Storing or appending more keeps the first N: the
// width of every text in the program is part of its type, not a habit of its callers.
template <std::size_t N>
class Text {
public:
    Text() = default;
    Text(std::string_view s) { assign(s); }  // NOLINT: texts convert like strings do
    Text(const char* s) { assign(s); }       // NOLINT
    template <std::size_t M>
    Text(const Text<M>& other) {  // NOLINT
        assign(other.view());
    }

    Text& operator=(std::string_view s) {
        assign(s);
        return *this;
    }
    Text& operator=(const char* s) {
        assign(s);
        return *this;
    }
    template <std::size_t M>
    Text& operator=(const Text<M>& other) {
        assign(other.view());
        return *this;
    }

    void assign(std::string_view s) {
        length_ = static_cast<uint16_t>(s.size() < N ? s.size() : N);
        for (std::size_t i = 0; i < length_; ++i) chars_[i] = s[i];
    }
    // Appends what fits; returns whether the whole text fitted.
    bool append(std::string_view s) {
        bool whole = true;
        for (char c : s) whole = push(c) && whole;
        return whole;
    }
    bool push(char c) {
        if (length_ >= N) return false;
        chars_[length_++] = c;
        return true;
    }
    void clear() { length_ = 0; }

    std::string_view view() const { return {chars_.data(), length_}; }
    std::string_view str() const { return view(); }
    operator std::string_view() const { return view(); }  // NOLINT
    std::size_t size() const { return length_; }
    bool empty() const { return length_ == 0; }
    static constexpr std::size_t capacity() { return N; }
    char operator[](std::size_t i) const { return chars_[i]; }
    bool contains(std::string_view s) const { return view().find(s) != std::string_view::npos; }

    friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }

private:
    std::array<char, N> chars_{};
    uint16_t length_ = 0;
};
