/*
 * Carries calls between the C++ backend and the page's script, through EM_JS functions one way and
 * three exported functions the other. A C++ callback is kept in a map under a number; the script
 * holds only that number and hands it back when its frame, timer or event comes. Inflations have a
 * map of their own, and input goes to a single handler. Strings and inflated bytes come back in
 * malloc's memory, which the C++ side copies and frees.
 */
#include "platform/web/Browser.h"

#include <emscripten.h>

#include <cstdlib>
#include <map>
#include <utility>

namespace {

// What the script calls back, by number.
std::map<int32_t, std::function<bool(double)>>& Callbacks() {
  static std::map<int32_t, std::function<bool(double)>> callbacks;
  return callbacks;
}
// Numbers count up from 1 and are not given out again, so a late call for an erased entry finds
// nothing.
int32_t Keep(std::function<bool(double)> call) {
  static int32_t next = 0;
  Callbacks()[++next] = std::move(call);
  return next;
}
std::function<void(const web::browser::InputEvent&)>& InputHandler() {
  static std::function<void(const web::browser::InputEvent&)> handler;
  return handler;
}
std::map<int32_t, std::function<void(std::optional<std::vector<uint8_t>>)>>& Inflations() {
  static std::map<int32_t, std::function<void(std::optional<std::vector<uint8_t>>)>> inflations;
  return inflations;
}

// The script's strings come back in memory of malloc's.
std::optional<std::string> Taken(char* text) {
  // Null stands for no value and stays apart from an empty string, which comes back as a string of
  // length 0.
  if (!text) return std::nullopt;
  std::string result(text);
  std::free(text);
  return result;
}

}  // namespace

extern "C" {

// A callback kept by number: false (or a callback gone) lets it go.
EMSCRIPTEN_KEEPALIVE int korvane_web_callback(int32_t id, double time) {
  const auto found = Callbacks().find(id);
  if (found == Callbacks().end()) return 0;
  // A copy is called, so the callable lasts through the call even if its entry is erased
  // meanwhile.
  const std::function<bool(double)> call = found->second;
  const bool again = call(time);
  if (!again) Callbacks().erase(id);
  return again;
}

// The values of kind are those of InputEvent::Kind in its order, which korvane_js_listen writes as
// plain numbers: 0 Key, 1 ButtonDown, 2 ButtonUp, 3 Move, 4 Hidden, 5 Shown. A change to the enum
// must be made in the script too.
EMSCRIPTEN_KEEPALIVE void korvane_web_input(int32_t kind, uint32_t keySymbol, uint32_t text, int32_t ctrl,
                                            int32_t alt) {
  if (InputHandler())
    InputHandler()(
        web::browser::InputEvent{web::browser::InputEvent::Kind(kind), keySymbol, text, ctrl != 0, alt != 0});
}

// Takes ownership of bytes, which the script allocated with _malloc. Null means that the data
// could not be inflated, and the callback then gets nothing.
EMSCRIPTEN_KEEPALIVE void korvane_web_inflated(int32_t id, uint8_t* bytes, int32_t size) {
  const auto found = Inflations().find(id);
  if (found == Inflations().end()) return;
  // The entry is gone before done runs, so done can start another inflation, and a second report
  // for the same id is ignored.
  const auto done = std::move(found->second);
  Inflations().erase(found);
  std::optional<std::vector<uint8_t>> inflated;
  if (bytes) {
    inflated.emplace(bytes, bytes + size);
    std::free(bytes);
  }
  done(std::move(inflated));
}

}  // extern "C"

// clang-format off
EM_JS(void, korvane_js_viewport, (int32_t* out, double* ratio), {
  const r = window.devicePixelRatio || 1;
  HEAP32[out >> 2] = Math.round(window.innerWidth * r);
  HEAP32[(out >> 2) + 1] = Math.round(window.innerHeight * r);
  HEAPF64[ratio >> 3] = r;
});

// The pixels are read in place from the program's memory, width * height * 4 bytes, so 1228800 for
// 640 x 480. The view is made anew each time because growing the memory replaces its buffer.
// putImageData has copied the pixels when it returns, so the caller may reuse them at once.
EM_JS(void, korvane_js_show_pixels, (const char* id, const uint32_t* pixels, int32_t width, int32_t height), {
  const canvas = document.getElementById(UTF8ToString(id));
  const context = canvas.getContext("2d");
  const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
  context.putImageData(image, 0, 0);
});

EM_JS(void, korvane_js_place_canvas, (const char* id, double left, double top, double width, double height), {
  const style = document.getElementById(UTF8ToString(id)).style;
  style.left = left + "px";
  style.top = top + "px";
  style.width = width + "px";
  style.height = height + "px";
});

