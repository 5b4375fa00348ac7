// korvane-sim end to end: determinism, scripted input, the trace, refusals.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What one run of the simulator left. A status of -1 means the command did not end by exiting, for
// instance because a signal killed it.
struct SimRun {
  int status = -1;
  std::string out;  // standard output and error
};

// Gives each test a folder of its own for the stored settings, traces and recorded frames.
// StoreSpeed has to come before the Start that is to read the speed; Lines, Read and Field then
// take the run's files apart.
class Sim : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name together keep tests that run side by side in several
    // processes out of each other's files.
    dir_ = fs::temp_directory_path() / ("korvane-sim-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are used again, so a folder left by an interrupted run could bear the same name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // speed must be a single digit: it completes seven zeros to the eight digits of a dword, so 4
  // gives 00000004. The temporary stream closes at the end of the statement, so the file is
  // complete before a later Start.
  void StoreSpeed(int speed) {
    std::ofstream(dir_ / "registry.reg", std::ios::binary)
        << "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n"
        << "\"Speed\"=dword:0000000" << speed << "\r\n";
  }

  // Runs the simulator with args (shell words, redirections of its standard
  // output too), under wrapper when given: words that run the command after them.
  SimRun Start(const std::string& args, const std::string& wrapper = "") {
    // Standard error joins the pipe before args are applied, so a ">/dev/full" in args diverts
    // standard output alone and the error line still arrives. The exec puts timeout in the shell's
    // place, which makes its exit status the one pclose reports. The wrapper stands after timeout,
    // so the deadline covers it too.
    const std::string command = "exec 2>&1; export KORVANE_REGISTRY='" + (dir_ / "registry.reg").string() +
                                "'; exec timeout -k 5 " + std::to_string(DeadlineSeconds) + " " + wrapper + " '" +
                                KORVANE_SIM + "' " + args;
    SimRun run;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    // The pipe has to be read to its end first: a run blocked on a full pipe would never exit, and
    // pclose would wait for it.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // 124 is the status timeout itself gives for a command it had to stop; the note tells this
    // from a failure of the simulator.
    if (run.status == 124) run.out += "(stopped at the deadline of " + std::to_string(DeadlineSeconds) + " s)\n";
    return run;
  }

  // A file that cannot be opened gives an empty list, which the failing-output test relies on when
  // a run had no mount and so no listing.
  std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The value after "name": in a trace line, as text.
  static std::string Field(const std::string& line, const std::string& name) {
    // The quotes and the colon belong to the key, so a longer name that merely ends in this one
    // does not match.
    const std::string key = "\"" + name + "\":";
    const size_t at = line.find(key);
    // An absent name gives an empty text, so a test can also check that a field is not in the
    // line.
    if (at == std::string::npos) return "";
    const size_t from = at + key.size();
    // The value runs to the next comma or closing brace: "frame" in {"event":"closed","frame":12}
    // gives 12. Quotes around a text value stay, and a value holding a comma would be cut there.
    return line.substr(from, line.find_first_of(",}", from) - from);
  }

  // Generous: the sanitizers and a busy machine slow the simulator down many times.
  static constexpr int DeadlineSeconds = 240;
  fs::path dir_;
};

// zlib's CRC-32 of a recorded frame: its palette indices row by row, then its
// 256 palette entries as red, green, blue.
uint32_t PngCrc32(const fs::path& file) {
  // Opened ahead of the setjmp below, so the file is closed on every return, the one after a
  // libpng error included.
  std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!in) return 0;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, where the call then yields nonzero; the file
  // counts as unreadable and gives 0.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return 0;
  }
  png_init_io(png, in.get());
  // The identity transform leaves the pixels as palette indices; expanded to colours they would
  // give another checksum.
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  uLong crc = crc32(0, nullptr, 0);
  // Only at eight bits is a pixel one byte, which lets the row loop take the width as its byte
  // count. An image of another kind keeps the starting value.
  if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8) {
    const png_bytepp rows = png_get_rows(png, info);
    for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y)
      crc = crc32(crc, rows[y], uInt(png_get_image_width(png, info)));
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    for (int i = 0; i < count; ++i) {
      const uint8_t rgb[3] = {colours[i].red, colours[i].green, colours[i].blue};
      crc = crc32(crc, rgb, 3);
    }
  }
  // The rows and the palette belong to these structs, so they may go only once the checksum is
  // done.
  png_destroy_read_struct(&png, &info, nullptr);
  return uint32_t(crc);
}

