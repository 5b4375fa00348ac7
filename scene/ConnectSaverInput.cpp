#include "scene/ConnectSaverInput.h"

void ConnectSaverInput(SaverInput& input, TKORVANE& form) {
  // Input that arrives after the form has closed has nobody left to end.
  const auto toForm = [&form](void (TKORVANE::*handler)()) {
    return [&form, handler] {
      if (!form.Closed()) (form.*handler)();
    };
  };
  input.KeyPress = [&form](char key) {
    if (!form.Closed()) form.FormKeyPress(key);
  };
  input.SysKeyDown = toForm(&TKORVANE::WMSysKeyDown);
  input.MouseDown = toForm(&TKORVANE::FormMouseDown);
  input.MouseMove = toForm(&TKORVANE::FormMouseMove);
  input.MouseUp = toForm(&TKORVANE::FormMouseUp);
  input.SysCommand = [&form](uint32_t command) { return form.WMSysCommand(command); };
  input.Close = toForm(&TKORVANE::Close);
  input.ExitRequest = toForm(&TKORVANE::RequestExit);
  // Some systems tell every change of activation, also the one at the start.
  TApplication& application = form.Application;
  input.Deactivated = [&application] {
    if (application.Active()) application.Deactivate();
  };
  input.Activated = [&application] {
    if (!application.Active()) application.Activate();
  };
}
