/*
 * Builds the dialog's window from the form design and carries events between its widgets and the
 * form. StartGtk must succeed before a dialog is constructed; the constructor makes and places the
 * controls, and Show then attaches the form, its button and key handlers and the owner window.
 * User input goes to the form's methods, while the form's answers come back through the setters
 * and CloseWindow. GtkEvents turns GLib's default main context for the application's loop, and the
 * exported function at the end gives the program its one module object.
 */
#include "platform/gtk/module/GtkConfigDialog.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace gtk {

namespace {

// The design's fonts are 12-pixel Arial; here a sans face, which fontconfig
// completes with a Hangul one.
constexpr const char* DialogStyle = R"(
  * { font-family: sans-serif; font-size: 12px; }
  .credit { color: #ff0000; }
  button { min-height: 0; min-width: 0; padding: 0 4px; }
  scale { padding: 0; }
)";

// Red is the lowest byte of the colour, so 0x0000FF becomes "#ff0000". The eight bytes hold the
// sign, six digits and the terminator; bits above the lowest 24 are dropped.
std::string HexColour(TColor colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  return text;
}

// The style is added to the whole screen, so message boxes opened later get it too. The screen
// keeps its own reference to the provider, which is why ours can be dropped.
void InstallStyle() {
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, DialogStyle, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

// A control's own font colour, as a style class of its own.
void ApplyFontColour(GtkWidget* widget, const forms::FontDesign& font) {
  GtkCssProvider* provider = gtk_css_provider_new();
  const std::string css = "* { color: " + HexColour(font.Color) + "; }";
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  // One priority above the shared style, so the design's colour wins over a colour set there.
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  g_object_unref(provider);
}

GtkWidget* MakeTrackBar(const forms::TrackBarDesign& design) {
  GtkWidget* scale = gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, design.Min, design.Max, design.PageSize);
  gtk_scale_set_draw_value(GTK_SCALE(scale), FALSE);
  gtk_scale_set_has_origin(GTK_SCALE(scale), FALSE);
  // The constructor took the page size as its step; this makes an arrow key move by one and leaves
  // the page size to the page keys.
  gtk_range_set_increments(GTK_RANGE(scale), 1, design.PageSize);
  gtk_range_set_round_digits(GTK_RANGE(scale), 0);
  // A Frequency of 0 would never advance tick, so the step is at least 1. From 0 to 10 with
  // Frequency 3, marks stand at 0, 3, 6 and 9.
  for (int32_t tick = design.Min; tick <= design.Max; tick += std::max(design.Frequency, 1)) {
    gtk_scale_add_mark(GTK_SCALE(scale), tick, design.TicksBelow ? GTK_POS_BOTTOM : GTK_POS_TOP, nullptr);
  }
  gtk_range_set_value(GTK_RANGE(scale), design.Position);
  return scale;
}

}  // namespace

// Unlike gtk_init, this returns false without a display instead of ending the program.
bool StartGtk() { return gtk_init_check(nullptr, nullptr); }

void GtkEvents::Poll() {
  // Dispatches without blocking until nothing more is ready.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

void GtkEvents::Wait(int64_t timeoutMs) {
  // A timer of its own makes the blocking iteration return when it is due.
  bool due = false;
  // A negative timeout waits without limit; 0 can mark the missing timer because GLib's source ids
  // are above zero.
  const guint timer = timeoutMs < 0 ? 0
                                    : g_timeout_add(
                                          guint(timeoutMs),
                                          [](gpointer flag) {
                                            *static_cast<bool*>(flag) = true;
                                            return gboolean(G_SOURCE_REMOVE);
                                          },
                                          &due);
  // A single iteration: another event may end the wait before the timer is due.
  g_main_context_iteration(nullptr, TRUE);
  // A timer that has not fired must go, since it points at the local flag. One that has fired
  // removed itself, and removing it again would draw a GLib warning.
  if (timer != 0 && !due) g_source_remove(timer);
}

// If no wait is in progress, the next blocking iteration returns at once, so a wake just before
// Wait is not lost.
void GtkEvents::Wake() { g_main_context_wakeup(nullptr); }

void ShowGtkError(const std::string& message) {
  // The text goes through "%s", so a percent sign in it is not read as a format.
  GtkWidget* box =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(box), "korvane");
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
}

