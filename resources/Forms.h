// The designs of the program's forms.
#pragma once

#include "platform/FormDesign.h"

namespace forms {

// The configuration dialog, TfrmConfig.
extern const FormDesign frmConfigDesign;

}  // namespace forms
