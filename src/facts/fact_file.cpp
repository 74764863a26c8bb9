#include "facts/fact_file.h"

#include "machine/decimal.h"

namespace kestovar::facts {

void openRegionFactFile(machine::Services& services) {
    static constexpr auto widths = fieldWidths();
    services.openRecordFile(factFileNumber, factFileName, recordLength);
    services.defineFields(factFileNumber, widths);
}

void readRegionRecord(machine::Services& services, std::int16_t recordNumber) {
    services.readRecord(factFileNumber, std::int32_t{recordNumber});
}

std::string_view regionField(const machine::Services& services, Field field) {
    return services.field(factFileNumber, indexOf(field));
}

std::string factFileProblem(std::size_t size) {
    constexpr std::size_t records = lastRecord - firstRecord + 1;
    const std::string whole = machine::decimal(records) + " records of " + machine::decimal(recordLength) +
                              " bytes, " + machine::decimal(records * recordLength) + " in all";
    if (size % recordLength != 0) {
        return "it is " + machine::decimal(size) +
               " bytes, not a whole number of records (a fact file holds " + whole + ")";
    }
    if (size > records * recordLength) {
        return "it is " + machine::decimal(size) + " bytes, more than a fact file holds (" + whole + ")";
    }
    return {};
}

} // namespace kestovar::facts
