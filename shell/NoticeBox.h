#pragma once

#include <functional>
#include <string>

// What a message box was on the desktop the original ran on: here the notice
// goes to the engine log (and so to standard error). Tests hook in to see it.
using NoticeHook = std::function<void(const std::string& text, const std::string& caption)>;

void showNotice(const std::string& text, const std::string& caption);
// Called after the log line with every notice; an empty hook removes it.
void setNoticeHook(NoticeHook hook);
