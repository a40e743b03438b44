// src/base/startup_notices.h — what start-up has to say once the screen stands
#pragma once

#include <cstddef>
#include <string_view>

// A line to show in the receive window once the screen is drawn (a device that could not be
// opened, say). Kept in a small fixed table; the rest are dropped. A notice keeps its whole
// text, over as many rows as it needs: room for a device's path of 1023 characters and the
// reason it could not be opened.
constexpr std::size_t StartupNoticeLength = 1400;
void AddStartupNotice(std::string_view line);
// The notices added since they were last shown, oldest first.
int StartupNoticeCount();
std::string_view StartupNotice(int i);
void ForgetStartupNotices();
