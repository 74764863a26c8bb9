/*
 * Joins a field's parts into one text, adding a separator only between non-empty parts, so none
 * leads or trails.
 */
#include "meaning/screen_description.h"

namespace kestovar::meaning {

std::string fieldValue(const DescribedField& field) {
    std::string value;
    for (const std::string& part : field.parts) {
        if (part.empty()) {
            continue;
        }
        if (!value.empty()) {
            value += field.listed ? ", " : " ";
        }
        value += part;
    }
    return value;
}

} // namespace kestovar::meaning
