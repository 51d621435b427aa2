#include "query/field_name.h"

#include <algorithm>

#include "base/text_utils.h"

std::string ShownName(const FieldInfo& field) {
  std::string name = PadOrCut(field.name, 11);
  std::replace(name.begin(), name.end(), '\0', ' ');
  return name;
}
