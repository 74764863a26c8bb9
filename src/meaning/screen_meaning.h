#pragma once

#include "meaning/places.h"
#include "meaning/screen_description.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestovar::meaning {

// What the program says of the screen as it stands, beside the display that shows it: the screen's
// description, the places it can be asked to go to, and why the bell last rang. None of it is the PC's:
// the program fills it as it draws, and the front ends read it with each display they present, to tell a
// person who cannot see the screen what it means. A value: a front end keeps a copy beside its copy of the
// display, which shares the description and the places rather than copying them.
class ScreenMeaning {
  public:
    ScreenMeaning();

    // The program's side. A label names what is drawn rather than printed ("Map: Texas"); a description
    // adds what the screen shows, field by field, and where one can go from it. Each description is
    // counted, so that the same one given again is news too. forgetDescription leaves a screen the program
    // does not describe (a failure's report) to be read from display memory alone.
    void describe(std::string_view label);
    void describe(ScreenDescription description);
    void forgetDescription();
    // Why the bell rang ("no state that way"), or why a key did nothing where no bell rings ("not a key
    // here"): told with the next screen presented. Counted likewise.
    void noteBell(std::string_view meaning);
    // The places the program can be asked to go to (see machine::GoToPlace), in its own order. The check
    // given to whenPlacesOffered sees them first, and may end the run there.
    void offerPlaces(std::vector<Place> places);
    // For the run's own requests (a place named on the command line): refused before the program waits
    // when the program does not offer the place. A copy keeps the check; only the program offers places.
    void whenPlacesOffered(std::function<void(std::span<const Place>)> check);

    // The readers' side.
    const ScreenDescription& description() const { return *description_; }
    const std::string& label() const { return description_->label; }
    unsigned descriptions() const { return descriptions_; }
    const std::vector<Place>& places() const { return *places_; }
    const std::string& bellMeaning() const { return bellMeaning_; }
    unsigned bellMeanings() const { return bellMeanings_; }

  private:
    std::shared_ptr<const ScreenDescription> description_;
    unsigned descriptions_ = 0;
    std::shared_ptr<const std::vector<Place>> places_;
    std::string bellMeaning_;
    unsigned bellMeanings_ = 0;
    std::function<void(std::span<const Place>)> placesCheck_;
};

} // namespace kestovar::meaning
