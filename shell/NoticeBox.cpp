/*
 * Logs each notice, then passes it to one replaceable process-wide hook, which starts empty and is
 * then skipped.
 */
#include "shell/NoticeBox.h"

#include "engine/base/Log.h"

namespace {
NoticeHook& hook() {
    static NoticeHook current;
    return current;
}
} // namespace

void showNotice(const std::string& text, const std::string& caption) {
    engine::log("[%s] %s", caption.c_str(), text.c_str());
    if (hook())
        hook()(text, caption);
}

void setNoticeHook(NoticeHook hook_) { hook() = std::move(hook_); }
