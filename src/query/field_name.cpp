#include "query/field_name.h"

#include <algorithm>

#include "terminal/text_utils.h"

std::string ShownName(const FieldInfo& field) {
  std::string name = PadOrCut(field.name, 11);
  std::replace(name.begin(), name.end(), '\0', ' ');
  return name;
}
