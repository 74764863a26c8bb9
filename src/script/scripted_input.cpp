#include "script/scripted_input.h"

#include "host/message_text.h"
#include "machine/front_end.h"
#include "machine/services.h"

#include <variant>

namespace kestovar::script {

ScriptedInput::ScriptedInput(KeyScript script, const meaning::ScreenMeaning& meaning, Outlets outlets,
                             std::string finalShot)
    : script_(std::move(script)), meaning_(meaning), outlets_(std::move(outlets)),
      finalShot_(std::move(finalShot)) {}

void ScriptedInput::typeAhead(machine::InputQueue& input, const machine::Display& display) {
    const std::vector<ScriptStep>& steps = script_.steps;
    while (next_ < steps.size()) {
        const auto* shot = std::get_if<ShotStep>(&steps[next_]);
        if (!shot) {
            break;
        }
        saveShot(script_.shotPathOf(*shot), display);
        ++next_;
    }
    while (next_ < steps.size() && !std::holds_alternative<ShotStep>(steps[next_])) {
        if (!feed(input, steps[next_])) {
            break;
        }
        ++next_;
    }
}

bool ScriptedInput::feed(machine::InputQueue& input, const ScriptStep& step) const {
    if (const auto* key = std::get_if<machine::KeyPress>(&step)) {
        return input.keys().push(*key);
    }
    if (const auto* pointer = std::get_if<machine::PointerEvent>(&step)) {
        return input.pushPointer(*pointer);
    }
    // A place not among those the program offers is passed over.
    const GoToToken& token = script_.goToOf(std::get<GoToStep>(step));
    const auto place = meaning::findPlace(meaning_.places(), token.place);
    if (!place) {
        // The name is outside text, made safe as in a message, so that the trace can be read in a terminal.
        trace("goto unknown " + host::printable(token.place));
        return true;
    }
    return input.pushGoTo(machine::GoToPlace{*place, token.page});
}

void ScriptedInput::checkNamedPlaces(std::span<const meaning::Place> places) const {
    for (const GoToToken& token : script_.goTos) {
        if (token.namedBy.empty() || meaning::findPlace(places, token.place)) {
            continue;
        }
        trace("goto unknown " + host::printable(token.place));
        if (outlets_.reportUsage) {
            outlets_.reportUsage(
                token.namedBy + " " + host::quotedPrintable(token.place) +
                ": no such state; give its postal code or its name (TX, Texas, \"New York\")");
        }
        throw machine::RunEnded{machine::usageErrorExitStatus};
    }
}

int ScriptedInput::finishRun(const machine::Display& display, int status) {
    if (!finalShot_.empty()) {
        saveShot(finalShot_, display);
    }
    return shotFailed_ ? machine::Services::failureExitStatus : status;
}

void ScriptedInput::saveShot(const std::string& path, const machine::Display& display) {
    if (outlets_.saveShot && !outlets_.saveShot(path, display)) {
        shotFailed_ = true;
    }
}

void ScriptedInput::trace(std::string_view line) const {
    if (outlets_.trace) {
        outlets_.trace(line);
    }
}

} // namespace kestovar::script
