#pragma once

#include "frontends/registry/options.h"
#include "machine/front_end.h"
#include "meaning/screen_meaning.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestovar::frontends {

// Whether a front end speaks the screen's words by itself, through speech-dispatcher: as --speak and
// --no-speak (or the settings file) ask, else as the front end judges best (the window: where a screen
// reader runs that cannot read it; the terminal: never, its screen reader reads the terminal).
enum class OwnSpeech { automatic, always, never };

// What the launcher hands every front end it makes, whichever it is.
struct FrontEndContext {
    // What the program says of its screens, which every front end reads beside the display it presents.
    // Never null; it outlives the front end.
    const meaning::ScreenMeaning* meaning = nullptr;
    bool verbose = false; // say on standard error what was chosen and why
    OwnSpeech ownSpeech = OwnSpeech::automatic;
    // Where the user's pictures go (the screenshot folder when none is named); empty when there is none.
    std::filesystem::path picturesFolder;
    // Somewhere to say what a screen reader would be told of each screen (the trace); empty: nowhere.
    std::function<void(std::string_view sentence)> say;
};

// One front end's options for one run: registered on the command line, then used to make it.
class FrontEndSetup {
  public:
    virtual ~FrontEndSetup() = default;
    virtual void registerOptions(OptionRegistry& options) = 0;
    // Null when it cannot start here (having said why) or is not part of this build.
    virtual std::unique_ptr<machine::FrontEnd> make(const FrontEndContext& context) const = 0;
};

template <typename Options> class FrontEndSetupWith : public FrontEndSetup {
  public:
    Options options;
};

template <typename Options> using OptionsRegistrar = void (*)(OptionRegistry&, Options&);
template <typename Options>
using FrontEndMaker = std::unique_ptr<machine::FrontEnd> (*)(const Options&, const FrontEndContext&);

template <typename Options, OptionsRegistrar<Options> registrar, FrontEndMaker<Options> maker>
class FrontEndSetupOf final : public FrontEndSetupWith<Options> {
  public:
    void registerOptions(OptionRegistry& registry) override { registrar(registry, this->options); }
    std::unique_ptr<machine::FrontEnd> make(const FrontEndContext& context) const override {
        if constexpr (maker != nullptr) {
            return maker(this->options, context);
        } else {
            return nullptr;
        }
    }
};

// One row of the table of front ends.
struct FrontEndRow {
    std::string_view name;    // as --frontend and the settings file name it
    std::string_view purpose; // a few words for --help
    bool built = false;       // part of this build
    // Whether it can be the one chosen when none is named (nullptr: only when named), setting `found` to
    // what it found ("DISPLAY \":0\" answers"); when it can ("there is a display") and, when it cannot,
    // why not ("no display").
    bool (*suitsHere)(std::string& found) = nullptr;
    std::string_view suitsWhen = {};
    std::string_view unsuitedBecause = {};
    // What it means when a run with it ends because no more input will come; empty: that does not happen.
    std::string_view inputEndedMeans = {};
    std::unique_ptr<FrontEndSetup> (*newSetup)() = nullptr;
};

// A row from its options type, the function that registers its options and the one that makes it (nullptr:
// this build leaves it out). Every front end has a registrar, one that registers nothing when it has no
// options: the address of a function of another file is no constant that GCC's UndefinedBehaviorSanitizer
// lets `if constexpr` test against nullptr.
template <typename Options, OptionsRegistrar<Options> registrar, FrontEndMaker<Options> maker>
constexpr FrontEndRow frontEndRow(FrontEndRow row) {
    row.built = maker != nullptr;
    row.newSetup = [] {
        return std::unique_ptr<FrontEndSetup>(std::make_unique<FrontEndSetupOf<Options, registrar, maker>>());
    };
    return row;
}

// Every front end the native program knows, built or not, in the order --help lists them; those with a
// suitsHere are tried in this order when none is named. (The browser page has an entry of its own.)
std::span<const FrontEndRow> frontEndTable();

const FrontEndRow* frontEndNamed(std::string_view name);

// "headless|window|terminal"; with builtOnly, only those of this build.
std::string frontEndNames(std::string_view separator, bool builtOnly = false);

// The setups of one run, one per row of the table in its order.
using FrontEndSetups = std::vector<std::unique_ptr<FrontEndSetup>>;
FrontEndSetups newFrontEndSetups();

// The options of the front end whose options type is Options, as the command line left them.
template <typename Options> const Options* optionsOf(const FrontEndSetups& setups) {
    for (const auto& setup : setups) {
        if (const auto* with = dynamic_cast<const FrontEndSetupWith<Options>*>(setup.get())) {
            return &with->options;
        }
    }
    return nullptr;
}

} // namespace kestovar::frontends
