// The browser as the backend uses it: the few calls into the page's script,
// gathered here so that the rest of the backend is plain C++.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace web::browser {

// The window's size in real pixels, and real pixels per CSS pixel.
struct Viewport {
  int32_t Width = 0;
  int32_t Height = 0;
  double PixelRatio = 1;
  friend bool operator==(const Viewport&, const Viewport&) = default;
};
Viewport WindowViewport();

// The canvas of the element id (its own size in pixels) gets these pixels,
// bytes red, green, blue, alpha.
void ShowPixels(const char* canvasId, const uint32_t* pixels, int32_t width, int32_t height);
// Where the page's canvas stands, in CSS pixels.
void PlaceCanvas(const char* canvasId, double left, double top, double width, double height);
void SetCursorHidden(bool hidden);

// One event of the page, as the browser tells it. A key comes as the symbol
// X11 gives the same key (see KeyMeaning.h) and the character it types.
struct InputEvent {
  enum Kind { Key, ButtonDown, ButtonUp, Move, Hidden, Shown };
  Kind What = Key;
  uint32_t KeySymbol = 0;
  uint32_t Text = 0;
  bool Ctrl = false;
  bool Alt = false;
};
// The tab's visibility goes to handler from now on, and while the saver takes
// the input, keys, buttons and moves over the page too: then a key or a press
// first asks for full screen, where the browser allows it, and keys do
// nothing else in the page.
void ListenForInput(std::function<void(const InputEvent&)> handler);
void SetSaverInput(bool on);
// Within a key's or a click's handler: full screen, where the browser allows it.
void EnterFullScreen();
void LeaveFullScreen();

// localStorage: the name of the item that matches name without regard to
// ASCII case, its text, and writing one (false when the browser refuses).
std::optional<std::string> StorageName(const std::string& name);
std::vector<std::string> StorageNames();
std::optional<std::string> StorageText(const std::string& name);
bool SetStorageText(const std::string& name, const std::string& text);

// The page's address: a parameter of its query, if given.
std::optional<std::string> QueryParameter(const std::string& name);
// An attribute data-<name> on the document's root, for the page's style and its tests.
void SetRootData(const char* name, const std::string& value);
// An element's text, and whether it is shown.
void SetText(const char* id, const std::string& text);
void SetShown(const char* id, bool shown);
void SetTitle(const std::string& title);
// Milliseconds since the page began to load.
double Now();

// Runs step on every animation frame of the browser, with its time in
// milliseconds, for as long as step returns true.
void EveryAnimationFrame(std::function<bool(double)> step);
// Runs call once after ms milliseconds.
void After(int32_t ms, std::function<void()> call);
// Runs call whenever the element id is clicked (the click goes no further).
void OnClick(const char* id, std::function<void()> call);
// The element id's content, as HTML.
void SetHtml(const char* id, const std::string& html);
// Runs call on every event of that name at the element id (it goes no further).
void OnEvent(const char* id, const char* event, std::function<void()> call);
// Enter (true) or Esc (false) pressed within the element id.
void OnEnterOrEscape(const char* id, std::function<void(bool enter)> call);
// A form element's value as a number, and setting it.
int32_t NumberValue(const char* id);
void SetNumberValue(const char* id, int32_t value);
// gzip inflated by the browser's own inflater; done gets the bytes (nothing
// when they could not be inflated).
void Inflate(std::span<const uint8_t> packed, std::function<void(std::optional<std::vector<uint8_t>>)> done);

}  // namespace web::browser
