// tools/tncsim/named.h — a vocabulary's table of words: each word, in capitals, and what it
// names.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text_util.h"

namespace tncsim {

template <typename Value>
struct Named {
    std::string_view name;  // in capitals
    Value value;
};

// What a word names, in any letter case; nothing when the table does not hold it.
template <typename Value>
std::optional<Value> Lookup(std::span<const Named<Value>> names, std::string_view word) {
    std::string wanted = Upper(word);
    for (const Named<Value>& n : names) {
        if (wanted == n.name) return n.value;
    }
    return std::nullopt;
}

}  // namespace tncsim
