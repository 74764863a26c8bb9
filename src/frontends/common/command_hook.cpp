#include "frontends/common/command_hook.h"

namespace kestovar::frontends {

std::vector<std::string> CommandHook::present(const machine::Display& display, bool listening) {
    shown_ = display;
    shownMeaning_ = meaning_;
    if (!listening) {
        return {};
    }
    return announcer_.announce(shown_, shownMeaning_);
}

std::optional<std::vector<std::string>> CommandHook::offer(machine::KeyPress key,
                                                           machine::InputQueue& input) {
    FrontEndCommands::Outcome outcome = commands_.key(key, shown_, shownMeaning_, announcer_);
    if (!outcome.taken) {
        return std::nullopt;
    }
    if (outcome.goTo) {
        input.pushGoTo(*outcome.goTo);
    }
    return std::move(outcome.say);
}

} // namespace kestovar::frontends
