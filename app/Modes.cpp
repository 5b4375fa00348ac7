#include "app/Modes.h"

#include "resources/SceneImages.h"
#include "scene/ConnectSaverInput.h"

void RunSaverForm(Platform& services, SaverInput& input, WindowHandle window,
                  const std::function<void(TKORVANE&)>& prepare) {
  TApplication application(services);
  TKORVANE form(application, SceneImageLibrary());
  form.Handle = window;

  ConnectSaverInput(input, form);
  // Some systems tell every change of activation, also the one at the start.
  input.Deactivated = [&application] {
    if (application.Active()) application.Deactivate();
  };
  input.Activated = [&application] {
    if (!application.Active()) application.Activate();
  };
  if (prepare) prepare(form);

  // Showing the main form activates it; that first activation sets the scene up.
  application.Activate();
  application.Run();
}
