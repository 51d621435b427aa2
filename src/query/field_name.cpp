/*
 * Fits the name to 11 bytes and filters it through ScreenSafe.
 */
#include "query/field_name.h"

#include <algorithm>

#include "base/text_utils.h"

std::string ShownName(const FieldInfo& field) {
  return ScreenSafe(PadOrCut(field.name, 11));
}
