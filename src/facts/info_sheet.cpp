#include "facts/info_sheet.h"

#include "facts/fact_file.h"
#include "machine/keys.h"

#include <string>
#include <variant>

namespace kestovar::facts {

namespace {

constexpr machine::KeyString pgUpKey(machine::plainKey(machine::scan::pgUp));
constexpr machine::KeyString pgDnKey(machine::plainKey(machine::scan::pgDn));
constexpr machine::KeyString escKey(machine::plainKey(machine::scan::esc));

int previousPage(int page) {
    return page == 1 ? pageCount : page - 1;
}
int nextPage(int page) {
    return page == pageCount ? 1 : page + 1;
}

// The key string of the key a key or the pointer stands for on a sheet.
std::string sheetKeyOf(const machine::Input& input) {
    if (const auto* key = std::get_if<machine::KeyInput>(&input)) {
        return key->key;
    }
    if (const auto* pointer = std::get_if<machine::PointerEvent>(&input)) {
        for (const SheetPointerRow& row : sheetPointerTable) {
            if (row.action == pointer->action) {
                return machine::keyString(row.key);
            }
        }
    }
    return {};
}

// A field's bytes without the blanks around them; a zero byte shows as a blank.
std::string_view trimmed(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\0'; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// "State Song    : " is "State Song"; "General    " is "General".
std::string labelText(std::string_view label) {
    std::string_view text = trimmed(label);
    if (!text.empty() && text.back() == ':') {
        text.remove_suffix(1);
    }
    return std::string(trimmed(text));
}

bool startsField(std::string_view label) {
    return label.find(':') != std::string_view::npos;
}

// Builds a page's fields line by line (see pageFields).
class PageReader {
  public:
    explicit PageReader(const std::function<std::string_view(Field)>& text) : text_(text) {}

    void read(const SheetLine& line) {
        if (!line.field) {
            heading(line);
        } else if (!line.label.empty()) {
            labelled(line);
        } else {
            unlabelled(line);
        }
        lastRow_ = line.row;
    }

    std::vector<meaning::DescribedField> finish() {
        flushHeading();
        std::vector<meaning::DescribedField> kept;
        for (meaning::DescribedField& field : fields_) {
            // A line of its own with nothing in it says nothing; a label without its value is still said.
            if (!field.label.empty() || !meaning::fieldValue(field).empty()) {
                kept.push_back(std::move(field));
            }
        }
        return kept;
    }

  private:
    void heading(const SheetLine& line) {
        if (!heading_.empty() && headingRow_ + 1 == line.row) {
            heading_ += ' ';
        } else {
            flushHeading();
        }
        heading_ += trimmed(line.heading);
        headingRow_ = line.row;
        labelled_ = false;
        hasCurrent_ = false;
    }

    void labelled(const SheetLine& line) {
        const std::string_view value = trimmed(text_(*line.field));
        if (startsField(line.label) || !labelled_) {
            std::string label;
            if (!heading_.empty() && headingRow_ + 1 == line.row) {
                label = heading_ + ' ';
                heading_.clear();
            }
            flushHeading();
            label += labelText(line.label);
            start(std::move(label), value, true, line.startsList);
            return;
        }
        // A label without a colon goes on from the one above it ("Attorney" / "General").
        fields_.back().label += ' ' + labelText(line.label);
        fields_.back().parts.emplace_back(value);
    }

    void unlabelled(const SheetLine& line) {
        flushHeading();
        const std::string_view raw = text_(*line.field);
        const bool follows = hasCurrent_ && line.row == lastRow_ + 1;
        // A labelled value goes on in the row below it; a line of its own goes on in an indented one.
        const bool indented = !raw.empty() && raw.front() == ' ' && !trimmed(raw).empty();
        if (follows && (labelled_ || indented)) {
            fields_.back().parts.emplace_back(trimmed(raw));
            return;
        }
        start({}, trimmed(raw), false, line.startsList);
    }

    void start(std::string label, std::string_view value, bool labelled, bool listed) {
        fields_.push_back(meaning::DescribedField{std::move(label), {std::string(value)}, listed});
        labelled_ = labelled;
        hasCurrent_ = true;
    }

    void flushHeading() {
        if (!heading_.empty()) {
            fields_.push_back(meaning::DescribedField{std::move(heading_), {}});
            heading_.clear();
            hasCurrent_ = false;
        }
    }

    const std::function<std::string_view(Field)>& text_;
    std::vector<meaning::DescribedField> fields_;
    std::string heading_;
    int headingRow_ = 0;
    int lastRow_ = 0;
    bool labelled_ = false;
    bool hasCurrent_ = false;
};

meaning::DescribedField pageWay(std::string_view key, std::string what) {
    return meaning::DescribedField{std::string(key), {std::move(what)}};
}

} // namespace

std::vector<meaning::DescribedField> pageFields(int page,
                                                const std::function<std::string_view(Field)>& text) {
    PageReader reader(text);
    for (const SheetLine& line : sheetLines) {
        if (line.page == page) {
            reader.read(line);
        }
    }
    return reader.finish();
}

std::vector<meaning::DescribedPage> sheetPages(std::string_view sheetName,
                                               const std::function<std::string_view(Field)>& text) {
    std::vector<meaning::DescribedPage> pages;
    for (int page = 1; page <= pageCount; ++page) {
        pages.push_back(meaning::DescribedPage{pageLabel(sheetName, page), pageFields(page, text)});
    }
    return pages;
}

std::vector<meaning::DescribedPage> recordPages(const machine::Services& services,
                                                std::string_view sheetName) {
    return sheetPages(sheetName, [&services](Field field) { return regionField(services, field); });
}

meaning::ScreenDescription pageDescription(const machine::Services& services, const SheetPlace& sheet,
                                           int page,
                                           const std::vector<meaning::PicturedWords>& picturedWords) {
    meaning::ScreenDescription description;
    description.label = pageLabel(sheet.name, page);
    description.place = sheet.place;
    description.placeCode = std::string(sheet.code);
    description.page = page;
    description.describedRows = meaning::rowsBit(infoAreaTop, infoAreaBottom);
    description.quietRows = meaning::rowsBit(sheetHeadingRow, sheetHeadingRow);
    description.picturedWords = picturedWords;
    description.document = recordPages(services, sheet.name);
    description.fields = description.document[static_cast<std::size_t>(page - 1)].fields;
    description.ways = {
        pageWay("PgDn", "page " + std::to_string(nextPage(page))),
        pageWay("PgUp", "page " + std::to_string(previousPage(page))),
        pageWay("Esc", "the map"),
    };
    return description;
}

void drawInfoPage(machine::Services& services, int page) {
    for (const SheetLine& line : sheetLines) {
        if (line.page != page) {
            continue;
        }
        services.locate(line.row, line.column);
        if (!line.label.empty()) {
            services.printText(line.label);
        }
        if (line.field) {
            services.printLine(regionField(services, *line.field));
        } else {
            services.printLine(line.heading);
        }
    }
}

void clearInfoArea(machine::Services& services) {
    static const std::string blank(infoAreaWidth, ' ');
    for (int row = infoAreaTop; row <= infoAreaBottom; ++row) {
        services.locate(row, infoAreaLeft);
        services.printLine(blank);
    }
}

std::string pageLabel(std::string_view sheetName, int page) {
    const std::string number = std::to_string(page) + " of " + std::to_string(pageCount);
    if (sheetName.empty()) {
        return "Page " + number;
    }
    return std::string(sheetName) + ", page " + number;
}

std::optional<machine::GoToPlace> runInfoSheet(machine::Services& services, meaning::ScreenMeaning& meaning,
                                               std::int16_t recordNumber, const SheetPlace& sheet,
                                               int firstPage,
                                               const std::vector<meaning::PicturedWords>& picturedWords) {
    if (recordNumber < 1) {
        return std::nullopt;
    }
    readRegionRecord(services, recordNumber);
    int page = firstPage >= 1 && firstPage <= pageCount ? firstPage : 1;
    drawInfoPage(services, page);
    meaning.describe(pageDescription(services, sheet, page, picturedWords));
    for (;;) {
        const machine::Input input = services.waitForInput();
        if (const auto* place = std::get_if<machine::GoToPlace>(&input)) {
            return *place;
        }
        const std::string key = sheetKeyOf(input);
        if (pgUpKey == key) {
            page = previousPage(page);
        } else if (pgDnKey == key) {
            page = nextPage(page);
        } else if (escKey == key) {
            return std::nullopt;
        } else {
            meaning.noteBell(unusedKeyMeaning);
            continue;
        }
        clearInfoArea(services);
        drawInfoPage(services, page);
        meaning.describe(pageDescription(services, sheet, page, picturedWords));
    }
}

} // namespace kestovar::facts