EM_JS(void, korvane_js_cursor_hidden, (int hidden), {
  document.documentElement.style.cursor = hidden ? "none" : "";
});

// Keys, buttons and moves pass only while korvaneSaverInput is set; visibility changes pass at any
// time. Full screen is asked for inside the handlers themselves, since browsers grant it only
// during a gesture. A key with no entry in the tables and a name longer than one character, such
// as Shift, is still sent, with symbol and character both 0.
EM_JS(void, korvane_js_listen, (), {
  // The symbols X11 gives the keys that type no character of their own.
  const symbols = {
    Enter: 0xFF0D, Backspace: 0xFF08, Escape: 0xFF1B, Tab: 0xFF09, Delete: 0xFFFF, F10: 0xFFC7,
    Alt: 0xFFE9, AltGraph: 0xFFEA, Meta: 0xFFE7
  };
  const text = { Enter: 13, Backspace: 8, Escape: 27, Tab: 9 };
  const send = (kind, symbol, character, ctrl, alt) => _korvane_web_input(kind, symbol, character, ctrl, alt);
  window.addEventListener("keydown", (event) => {
    if (!Module.korvaneSaverInput) return;
    korvane_js_enter_full_screen();
    let symbol = symbols[event.key] || 0;
    let character = text[event.key] || 0;
    if (!symbol && [...event.key].length == 1) {
      // The test above counts code points, not UTF-16 units, so a character made of a surrogate
      // pair is also one, and codePointAt gives it whole.
      character = event.key.codePointAt(0);
      // X11 uses a Latin-1 code itself as the symbol and adds 0x1000000 to other code points: a is
      // 0x61, while the euro sign, 0x20AC, becomes 0x10020AC.
      symbol = character < 0x100 ? character : 0x1000000 + character;
    }
    event.preventDefault();
    send(0, symbol, character, event.ctrlKey, event.altKey);
  });
  window.addEventListener("mousedown", () => {
    if (!Module.korvaneSaverInput) return;
    korvane_js_enter_full_screen();
    send(1, 0, 0, 0, 0);
  });
  window.addEventListener("mouseup", () => Module.korvaneSaverInput && send(2, 0, 0, 0, 0));
  window.addEventListener("mousemove", () => Module.korvaneSaverInput && send(3, 0, 0, 0, 0));
  document.addEventListener("visibilitychange", () => send(document.hidden ? 4 : 5, 0, 0, 0, 0));
});

// Until the first call the flag is undefined, which the listeners take as off.
EM_JS(void, korvane_js_saver_input, (int on), { Module.korvaneSaverInput = !!on; });

// Does nothing when something is already full screen, so each key and press may ask. A refusal
// comes as a rejected promise; without the empty catch it would be reported as an unhandled
// rejection.
EM_JS(void, korvane_js_enter_full_screen, (), {
  const root = document.documentElement;
  if (!document.fullscreenElement && root.requestFullscreen) root.requestFullscreen().catch(() => {});
});

EM_JS(void, korvane_js_leave_full_screen, (), {
  if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(() => {});
});

// Returns the name as it is stored, which may differ in case from the one asked for, so that the
// item can then be read or written under its own key.
EM_JS(char*, korvane_js_storage_name, (const char* name), {
  const wanted = UTF8ToString(name);
  const folded = (s) => s.replace(/[A-Z]/g, (c) => c.toLowerCase());
  try {
    // An exact match wins over one that differs in case: with Speed and SPEED both stored, asking
    // for SPEED finds SPEED, whatever their order.
    if (localStorage.getItem(wanted) !== null) return allocateUTF8(wanted);
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      // Only A to Z are folded, so accented letters must match in case. Of several matches the
      // first in the storage's own order is taken.
      if (folded(key) == folded(wanted)) return allocateUTF8(key);
    }
  } catch (e) {
  }
  return 0;
});

// The names travel as one string parted by newlines, which StorageNames splits again. Even
// touching localStorage can throw when the browser denies it, so the whole body stands in the try.
EM_JS(char*, korvane_js_storage_names, (), {
  try {
    const names = [];
    for (let i = 0; i < localStorage.length; ++i) names.push(localStorage.key(i));
    return allocateUTF8(names.join("\n"));
  } catch (e) {
    return 0;
  }
});

EM_JS(char*, korvane_js_storage_text, (const char* name), {
  try {
    const text = localStorage.getItem(UTF8ToString(name));
    // An item with empty text gives an allocated empty string, not 0, so it is not taken for a
    // missing one.
    return text === null ? 0 : allocateUTF8(text);
  } catch (e) {
    return 0;
  }
});