GtkConfigDialog::GtkConfigDialog(const forms::FormDesign& design) : design_(design) {
  InstallStyle();
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // GTK owns a toplevel window itself; this reference of our own keeps the pointer valid through
  // gtk_widget_destroy until it is dropped.
  g_object_ref_sink(window_);
  gtk_window_set_title(GTK_WINDOW(window_), design.Caption);
  gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
  gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);

  GtkWidget* area = gtk_fixed_new();
  gtk_widget_set_size_request(area, design.ClientWidth, design.ClientHeight);
  gtk_container_add(GTK_CONTAINER(window_), area);

  std::vector<std::pair<int32_t, GtkWidget*>> tabOrder;
  for (const forms::ControlDesign& control : design.Controls) {
    GtkWidget* widget = nullptr;
    bool fixedSize = true;
    switch (control.Class) {
      case forms::TControlClass::TBevel:
        widget = gtk_frame_new(nullptr);
        gtk_frame_set_shadow_type(GTK_FRAME(widget), GTK_SHADOW_IN);
        break;
      case forms::TControlClass::TLabel:
        // Labels size themselves to their text.
        widget = gtk_label_new(control.Text);
        gtk_label_set_xalign(GTK_LABEL(widget), 0);
        fixedSize = false;
        // Only this label changes later, so it is picked out by name; the bar and buttons are
        // recognised by class and flags.
        if (std::string_view(control.Name) == "labSpeed") speedLabel_ = widget;
        break;
      case forms::TControlClass::TTrackBar:
        widget = MakeTrackBar(control.TrackBar);
        speedBar_ = widget;
        break;
      case forms::TControlClass::TButton:
        widget = gtk_button_new_with_label(control.Text);
        if (control.Button.Default) okButton_ = widget;
        if (control.Button.Cancel) cancelButton_ = widget;
        break;
    }
    if (fixedSize) gtk_widget_set_size_request(widget, control.Width, control.Height);
    if (control.Font) ApplyFontColour(widget, *control.Font);
    // A negative TabOrder leaves the control out of the Tab round.
    if (control.TabOrder >= 0) tabOrder.emplace_back(control.TabOrder, widget);
    gtk_fixed_put(GTK_FIXED(area), widget, control.Left, control.Top);
  }
  // Stable, so controls with equal TabOrder keep the design's order.
  std::stable_sort(tabOrder.begin(), tabOrder.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& entry : tabOrder) tabOrder_.push_back(entry.second);
  // Connected handlers run before the container's own focus handling, and returning TRUE stops
  // that.
  g_signal_connect(area, "focus", G_CALLBACK(FocusInTabOrder), this);
  // Connected after the bar got its first position, so that one is not reported as a move. The id
  // lets SetSpeedBarPosition silence the handler.
  speedBarHandler_ = g_signal_connect(speedBar_, "value-changed", G_CALLBACK(SpeedBarMoved), this);
}

// GTK tabs through a container's children by their place on screen; the form
// has its own order, and Tab goes round it as in the Windows dialog.
int GtkConfigDialog::FocusInTabOrder(GtkWidget* area, int direction, GtkConfigDialog* self) {
  // FALSE leaves the arrow directions to GTK.
  if (direction != GTK_DIR_TAB_FORWARD && direction != GTK_DIR_TAB_BACKWARD) return FALSE;
  const std::vector<GtkWidget*>& order = self->tabOrder_;
  if (order.empty()) return FALSE;
  const size_t count = order.size();
  const bool forward = direction == GTK_DIR_TAB_FORWARD;
  GtkWidget* current = gtk_container_get_focus_child(GTK_CONTAINER(area));
  const auto found = std::find(order.begin(), order.end(), current);
  // Used when the focus comes from outside the area: forward enters at the first control, backward
  // at the last.
  size_t start = forward ? 0 : count - 1;
  if (found != order.end()) {
    if (gtk_widget_child_focus(current, GtkDirectionType(direction))) return TRUE;  // moved within it
    const size_t at = size_t(found - order.begin());
    // With three controls, forward from 2 gives 3 % 3 = 0, and backward from 0 gives (0 + 3 - 1) %
    // 3 = 2. Adding count keeps the unsigned index from going below zero.
    start = forward ? (at + 1) % count : (at + count - 1) % count;
  }
  // Tries each control at most once, passing over those that refuse the focus.
  for (size_t step = 0; step < count; ++step) {
    const size_t i = forward ? (start + step) % count : (start + count - step) % count;
    if (gtk_widget_child_focus(order[i], GtkDirectionType(direction))) return TRUE;
  }
  return FALSE;
}

// After CloseWindow window_ is null and nothing is left to do. Destroying an open window here does
// not call OnClosed.
GtkConfigDialog::~GtkConfigDialog() {
  if (window_) {
    gtk_widget_destroy(window_);
    g_object_unref(window_);
  }
}

