// korvane-web: the saver in a browser's page. With ?seed=S&frames=N&events=SCRIPT
// (any of them) it runs the simulator's scene instead and writes korvane-sim's
// trace into the page.
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/SimDriver.h"
#include "app/SimOptions.h"
#include "app/SimTrace.h"
#include "platform/headless/Backend.h"
#include "platform/vcl/Application.h"
#include "platform/web/Backend.h"
#include "platform/web/Browser.h"
#include "platform/web/ConfigDialog.h"
#include "platform/web/PreviewCanvas.h"
#include "resources/BuiltInGlyphs.h"
#include "resources/CompressedSceneImages.h"
#include "resources/Forms.h"
#include "resources/SceneImages.h"
#include "scene/ConnectSaverInput.h"
#include "scene/saver1.h"
#include "shell/Preview.h"
#include "shell/savConf.h"

namespace {

namespace browser = web::browser;

// The page's query as korvane-sim's command line, or nothing when it asks for no run.
std::optional<std::vector<std::string>> SimulatorArguments() {
  std::vector<std::string> args;
  for (const char* name : {"seed", "frames", "events"}) {
    if (const std::optional<std::string> value = browser::QueryParameter(name)) {
      args.push_back(std::string("--") + name);
      args.push_back(*value);
    }
  }
  if (args.empty()) return std::nullopt;
  return args;
}

// korvane-sim --trace's lines, the stored speed read from localStorage.
void RunTraced(const std::vector<std::string>& args) {
  SimOptions options;
  try {
    options = ParseSimOptions(args);
  } catch (const std::invalid_argument& error) {
    browser::SetText("trace", std::string(error.what()) + "\n");
    browser::SetShown("trace", true);
    browser::SetTitle("failed");
    return;
  }
  SetRandomizeBase(options.Seed);
  BuiltInGlyphs glyphs;
  web::StorageRegistry registry;
  headless::Backend backend(&glyphs, &registry);
  TApplication app(backend.Services);
  TKORVANE form(app, SceneImageLibrary());
  SimDriver driver(backend, form, options.Events);

  std::string trace;
  TraceFrames(driver, form, backend.Display, options.Frames, [&trace](const std::string& line) { trace += line; });
  browser::SetText("trace", trace);
  browser::SetShown("trace", true);
  browser::SetTitle("done");
}

// The saver's run in the page, from its first activation to its close.
struct Session {
  explicit Session(Platform& services) : Application(services), Form(Application, SceneImageLibrary()) {}
  TApplication Application;
  TKORVANE Form;
  int32_t ToldSpeedLevel = -1;
  int64_t ShownAtClose = -1;
  bool Stepped = false;
};

class Page {
 public:
  Page() {
    browser::OnClick("ended", [this] {
      browser::EnterFullScreen();
      StartSaver();
    });
    browser::OnClick("settings", [this] { OpenSettings(); });
    // The form is let go once its handler has returned.
    dialog_.OnClosed = [this] {
      browser::After(0, [this] {
        dialogForm_.reset();
        dialogApplication_.reset();
        // The preview's pause follows the speed now stored.
        if (session_) return;
        StopPreview();
        StartPreview();
      });
    };
  }

  void StartSaver() {
    StopPreview();
    browser::SetShown("ended", false);
    browser::SetRootData("state", "starting");
    backend_.Os.NewProgram();
    session_ = std::make_unique<Session>(backend_.Services);
    session_->Form.Handle = web::PageHandle;
    ConnectSaverInput(backend_.Events.Input, session_->Form);
    // Showing the main form activates it; that first activation sets the scene up.
    session_->Application.Activate();
    backend_.RunBlanks([this] { return Turn(); }, [this] { Ended(); });
  }

 private:
  // One turn of the message loop: timers and input, then the frame loop's turn.
  bool Turn() {
    Session& s = *session_;
    s.Application.ProcessMessages();
    if (!s.Form.Closed()) {
      try {
        if (s.Form.DGCScreen1.IdleTurn() && !s.Stepped) {
          s.Stepped = true;
          browser::SetRootData("state", "running");
          browser::SetRootData("firstPictureMs", std::to_string(backend_.Display.FirstShownAt()));
          browser::SetRootData("firstFrameMs", std::to_string(browser::Now()));
        }
      } catch (const std::exception& error) {
        s.Application.HandleException(error);
      }
    }
    if (s.ToldSpeedLevel != s.Form.SpeedLevel) {
      s.ToldSpeedLevel = s.Form.SpeedLevel;
      browser::SetRootData("speedLevel", std::to_string(s.ToldSpeedLevel));
    }
    if (!s.Form.Closed()) return true;
    // The screen the preview wipes: the scene as it was when it ended.
    backend_.Display.LastShown(preview_.Screen);
    s.ShownAtClose = backend_.Display.Shown();
    browser::SetRootData("state", "ending");
    return false;
  }

  // The speed dialog, over the ended page.
  void OpenSettings() {
    if (dialogForm_) return;
    dialog_.Create();
    dialogApplication_ = std::make_unique<TApplication>(backend_.Services);
    dialogForm_ = std::make_unique<TfrmConfig>(*dialogApplication_, dialog_);
    dialog_.Show(*dialogForm_);
  }

  void Ended() {
    // What the close left waiting: the fade to black.
    browser::SetRootData("fadeBlanks", std::to_string(backend_.Display.Shown() - session_->ShownAtClose));
    session_.reset();
    browser::LeaveFullScreen();
    browser::SetShown("ended", true);
    browser::SetRootData("state", "ended");
    StartPreview();
  }

  // The preview's wipe in its canvas, a step each pause the stored speed gives,
  // as its thread would pace it.
  void StartPreview() {
    previewApplication_ = std::make_unique<TApplication>(backend_.Services);
    previewTarget_ = preview_.GetDC(web::PreviewHandle);
    const TRect area = preview_.GetWindowRect(web::PreviewHandle);
    previewThread_ = std::make_unique<TSaverThread>(*previewApplication_, preview_, previewTarget_.get(), area);
    PreviewStep(++previewRun_);
  }

  void PreviewStep(int64_t run) {
    if (run != previewRun_ || !previewThread_) return;
    previewThread_->DrawStep();
    preview_.Flush();
    browser::After(std::max(previewThread_->Delay, 0), [this, run] { PreviewStep(run); });
  }

  void StopPreview() {
    ++previewRun_;
    previewThread_.reset();
    previewTarget_.reset();
    previewApplication_.reset();
  }

  BuiltInGlyphs glyphs_;
  web::Backend backend_{glyphs_};
  std::unique_ptr<Session> session_;
  web::ConfigDialog dialog_{forms::frmConfigDesign};
  std::unique_ptr<TApplication> dialogApplication_;
  std::unique_ptr<TfrmConfig> dialogForm_;
  web::PreviewCanvas preview_;
  std::unique_ptr<TApplication> previewApplication_;
  std::unique_ptr<TCanvas> previewTarget_;
  std::unique_ptr<TSaverThread> previewThread_;
  int64_t previewRun_ = 0;
};

}  // namespace

int main() {
  browser::Inflate(CompressedSceneImageLibrary(), [](std::optional<std::vector<uint8_t>> library) {
    if (!library) {
      browser::SetTitle("failed: the pictures could not be inflated");
      return;
    }
    SetSceneImageLibrary(std::move(*library));
    if (const auto args = SimulatorArguments()) {
      RunTraced(*args);
      return;
    }
    static Page page;
    page.StartSaver();
  });
  return 0;
}
