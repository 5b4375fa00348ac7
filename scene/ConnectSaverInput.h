// Points a saver window's input at the form's handlers.
#pragma once

#include "platform/SaverInput.h"
#include "scene/saver1.h"

// Keys, buttons, moves, system commands, exit requests and closing go to the
// form, until it has closed; a change of activation goes to the form's
// application.
void ConnectSaverInput(SaverInput& input, TKORVANE& form);
