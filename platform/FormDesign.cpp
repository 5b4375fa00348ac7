/*
 * Finds a control by a linear, case-sensitive search on its name; the first match wins.
 */
#include "platform/FormDesign.h"

#include <cstring>

namespace forms {

const ControlDesign* FindControl(const FormDesign& design, const char* name) {
  for (const ControlDesign& control : design.Controls)
    if (std::strcmp(control.Name, name) == 0) return &control;
  return nullptr;
}

}  // namespace forms
