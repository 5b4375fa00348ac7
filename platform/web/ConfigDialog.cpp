/*
 * Builds the configuration form as HTML from its design and passes the page's events on to a
 * ConfigForm. Create writes the elements, Show ties them to the form and makes the dialog visible,
 * and CloseWindow hides it and reports through OnClosed. Create must come before Show, which looks
 * the elements up by the ids Create gave them. Events go to the form in form_; Create and
 * CloseWindow set it to null, and the handlers then do nothing.
 */
#include "platform/web/ConfigDialog.h"

#include <cstdio>

#include "platform/web/Browser.h"

namespace web {

namespace {

constexpr const char* Dialog = "dialog";
constexpr const char* SpeedBar = "dialog-SpeedBar";
constexpr const char* SpeedLabel = "dialog-labSpeed";
constexpr const char* CloseBox = "dialog-close";

// Fits text between tags and in double-quoted attributes; single quotes are left as they are, so
// an attribute that takes this text must use double quotes.
std::string Escaped(const char* text) {
  std::string out;
  for (const char* c = text; *c; ++c) {
    switch (*c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += *c;
    }
  }
  return out;
}

// clBtnFace names a system colour and holds no RGB value, so it gets a fixed grey. Others hold red
// in the low byte: 0x000000FF gives #ff0000. The 8 characters are the #, six digits and the
// closing zero.
std::string Colour(TColor color) {
  if (color == forms::clBtnFace) return "#d4d0c8";
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(color), GetGValue(color), GetBValue(color));
  return text;
}

// The design's Height is expected to be negative, a character height in pixels: -11 gives 11px.
std::string FontStyle(const forms::FontDesign& font) {
  return "font-family:" + std::string(font.Name) + ",sans-serif;font-size:" + std::to_string(-font.Height) +
         "px;color:" + Colour(font.Color) + ";";
}

std::string ControlHtml(const forms::ControlDesign& control) {
  // SpeedBar and SpeedLabel above are ids of this form, so they depend on the design naming its
  // controls SpeedBar and labSpeed.
  const std::string id = std::string("dialog-") + control.Name;
  std::string style = "left:" + std::to_string(control.Left) + "px;top:" + std::to_string(control.Top) +
                      "px;width:" + std::to_string(control.Width) + "px;height:" + std::to_string(control.Height) +
                      "px;";
  if (control.Font) style += FontStyle(*control.Font);
  const std::string open = " id=\"" + id + "\" class=\"control";
  switch (control.Class) {
    case forms::TControlClass::TBevel:
      return "<div" + open + " bevel\" style=\"" + style + "\"></div>";
    case forms::TControlClass::TLabel:
      return "<span" + open + "\" style=\"" + style + "\">" + Escaped(control.Text ? control.Text : "") + "</span>";
    case forms::TControlClass::TTrackBar: {
      const forms::TrackBarDesign& bar = control.TrackBar;
      std::string ticks = "<datalist id=\"" + id + "-ticks\">";
      // A Frequency of 0 or less steps by 1, as the loop would otherwise never end. From 1 to 9 by
      // 4 the ticks are 1, 5 and 9.
      for (int32_t at = bar.Min; at <= bar.Max; at += bar.Frequency > 0 ? bar.Frequency : 1)
        ticks += "<option value=\"" + std::to_string(at) + "\"></option>";
      ticks += "</datalist>";
      // HTML puts a tabindex of 0 after all positive ones, so 1 is added to keep a TabOrder of 0
      // first.
      return "<input type=\"range\"" + open + "\" style=\"" + style + "\" min=\"" + std::to_string(bar.Min) +
             "\" max=\"" + std::to_string(bar.Max) + "\" step=\"1\" value=\"" + std::to_string(bar.Position) +
             "\" list=\"" + id + "-ticks\" tabindex=\"" + std::to_string(control.TabOrder + 1) + "\">" + ticks;
    }
    case forms::TControlClass::TButton:
      return "<button type=\"button\"" + open + "\" style=\"" + style + "\" tabindex=\"" +
             std::to_string(control.TabOrder + 1) + "\">" + Escaped(control.Text ? control.Text : "") + "</button>";
  }
  return "";
}

}  // namespace

// Both listeners sit on the dialog's own element, which stays when Create replaces its content, so
// they are attached once. They hold this, so the object must outlast their use.
ConfigDialog::ConfigDialog(const forms::FormDesign& design) : design_(design) {
  browser::OnEnterOrEscape(Dialog, [this](bool enter) {
    if (!form_) return;
    enter ? form_->butOKClick() : form_->butCancelClick();
  });
  // Clicks on the dialog are its own.
  browser::OnEvent(Dialog, "click", [] {});
}

void ConfigDialog::Create() {
  std::string html = "<div class=\"form\" role=\"dialog\" style=\"width:" + std::to_string(design_.ClientWidth) +
                     "px\"><div class=\"caption\">" + Escaped(design_.Caption) + "<button type=\"button\" id=\"" +
                     CloseBox + "\" aria-label=\"close\">&#x2715;</button></div><div class=\"client\" style=\"width:" +
                     std::to_string(design_.ClientWidth) + "px;height:" + std::to_string(design_.ClientHeight) + "px;" +
                     FontStyle(design_.Font) + "\">";
  for (const forms::ControlDesign& control : design_.Controls) html += ControlHtml(control);
  html += "</div></div>";
  browser::SetHtml(Dialog, html);
  form_ = nullptr;
}

void ConfigDialog::Show(ConfigForm& form) {
  form_ = &form;
  TCreateParams params;
  form.CreateParams(params);
  // The controls' handlers go with the controls when the dialog is made afresh.
  browser::OnEvent(SpeedBar, "input", [this] {
    if (form_) form_->SpeedBarChange();
  });
  browser::OnEvent(CloseBox, "click", [this] {
    if (form_) form_->Close();
  });
  // Buttons are tied by their role, not their name; one that is neither Default nor Cancel gets no
  // handler.
  for (const forms::ControlDesign& control : design_.Controls) {
    if (control.Class != forms::TControlClass::TButton) continue;
    const std::string id = std::string("dialog-") + control.Name;
    if (control.Button.Default)
      browser::OnEvent(id.c_str(), "click", [this] {
        if (form_) form_->butOKClick();
      });
    if (control.Button.Cancel)
      browser::OnEvent(id.c_str(), "click", [this] {
        if (form_) form_->butCancelClick();
      });
  }
  browser::SetShown(Dialog, true);
}

// Setting the value from script raises no input event, so this does not lead to SpeedBarChange.
void ConfigDialog::SetSpeedBarPosition(int32_t position) { browser::SetNumberValue(SpeedBar, position); }

int32_t ConfigDialog::SpeedBarPosition() { return browser::NumberValue(SpeedBar); }

void ConfigDialog::SetSpeedLabel(const std::string& text) { browser::SetText(SpeedLabel, text); }

void ConfigDialog::CloseWindow() {
  browser::SetShown(Dialog, false);
  // Cleared before OnClosed runs, so a form shown from within that callback is not lost.
  form_ = nullptr;
  if (OnClosed) OnClosed();
}

}  // namespace web
