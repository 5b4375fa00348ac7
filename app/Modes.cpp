#include "app/Modes.h"

#include "resources/SceneImages.h"
#include "scene/ConnectSaverInput.h"

void RunSaverForm(Platform& services, SaverInput& input, WindowHandle window,
                  const std::function<void(TKORVANE&)>& prepare) {
  TApplication application(services);
  TKORVANE form(application, SceneImageLibrary());
  form.Handle = window;

  ConnectSaverInput(input, form);
  // As on the first activation: the form's activation handler, the pictures'
  // palette and the scene's own set-up, fade-in and all.
  input.Restart = [&form] {
    if (!form.Closed()) form.DGCScreen1.Restart();
  };
  if (prepare) prepare(form);

  // Showing the main form activates it; that first activation sets the scene up.
  application.Activate();
  application.Run();
}
