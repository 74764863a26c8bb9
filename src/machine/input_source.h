#pragma once

#include "machine/display.h"
#include "machine/input_queue.h"

namespace kestovar::machine {

// Input typed ahead of the front end's, from somewhere other than the person in front of it (a script of
// keys). Whenever the program asks for input and none waits, the services ask the source before the front
// end, and show it the screen as the program left it, which the source may keep (a step that saves the
// screen). The machine owns this contract; what a source reads its input from is its own affair.
class InputSource {
  public:
    virtual ~InputSource() = default;

    // Moves what comes next into the empty queue, as much as the queue holds, up to where the source must
    // see the screen again; nothing once it has nothing more.
    virtual void typeAhead(InputQueue& input, const Display& display) = 0;

    // The run is over with this exit status and the front end has finished: the source's last look at the
    // screen. Returns the status the run ends with, a failure's where a step of the source's failed.
    virtual int finishRun(const Display& display, int status) = 0;
};

} // namespace kestovar::machine
