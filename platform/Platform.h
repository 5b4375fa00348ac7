// The seams a program runs on, gathered by the backend that provides them.
#pragma once

#include "platform/Clock.h"
#include "platform/EventSource.h"
#include "platform/GlyphSource.h"
#include "platform/OsServices.h"
#include "platform/Presenter.h"
#include "platform/RegistryBackend.h"

struct Platform {
  OsServices& Os;
  RegistryBackend& Registry;
  Presenter& Display;
  GlyphSource& Glyphs;
  Clock& Time;
  EventSource& Events;
};
