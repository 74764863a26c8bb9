#pragma once

#include "frontends/common/announcer.h"
#include "frontends/common/front_end_commands.h"
#include "machine/display.h"
#include "machine/input_queue.h"
#include "machine/keys.h"
#include "meaning/screen_meaning.h"

#include <optional>
#include <string>
#include <vector>

namespace kestovar::frontends {

// The front-end commands as a front end hooks them in: the screen it last presented and what the program
// said that screen means, what a listener was told of it, and the commands, which are offered each key
// before the PC gets it. A front end draws and speaks in its own way; what it shows, what it answers and
// where a command goes are the same in all of them.
class CommandHook {
  public:
    // `meaning` is the one the program fills; it outlives the hook.
    CommandHook(CommandFrontEnd frontEnd, const meaning::ScreenMeaning& meaning)
        : meaning_(meaning), commands_(frontEnd) {}

    // A screen presented: kept, with what the program says of it now. When someone listens, returns what
    // they are to be told of it (see Announcer); a front end nobody hears reads no screen for words.
    std::vector<std::string> present(const machine::Display& display, bool listening);

    // Offers the key to the commands. None when no command took it: the key is the PC's. Else what the
    // command says (perhaps nothing), after queueing the place it goes to, if any; the front end then draws
    // the screen again with the commands' overlay.
    std::optional<std::vector<std::string>> offer(machine::KeyPress key, machine::InputQueue& input);

    const machine::Display& shown() const { return shown_; }
    const meaning::ScreenMeaning& shownMeaning() const { return shownMeaning_; }
    FrontEndCommands& commands() { return commands_; }
    const FrontEndCommands& commands() const { return commands_; }

  private:
    const meaning::ScreenMeaning& meaning_;
    machine::Display shown_;
    meaning::ScreenMeaning shownMeaning_;
    Announcer announcer_;
    FrontEndCommands commands_;
};

} // namespace kestovar::frontends
