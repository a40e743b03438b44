// tools/tncsim/text_util.h — small text helpers shared by the simulator's parts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tncsim {

std::string Upper(std::string_view text);
std::string Lower(std::string_view text);
std::string_view Trim(std::string_view text);
// The blank-separated words of a text.
std::vector<std::string> Words(std::string_view text);
std::vector<std::string> Split(std::string_view text, char separator);
// The text after its first n words and the blanks behind them.
std::string_view RestAfterWords(std::string_view text, size_t n);
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);
bool ContainsNoCase(std::string_view text, std::string_view part);

}  // namespace tncsim