// setItem throws when the quota is used up or storage is denied; that becomes 0 here and false in
// SetStorageText.
EM_JS(int, korvane_js_set_storage_text, (const char* name, const char* text), {
  try {
    localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
    return 1;
  } catch (e) {
    return 0;
  }
});

// Under node there is no location, so no parameter is found. One given without a value, as in
// ?name=, yields an empty text rather than nothing.
EM_JS(char*, korvane_js_query, (const char* name), {
  if (typeof location == "undefined") return 0;
  const value = new URLSearchParams(location.search).get(UTF8ToString(name));
  return value === null ? 0 : allocateUTF8(value);
});

EM_JS(void, korvane_js_root_data, (const char* name, const char* value), {
  document.documentElement.dataset[UTF8ToString(name)] = UTF8ToString(value);
});

EM_JS(void, korvane_js_set_text, (const char* id, const char* text), {
  document.getElementById(UTF8ToString(id)).textContent = UTF8ToString(text);
});

EM_JS(void, korvane_js_set_shown, (const char* id, int shown), {
  document.getElementById(UTF8ToString(id)).hidden = !shown;
});

EM_JS(void, korvane_js_set_title, (const char* title), { document.title = UTF8ToString(title); });

EM_JS(double, korvane_js_now, (), { return performance.now(); });

// The first call comes with the next frame, not at once. Each frame asks for the following one
// only after the callback has returned true, so the loop stops with the same false that erases the
// entry.
EM_JS(void, korvane_js_every_frame, (int32_t id), {
  const step = (time) => {
    if (_korvane_web_callback(id, time)) requestAnimationFrame(step);
  };
  requestAnimationFrame(step);
});

EM_JS(void, korvane_js_after, (int32_t id, int32_t ms), {
  setTimeout(() => _korvane_web_callback(id, 0), ms);
});

EM_JS(void, korvane_js_on_click, (const char* element, int32_t id), {
  document.getElementById(UTF8ToString(element)).addEventListener("click", (event) => {
    event.stopPropagation();
    _korvane_web_callback(id, 0);
  });
});

EM_JS(void, korvane_js_set_html, (const char* id, const char* html), {
  document.getElementById(UTF8ToString(id)).innerHTML = UTF8ToString(html);
});

// The listener belongs to the element and goes with it: elements replaced through SetHtml need
// their events attached again.
EM_JS(void, korvane_js_on_event, (const char* element, const char* name, int32_t id), {
  document.getElementById(UTF8ToString(element)).addEventListener(UTF8ToString(name), (event) => {
    event.stopPropagation();
    _korvane_web_callback(id, 0);
  });
});

// The key travels in the callback's time argument, 1 for Enter and 0 for Esc. Stopping the event
// keeps Enter from also clicking a focused button, and the window's keydown listener from seeing
// the key.
EM_JS(void, korvane_js_on_enter_or_escape, (const char* element, int32_t id), {
  document.getElementById(UTF8ToString(element)).addEventListener("keydown", (event) => {
    if (event.key != "Enter" && event.key != "Escape") return;
    event.preventDefault();
    event.stopPropagation();
    _korvane_web_callback(id, event.key == "Enter" ? 1 : 0);
  });
});

// The | 0 makes a 32-bit integer: 7.9 gives 7, and a value that is empty or no number gives 0.
EM_JS(int32_t, korvane_js_number_value, (const char* id), {
  return Number(document.getElementById(UTF8ToString(id)).value) | 0;
});

EM_JS(void, korvane_js_set_number_value, (const char* id, int32_t value), {
  document.getElementById(UTF8ToString(id)).value = String(value);
});

