#include "app/run_program.h"

#include "app/driver.h"
#include "host/message_text.h"

namespace kestovar::app {

namespace {

// The report is not the program's: it is read from the screen. Only the file it names, which the screen
// does not show, is said beside it ("File not found: DATA/kestovar.003", outside text made safe to show).
void describeFailure(meaning::ScreenMeaning& meaning, const machine::Failure& failure) {
    meaning.forgetDescription();
    if (failure.file().empty()) {
        return;
    }
    meaning::ScreenDescription description;
    description.label = std::string(failure.what()) + ": " + host::printable(failure.file(), 200);
    description.continuesScreen = true;
    meaning.describe(std::move(description));
}

} // namespace

int runProgram(machine::FrontEnd& frontEnd, meaning::ScreenMeaning& meaning,
               machine::MachineOptions options) {
    machine::Services services(frontEnd, std::move(options));
    int status = 0;
    try {
        programMain(services, meaning);
    } catch (const machine::RunEnded& ended) {
        status = ended.status;
    } catch (const machine::Failure& failure) {
        describeFailure(meaning, failure);
        status = services.reportFailure(failure);
    }
    frontEnd.finish(services.display(), status);
    return services.finishRun(status);
}

} // namespace kestovar::app
