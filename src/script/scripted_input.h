#pragma once

#include "machine/input_source.h"
#include "meaning/screen_meaning.h"
#include "script/key_script.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kestovar::script {

// The input a run is given before it starts (--keys, --keys-file, --state and --page), typed ahead of the
// front end's as the program asks for input, with the screenshots the script asks for and the one of the
// run's last screen (--screenshot). A place is named as written and looked up among those the program
// offers when it is fed, so that a script names places as the program knows them.
class ScriptedInput final : public machine::InputSource {
  public:
    struct Outlets {
        // Saves a screenshot of the display; false when the file could not be written (after saying why).
        std::function<bool(const std::string& path, const machine::Display& display)> saveShot;
        // Receives a line for each step passed over (a place the program does not offer), when set.
        std::function<void(std::string_view line)> trace;
        // Receives the one line that says why a place the run named itself was refused, when set.
        std::function<void(std::string_view line)> reportUsage;
    };

    // `meaning` is the one the program fills: its places are where the script's are looked up. The final
    // screenshot's path is empty for none.
    ScriptedInput(KeyScript script, const meaning::ScreenMeaning& meaning, Outlets outlets,
                  std::string finalShot = {});

    // Keys and the pointer's events are typed ahead up to the next screenshot, which is taken when the
    // program asks for the input after it, so that it shows what the program showed while waiting.
    void typeAhead(machine::InputQueue& input, const machine::Display& display) override;
    // Saves the final screenshot; a screenshot that was asked for and not written fails the run, also one
    // that ran out of keys.
    int finishRun(const machine::Display& display, int status) override;

    // Ends the run at once with the usage error status (machine::RunEnded), after reportUsage says why,
    // when a place the run named itself (GoToToken::namedBy) is not among these.
    void checkNamedPlaces(std::span<const meaning::Place> places) const;

  private:
    // False when the queue had no room for it.
    bool feed(machine::InputQueue& input, const ScriptStep& step) const;
    void saveShot(const std::string& path, const machine::Display& display);
    void trace(std::string_view line) const;

    KeyScript script_;
    std::size_t next_ = 0; // the step fed next
    const meaning::ScreenMeaning& meaning_;
    Outlets outlets_;
    std::string finalShot_;
    bool shotFailed_ = false;
};

} // namespace kestovar::script
