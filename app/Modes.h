// The forms of the modes, run the same way on every backend's seams.
#pragma once

#include <functional>

#include "platform/ConfigView.h"
#include "platform/Platform.h"
#include "platform/PreviewWindows.h"
#include "platform/SaverInput.h"
#include "platform/vcl/Application.h"
#include "scene/saver1.h"

// Run mode: the saver form on the backend's window, its input connected,
// until it closes. prepare sees the form before its first activation.
void RunSaverForm(Platform& services, SaverInput& input, WindowHandle window,
                  const std::function<void(TKORVANE&)>& prepare = {});

// Configure mode: the dialog's form on the backend's view, until it closes.
template <typename DialogBackend>
void RunDialogForm(DialogBackend& backend);

// Preview mode: the wipe in the backend's windows, until the host goes.
template <typename PreviewBackend>
void RunPreviewMode(PreviewBackend& backend);

// ---- implementation ----------------------------------------------------------

#include "resources/Forms.h"
#include "shell/Preview.h"
#include "shell/savConf.h"

template <typename DialogBackend>
void RunDialogForm(DialogBackend& backend) {
  TApplication application(backend.Services);
  application.ShowError = DialogBackend::ShowError;
  backend.View().OnClosed = [&application] { application.Terminate(); };
  TfrmConfig form(application, backend.View());
  backend.Show(form);
  application.Run();
}

template <typename PreviewBackend>
void RunPreviewMode(PreviewBackend& backend) {
  TApplication application(backend.Services);
  RunPreview(application, backend.Windows([&application] { application.ProcessMessages(); }));
}