TEST_F(Sim, SameSeedSpeedAndEventsGiveIdenticalTracesAndFrames) {
  StoreSpeed(4);
  const std::string events = "--events 30:key:=,31:move,31:up,60:tick,70:key:-,90:deactivate,95:activate";
  for (const char* name : {"a", "b"}) {
    const SimRun run = Start("--frames 140 --seed 77 " + events + " --trace '" + (dir_ / name).string() +
                             ".jsonl' --record '" + (dir_ / name).string() + "'");
    ASSERT_EQ(run.status, 0) << run.out;
  }
  EXPECT_EQ(Read(dir_ / "a.jsonl"), Read(dir_ / "b.jsonl"));
  std::vector<std::string> frames;
  for (const auto& entry : fs::directory_iterator(dir_ / "a")) frames.push_back(entry.path().filename());
  // The set-up records 104 pages, and 140 frames less the five from 90 to 94 give 135 flips, so
  // about 239 files are expected.
  ASSERT_GT(frames.size(), 200u);  // the set-up's fades, then the flips
  for (const std::string& frame : frames) ASSERT_EQ(Read(dir_ / "a" / frame), Read(dir_ / "b" / frame)) << frame;

  const std::vector<std::string> trace = Lines(dir_ / "a.jsonl");
  // One line for frame 0 and one for each of the 140 frames, so trace[n] below is the line of
  // frame n.
  ASSERT_EQ(trace.size(), 141u);
  EXPECT_EQ(Field(trace[0], "frame"), "0");
  EXPECT_EQ(Field(trace[0], "CycleTicks"), "501");
  EXPECT_EQ(Field(trace[0], "SpeedLevel"), "5");
  EXPECT_EQ(Field(trace[30], "SpeedLevel"), "6");
  EXPECT_EQ(Field(trace[30], "SpeedDisplayTicks"), "19");
  EXPECT_EQ(Field(trace[30], "DGCStarField2.Velocity"), "6");
  // The move and the button up in frame 31 each take one from the tolerance of 6; the tick in
  // frame 60 has it back at 6.
  EXPECT_EQ(Field(trace[31], "MouseMoveTolerance"), "4");
  EXPECT_EQ(Field(trace[60], "MouseMoveTolerance"), "6");
  EXPECT_EQ(Field(trace[89], "flipped"), "true");
  // Deactivation stops the flip of the very frame it arrives in, and activation in frame 95 brings
  // it back in that same frame.
  EXPECT_EQ(Field(trace[90], "flipped"), "false");
  EXPECT_EQ(Field(trace[94], "flipped"), "false");
  EXPECT_EQ(Field(trace[95], "flipped"), "true");
  EXPECT_NE(Field(trace[0], "PaletteCycleStep"), "");
  EXPECT_NE(Field(trace[0], "DGCStarField3.Towards"), "");
  EXPECT_EQ(Field(trace[0], "WobbleTable"), "");
}

