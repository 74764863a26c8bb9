/*
 * Holds the latest description, bell meaning and places, replacing the shared objects whole rather
 * than changing them, so that copies made earlier keep what they had.
 */
#include "meaning/screen_meaning.h"

namespace kestovar::meaning {

ScreenMeaning::ScreenMeaning()
    : description_(std::make_shared<const ScreenDescription>()),
      places_(std::make_shared<const std::vector<Place>>()) {}

void ScreenMeaning::describe(std::string_view label) {
    ScreenDescription description;
    description.label = label;
    describe(std::move(description));
}

void ScreenMeaning::describe(ScreenDescription description) {
    description_ = std::make_shared<const ScreenDescription>(std::move(description));
    ++descriptions_;
}

void ScreenMeaning::forgetDescription() {
    // Not counted as a new description.
    description_ = std::make_shared<const ScreenDescription>();
}

void ScreenMeaning::noteBell(std::string_view meaning) {
    bellMeaning_ = meaning;
    ++bellMeanings_;
}

void ScreenMeaning::offerPlaces(std::vector<Place> places) {
    // Stored before the check runs, so the check sees the new list.
    places_ = std::make_shared<const std::vector<Place>>(std::move(places));
    if (placesCheck_) {
        placesCheck_(*places_);
    }
}

void ScreenMeaning::whenPlacesOffered(std::function<void(std::span<const Place>)> check) {
    placesCheck_ = std::move(check);
}

} // namespace kestovar::meaning
