// src/base/startup_notices.cpp — what start-up has to say once the screen stands
#include "base/startup_notices.h"

#include "text/text.h"

namespace {

// Room for every notice a start can have: the devices, the printer, TMARK.DEV's lines and
// TMARK.SYS's port settings.
constexpr int NoticeSlots = 12;
Text<StartupNoticeLength> startupNotices[NoticeSlots];
int startupNoticeCount = 0;

}  // namespace

void AddStartupNotice(std::string_view line) {
    if (startupNoticeCount < NoticeSlots) startupNotices[startupNoticeCount++] = line;
}

int StartupNoticeCount() {
    return startupNoticeCount;
}

std::string_view StartupNotice(int i) {
    return startupNotices[i];
}

void ForgetStartupNotices() {
    startupNoticeCount = 0;
}
