// The seams a program runs on, gathered by the backend that provides them.
#pragma once

#include "platform/clock.h"
#include "platform/glyphs.h"
#include "platform/os.h"
#include "platform/presenter.h"
#include "platform/registry.h"

class EventSource;

struct Platform {
  OsServices& Os;
  RegistryBackend& Registry;
  Presenter& Display;
  GlyphSource& Glyphs;
  Clock& Time;
  EventSource& Events;
};