// The packed bytes are copied first, since the browser inflates them after this call has returned.
// In done, _malloc comes before HEAPU8 is used, because the allocation may grow the memory and
// replace that view.
EM_JS(void, korvane_js_inflate, (int32_t id, const uint8_t* packed, int32_t size), {
  const bytes = HEAPU8.slice(packed, packed + size);
  const done = (inflated) => {
    const at = _malloc(inflated.length);
    HEAPU8.set(inflated, at);
    _korvane_web_inflated(id, at, inflated.length);
  };
  // Under node (the benchmarks), its own inflater.
  if (typeof process == "object" && process.versions && process.versions.node) {
    // On this path done runs before korvane_js_inflate returns, so the callback must already be in
    // Inflations when the script is called.
    done(require("zlib").gunzipSync(bytes));
    return;
  }
  new Response(new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip")))
    .arrayBuffer()
    .then((buffer) => done(new Uint8Array(buffer)))
    .catch(() => _korvane_web_inflated(id, 0, 0));
});
// clang-format on

namespace web::browser {

// The size is in CSS pixels times the ratio, rounded: a window 1280 wide at a ratio of 1.5 gives
// 1920.
Viewport WindowViewport() {
  int32_t size[2] = {0, 0};
  Viewport viewport;
  korvane_js_viewport(size, &viewport.PixelRatio);
  viewport.Width = size[0];
  viewport.Height = size[1];
  return viewport;
}

void ShowPixels(const char* canvasId, const uint32_t* pixels, int32_t width, int32_t height) {
  korvane_js_show_pixels(canvasId, pixels, width, height);
}

void PlaceCanvas(const char* canvasId, double left, double top, double width, double height) {
  korvane_js_place_canvas(canvasId, left, top, width, height);
}

void SetCursorHidden(bool hidden) { korvane_js_cursor_hidden(hidden); }

// A later call replaces the handler but adds no listeners, as a second set would deliver each
// event twice.
void ListenForInput(std::function<void(const InputEvent&)> handler) {
  const bool first = !InputHandler();
  InputHandler() = std::move(handler);
  if (first) korvane_js_listen();
}

void SetSaverInput(bool on) { korvane_js_saver_input(on); }
void EnterFullScreen() { korvane_js_enter_full_screen(); }
void LeaveFullScreen() { korvane_js_leave_full_screen(); }

std::optional<std::string> StorageName(const std::string& name) { return Taken(korvane_js_storage_name(name.c_str())); }

std::vector<std::string> StorageNames() {
  std::vector<std::string> names;
  const std::optional<std::string> all = Taken(korvane_js_storage_names());
  // The split below ends by adding one last name, so without this return an empty storage would
  // give one empty name.
  if (!all || all->empty()) return names;
  size_t start = 0;
  for (size_t at = all->find('\n'); at != std::string::npos; at = all->find('\n', start)) {
    names.push_back(all->substr(start, at - start));
    start = at + 1;
  }
  // The last name has no newline after it; a single name is taken whole here.
  names.push_back(all->substr(start));
  return names;
}

std::optional<std::string> StorageText(const std::string& name) { return Taken(korvane_js_storage_text(name.c_str())); }

bool SetStorageText(const std::string& name, const std::string& text) {
  return korvane_js_set_storage_text(name.c_str(), text.c_str()) != 0;
}

std::optional<std::string> QueryParameter(const std::string& name) { return Taken(korvane_js_query(name.c_str())); }

void SetRootData(const char* name, const std::string& value) { korvane_js_root_data(name, value.c_str()); }
void SetText(const char* id, const std::string& text) { korvane_js_set_text(id, text.c_str()); }
void SetShown(const char* id, bool shown) { korvane_js_set_shown(id, shown); }
void SetTitle(const std::string& title) { korvane_js_set_title(title.c_str()); }
double Now() { return korvane_js_now(); }

void EveryAnimationFrame(std::function<bool(double)> step) { korvane_js_every_frame(Keep(std::move(step))); }

// The wrapper returns false, so its entry is erased after the one call.
void After(int32_t ms, std::function<void()> call) {
  korvane_js_after(Keep([call = std::move(call)](double) {
                     call();
                     return false;
                   }),
                   ms);
}

// Returning true keeps the entry for later clicks; the script itself does not look at the result.
void OnClick(const char* id, std::function<void()> call) {
  korvane_js_on_click(id, Keep([call = std::move(call)](double) {
                        call();
                        return true;
                      }));
}

void SetHtml(const char* id, const std::string& html) { korvane_js_set_html(id, html.c_str()); }

void OnEvent(const char* id, const char* event, std::function<void()> call) {
  korvane_js_on_event(id, event, Keep([call = std::move(call)](double) {
                        call();
                        return true;
                      }));
}

void OnEnterOrEscape(const char* id, std::function<void(bool enter)> call) {
  korvane_js_on_enter_or_escape(id, Keep([call = std::move(call)](double enter) {
                                  call(enter != 0);
                                  return true;
                                }));
}

int32_t NumberValue(const char* id) { return korvane_js_number_value(id); }
void SetNumberValue(const char* id, int32_t value) { korvane_js_set_number_value(id, value); }

// The packed bytes need to last only for this call, while done may run during it or later.
void Inflate(std::span<const uint8_t> packed, std::function<void(std::optional<std::vector<uint8_t>>)> done) {
  static int32_t next = 0;
  Inflations()[++next] = std::move(done);
  korvane_js_inflate(next, packed.data(), int32_t(packed.size()));
}

}  // namespace web::browser
