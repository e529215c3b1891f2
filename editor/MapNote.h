#pragma once

#include "FieldRules.h"

#include <QString>

namespace maps {
class MapCatalogue;
}

namespace fields {

// What the window says of the map that the location boxes name: its name, or "No such map", and a second
// line when X or Y lies outside it. Empty while the map bank or number box holds no number.
QString mapNote(const FieldTexts &texts, const maps::MapCatalogue &catalogue);

} // namespace fields
