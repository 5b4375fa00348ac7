// The program entry: runs the one mode that start-up chose, then ends with 0.
#pragma once

#include <exception>
#include <functional>

#include "platform/OsServices.h"

// What each main plugs in: the windows of its toolkit.
struct ModeRunners {
  // The saver form as main form, its message loop until it has closed.
  std::function<void()> Run;
  // The configuration dialog as main form, its message loop until it has closed.
  std::function<void()> Configure;
  std::function<void()> Preview;
  std::function<void()> ChangePassword;
  // An exception that escaped a mode; the process still ends with 0.
  std::function<void(const std::exception&)> ReportError;
};

// Dispatches on SaverMode; the result is the process's exit code, always 0.
int ProgramEntry(OsServices& os, const ModeRunners& modes);

// Calls the system's password-change dialog, owned by ParentWindow, when the
// system has one.
void ChangePassword(OsServices& os);
