// tools/tncsim/text_util.cpp
#include "text_util.h"

#include <cctype>

namespace tncsim {

// Small helpers that cut, compare and change text, with no state between calls. Trim and
// RestAfterWords return views into the caller's text, which must outlive them, while the helpers
// that return strings hand out copies. Only spaces and tabs count as blanks.
std::string Upper(std::string_view text) {
    std::string out(text);
    // The cast matters for bytes above 7Fh: a negative char passed to toupper is undefined.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        // Blanks at the end of the text leave an empty stretch, which is no word.
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        // At the last part, at is npos and the length runs to the end. "A,,B" gives "A", "" and
        // "B", and an empty text gives one empty part.
        parts.emplace_back(text.substr(start, at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

std::string_view RestAfterWords(std::string_view text, size_t n) {
    size_t i = 0;
    for (size_t word = 0; word < n; ++word) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    }
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    return text.substr(i);
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // An empty pattern is found at every position, so the loop would not end.
    if (from.empty()) return text;
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Continues behind the inserted text, so a replacement that contains the pattern is not
        // replaced again.
        at += to.size();
    }
    return text;
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
    return Upper(text).find(Upper(part)) != std::string::npos;
}

}  // namespace tncsim
