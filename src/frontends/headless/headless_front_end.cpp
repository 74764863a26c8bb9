#include "frontends/headless/headless_front_end.h"

namespace kestovar::frontends::headless {

void HeadlessFrontEnd::present(const machine::Display& display) {
    shown_ = display;
    ++presents_;
    announce();
}

void HeadlessFrontEnd::finish(const machine::Display& display, int status) {
    shown_ = display;
    finishedStatus_ = status;
    announce();
}

void HeadlessFrontEnd::announce() {
    if (!say_ || !meaning_) {
        return;
    }
    for (const std::string& sentence : announcer_.announce(shown_, *meaning_)) {
        say_(sentence);
    }
}

} // namespace kestovar::frontends::headless