// The panel with the speed line at the end: the page shown after each frame
// is the PNG recorded last before that frame's line, the set-up's fade steps
// before frame 0 being recorded but not traced.
TEST_F(Sim, EachLinesPageCrcIsTheCrcOfTheFrameRecordedForIt) {
  const int frames = 262;
  const SimRun run = Start("--frames " + std::to_string(frames) + " --seed 1 --events 255:key:= --trace '" +
                           (dir_ / "t.jsonl").string() + "' --record '" + (dir_ / "frames").string() + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  const std::vector<std::string> trace = Lines(dir_ / "t.jsonl");
  ASSERT_EQ(trace.size(), size_t(frames + 1));
  const int recorded = int(std::distance(fs::directory_iterator(dir_ / "frames"), fs::directory_iterator()));
  // With 104 set-up pages, 366 files less 262 frames give 104. File numbers start at 1, so frame 0
  // shows frame-000104.png and frame 262 shows frame-000366.png.
  const int beforeFrame0 = recorded - frames;  // one page per flipped frame
  ASSERT_GT(beforeFrame0, 100) << "the fades were recorded";
  ASSERT_EQ(Field(trace[frames], "PanelX"), "0") << "the panel is on the page";
  for (const int frame : {0, 1, 2, 130, 250, 256, frames}) {
    // Frame 0 flips nothing itself; its page is the last one the set-up recorded.
    ASSERT_EQ(Field(trace[size_t(frame)], "flipped"), frame == 0 ? "false" : "true");
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", beforeFrame0 + frame);
    EXPECT_EQ(Field(trace[size_t(frame)], "PageCRC32"), std::to_string(PngCrc32(dir_ / "frames" / name)))
        << "frame " << frame;
  }
  // Two neighbouring pages must differ, or a checksum that never changes could go unnoticed.
  EXPECT_NE(Field(trace[1], "PageCRC32"), Field(trace[2], "PageCRC32"));
}

TEST_F(Sim, AnExitKeyClosesWithAClosedLine) {
  const SimRun run =
      Start("--frames 100 --seed 3 --events '12:key:\\x1b' --trace '" + (dir_ / "t.jsonl").string() + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  const std::vector<std::string> trace = Lines(dir_ / "t.jsonl");
  // Frames 0 to 11 give twelve lines; frame 12, where the key arrives, gives the closed line in
  // place of its own.
  ASSERT_EQ(trace.size(), 13u);
  EXPECT_EQ(trace.back(), "{\"event\":\"closed\",\"frame\":12}");
}

TEST_F(Sim, MalformedEventListsAreRefused) {
  for (const char* script :
       {"0:key:a", "3:jump", "3:key:\\q", "3:key:\\x4", "3:key", "3:key:ab", "x:move", "3:move:1", "3", "5:key:a,,"}) {
    const SimRun run = Start(std::string("--events '") + script + "'");
    // Status 2 sets a bad command line apart from an output that fails while running, which ends
    // with 1.
    EXPECT_EQ(run.status, 2) << script;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << script << ": " << run.out;
  }
}

// Where an output goes besides the test's folder: a fresh tmpfs over DIR/mnt,
// in a mount namespace of the run's own, read-only or soon filled by the frames.
enum class Mount { None, ReadOnly, Small };

struct OutputFault {
  const char* what;
  Mount mount;
  const char* args;  // DIR the test's folder, MNT the mount
  const char* line;  // the run's one line; # is any digit
};

// text is pattern, # matching any digit.
bool MatchesWithDigits(const std::string& text, const std::string& pattern) {
  // The lengths are compared first because std::equal takes no end for the pattern and would read
  // past a shorter one.
  return text.size() == pattern.size() && std::equal(text.begin(), text.end(), pattern.begin(), [](char t, char p) {
           return p == '#' ? t >= '0' && t <= '9' : t == p;
         });
}

// Each output that fails ends the run with one line and status 1, at once: no
// frame is recorded after the failure, so a run that fails early records few.
TEST_F(Sim, AFailingOutputEndsTheRunWithOneLine) {
  const OutputFault faults[] = {
      {"a file where the frames' folder should be", Mount::None, "--record DIR/file",
       "korvane-sim: cannot record into DIR/file: Not a directory"},
      {"a read-only folder for the frames", Mount::ReadOnly, "--record MNT",
       "korvane-sim: cannot write MNT/frame-000001.png: Read-only file system"},
      {"a full folder for the frames", Mount::Small, "--record MNT",
       "korvane-sim: cannot write MNT/frame-######.png: No space left on device"},
      {"a read-only folder for the trace", Mount::ReadOnly, "--trace MNT/t.jsonl --record DIR/frames",
       "korvane-sim: cannot write MNT/t.jsonl: Read-only file system"},
      {"a full folder for the trace", Mount::Small, "--trace MNT/t.jsonl --record DIR/frames",
       "korvane-sim: cannot write MNT/t.jsonl: No space left on device"},
      {"a full device for the trace", Mount::None, "--trace /dev/full --record DIR/frames",
       "korvane-sim: cannot write /dev/full: No space left on device"},
      {"a full device for the usage", Mount::None, "--help >/dev/full",
       "korvane-sim: cannot write the usage: No space left on device"},
  };
  std::ofstream(dir_ / "file") << "not a folder";
  const fs::path mount = dir_ / "mnt";
  // Puts the real paths in for DIR and MNT, wherever they occur. Each search starts from the front
  // again, so a path must not contain the word it replaces, or the loop would not end.
  const auto placed = [&](std::string text) {
    for (const auto& [name, path] : {std::pair{"DIR", dir_}, std::pair{"MNT", mount}}) {
      for (size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, 3, path.string());
    }
    return text;
  };
  // Tried once beforehand: where user namespaces are not allowed, only the faults that need a
  // mount are left out.
  const bool canMount = std::system("unshare --mount --map-root-user true 2>/dev/null") == 0;
  std::string notTried;
  for (const OutputFault& fault : faults) {
    SCOPED_TRACE(fault.what);
    if (fault.mount != Mount::None && !canMount) {
      notTried += std::string(notTried.empty() ? "" : ", ") + fault.what;
      continue;
    }
    // Frames or a listing from the fault before would be counted as this run's.
    fs::remove_all(dir_ / "frames");
    fs::remove_all(mount);
    fs::remove(mount.string() + ".listing");
    fs::create_directory(mount);
    // The mount's files are listed before it goes with its namespace.
    const std::string wrapper =
        fault.mount == Mount::None
            ? ""
            : std::string("unshare --mount --map-root-user sh -c '") +
                  "mount -t tmpfs -o \"$1\" tmpfs \"$2\" || exit 99; m=$2; shift 2; \"$@\"; s=$?; " +
                  "ls \"$m\" >\"$m.listing\"; exit $s' sh " + (fault.mount == Mount::ReadOnly ? "ro" : "size=64k") +
                  " '" + mount.string() + "'";
    // The wrapper's shell gets the mount option as $1, the mount point as $2 and the command after
    // them. It keeps the command's status across ls, and exits with 99 if the mount fails, which
    // the check for 1 catches. The listing lies beside the mount, so it outlasts the namespace.
    const SimRun run = Start("--frames 600 --seed 1 " + placed(fault.args), wrapper);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_TRUE(MatchesWithDigits(run.out, placed(fault.line) + "\n")) << run.out;

    std::vector<std::string> frames = Lines(mount.string() + ".listing");
    if (fs::is_directory(dir_ / "frames")) {
      for (const auto& entry : fs::directory_iterator(dir_ / "frames")) frames.push_back(entry.path().filename());
    }
    // The listing can also name the trace file, which is no frame.
    frames.erase(std::remove_if(frames.begin(), frames.end(),
                                [](const std::string& name) { return name.rfind("frame-", 0) != 0; }),
                 frames.end());
    // The numbers are padded with zeros, so the order of names is the order of recording and
    // back() is the last frame.
    std::sort(frames.begin(), frames.end());
    // A whole run records the set-up's 104 pages and 600 more.
    EXPECT_LT(frames.size(), 200u) << "recorded after the failure";
    const size_t failed = run.out.find("frame-");
    if (failed != std::string::npos) {
      // If frame-000131.png failed, at least 130 files must be there, and none with a higher
      // number.
      const std::string name = run.out.substr(failed, std::string("frame-000000.png").size());
      // The failed frame itself is cut, or was never made.
      EXPECT_GE(frames.size() + 1, std::stoul(name.substr(6, 6))) << "frames before " << name << " are missing";
      EXPECT_TRUE(frames.empty() || frames.back() <= name) << frames.back() << " recorded after " << name;
    }
  }
  // The skip comes last, so the faults that need no mount have been checked by then.
  if (!notTried.empty()) {
    GTEST_SKIP() << "not tried, as a mount of the run's own needs user namespaces (unshare --map-root-user): "
                 << notTried;
  }
}

TEST_F(Sim, CyclesComeRoundAtTheSlowestAndFastestStoredSpeed) {
  for (int speed : {0, 5}) {
    StoreSpeed(speed);
    const SimRun run = Start("--frames 8000 --seed 9 --trace '" + (dir_ / "t.jsonl").string() + "'");
    ASSERT_EQ(run.status, 0) << run.out;
    int restarts = 0, rests = 0;
    std::string previousTicks, previousRest;
    for (const std::string& line : Lines(dir_ / "t.jsonl")) {
      const std::string ticks = Field(line, "CycleTicks"), rest = Field(line, "RestTicks");
      // Counts the step to 0, not the lines at 0: ticks of 7, 0, 0, 1 are one restart.
      restarts += ticks == "0" && previousTicks != "0";
      // Likewise a rest counts where the value goes from 0 straight to 2, so 0, 2, 2, 1 is one
      // rest.
      rests += rest == "2" && previousRest == "0";
      previousTicks = ticks;
      previousRest = rest;
    }
    EXPECT_GE(restarts, 2) << speed;
    // Each restart must have its one rest, at either end of the speed range.
    EXPECT_EQ(rests, restarts) << speed;
  }
}

}  // namespace
