#pragma once

#include "facts/record_layout.h"
#include "machine/services.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestovar::facts {

// Opens kestovar.dat as file 1 with the record's fields; a missing file is created empty.
void openRegionFactFile(machine::Services& services);
void readRegionRecord(machine::Services& services, std::int16_t recordNumber);
std::string_view regionField(const machine::Services& services, Field field);

// What keeps a file of so many bytes from being a fact file, in words for whoever gave it: a whole number
// of records, and no more of them than the program reads ("it is 100 bytes, not a whole number of
// records ..."). Empty when nothing does; fewer records are the program's to take as missing.
std::string factFileProblem(std::size_t size);

} // namespace kestovar::facts