void GtkConfigDialog::Show(ConfigForm& form) {
  // Set before the signals are connected, as the key and close handlers use it without a check.
  form_ = &form;
  g_signal_connect(window_, "key-press-event", G_CALLBACK(KeyPressed), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(DeleteEvent), this);
  // The swapped form passes the form as the first argument; the plus turns the lambda into the
  // function pointer that the macro needs.
  g_signal_connect_swapped(okButton_, "clicked", G_CALLBACK(+[](ConfigForm* f) { f->butOKClick(); }), form_);
  g_signal_connect_swapped(cancelButton_, "clicked", G_CALLBACK(+[](ConfigForm* f) { f->butCancelClick(); }), form_);

  TCreateParams params;
  form.CreateParams(params);
  owner_ = params.WndParent;
  // Creates the window's GdkWindow before it is shown, which the transient link below needs.
  gtk_widget_realize(window_);
  if (owner_ != 0) {
    // X cannot disable the owner; a modal transient is the nearest it has.
    GdkDisplay* display = gdk_display_get_default();
    if (GDK_IS_X11_DISPLAY(display)) {
      // The owner's handle may name a window that no longer exists; without the trap, GDK would
      // end the program on the X error.
      gdk_x11_display_error_trap_push(display);
      GdkWindow* owner = gdk_x11_window_foreign_new_for_display(display, Window(owner_));
      if (owner) {
        gdk_window_set_transient_for(gtk_widget_get_window(window_), owner);
        g_object_unref(owner);
      }
      gdk_x11_display_error_trap_pop_ignored(display);
    }
    // Applies on other displays too, where the transient link is skipped.
    gtk_window_set_modal(GTK_WINDOW(window_), TRUE);
  }
  gtk_widget_show_all(window_);
  // The one setting has the focus, so the arrow keys move it at once.
  gtk_widget_grab_focus(speedBar_);
  gtk_window_present(GTK_WINDOW(window_));
}

void GtkConfigDialog::SetSpeedBarPosition(int32_t position) {
  // Setting the position from code is no move of the user's.
  g_signal_handler_block(speedBar_, speedBarHandler_);
  gtk_range_set_value(GTK_RANGE(speedBar_), position);
  g_signal_handler_unblock(speedBar_, speedBarHandler_);
}

int32_t GtkConfigDialog::SpeedBarPosition() { return int32_t(std::lround(gtk_range_get_value(GTK_RANGE(speedBar_)))); }

void GtkConfigDialog::SetSpeedLabel(const std::string& text) {
  gtk_label_set_text(GTK_LABEL(speedLabel_), text.c_str());
}

void GtkConfigDialog::CloseWindow() {
  // A second call does nothing, so OnClosed runs once for a window.
  if (!window_) return;
  gtk_widget_destroy(window_);
  g_object_unref(window_);
  // Cleared before OnClosed, so the callback and the destructor find no window left.
  window_ = nullptr;
  if (OnClosed) OnClosed();
}

void GtkConfigDialog::SpeedBarMoved(void* range, GtkConfigDialog* self) {
  // A drag stops between the ticks; the track bar has whole positions only.
  const double value = gtk_range_get_value(GTK_RANGE(range));
  // A drag to 4.6 is set to 5 with the handler blocked, so the form is told once and reads the
  // whole position.
  if (value != std::round(value)) self->SetSpeedBarPosition(int32_t(std::lround(value)));
  if (self->form_) self->form_->SpeedBarChange();
}

int GtkConfigDialog::KeyPressed(GtkWidget* window, void* event, GtkConfigDialog* self) {
  const guint key = static_cast<GdkEventKey*>(event)->keyval;
  if (key == GDK_KEY_Escape) {
    self->form_->butCancelClick();
    // TRUE ends the key's handling here, before the focused control gets it.
    return TRUE;
  }
  // Enter presses the focused button, else the default one.
  if ((key == GDK_KEY_Return || key == GDK_KEY_KP_Enter) && !GTK_IS_BUTTON(gtk_window_get_focus(GTK_WINDOW(window)))) {
    self->form_->butOKClick();
    return TRUE;
  }
  return FALSE;
}

// Returning TRUE also keeps GTK from its default answer, destroying the window itself.
int GtkConfigDialog::DeleteEvent(GtkWidget*, void*, GtkConfigDialog* self) {
  self->form_->Close();
  return TRUE;  // CloseWindow has taken the window away already
}

namespace {

class GtkModule : public DialogModule {
 public:
  bool Start() override { return StartGtk(); }
  EventSource& Events() override { return events_; }
  std::unique_ptr<DialogView> MakeDialog(const forms::FormDesign& design) override {
    return std::make_unique<GtkConfigDialog>(design);
  }
  void ShowError(const std::string& message) override { ShowGtkError(message); }

 private:
  GtkEvents events_;
};

}  // namespace

}  // namespace gtk

// Default visibility keeps the name findable by the loader even where symbols are hidden. The
// module is made on the first call and stays owned here, so the caller must not delete it.
extern "C" __attribute__((visibility("default"))) gtk::DialogModule* KORVANE_DIALOG_MODULE_ENTRY() {
  static gtk::GtkModule module;
  return &module;
}
