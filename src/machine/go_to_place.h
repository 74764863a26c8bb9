#pragma once

namespace kestovar::machine {

// The input that takes the program to a place: on the map the highlight moves there, from a sheet the
// program first returns to the map; with a page from 1 up, the place's sheet is then opened at that page.
// The place is its number in the order the program offers its places; what each one is called is the
// program's to say, not the machine's.
struct GoToPlace {
    int place = 0;
    int page = 0;

    bool operator==(const GoToPlace&) const = default;
};

// A sheet's pages are counted from 1; a request to go to a page beyond them would open nothing.
inline constexpr int largestPageAsked = 9;

} // namespace kestovar::machine
