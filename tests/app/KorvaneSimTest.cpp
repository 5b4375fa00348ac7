// korvane-sim end to end: determinism, scripted input, the trace, refusals.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct SimRun {
  int status = -1;
  std::string out;  // standard output and error
};

class Sim : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("korvane-sim-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void StoreSpeed(int speed) {
    std::ofstream(dir_ / "registry.reg", std::ios::binary)
        << "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n"
        << "\"Speed\"=dword:0000000" << speed << "\r\n";
  }

  SimRun Start(const std::string& args) {
    const std::string command =
        "KORVANE_REGISTRY='" + (dir_ / "registry.reg").string() + "' '" + KORVANE_SIM + "' " + args + " 2>&1";
    SimRun run;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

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
    const std::string key = "\"" + name + "\":";
    const size_t at = line.find(key);
    if (at == std::string::npos) return "";
    const size_t from = at + key.size();
    return line.substr(from, line.find_first_of(",}", from) - from);
  }

  fs::path dir_;
};

// zlib's CRC-32 of a recorded frame: its palette indices row by row, then its
// 256 palette entries as red, green, blue.
uint32_t PngCrc32(const fs::path& file) {
  std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!in) return 0;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return 0;
  }
  png_init_io(png, in.get());
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  uLong crc = crc32(0, nullptr, 0);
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
  ASSERT_GT(frames.size(), 200u);  // the set-up's fades, then the flips
  for (const std::string& frame : frames) ASSERT_EQ(Read(dir_ / "a" / frame), Read(dir_ / "b" / frame)) << frame;

  const std::vector<std::string> trace = Lines(dir_ / "a.jsonl");
  ASSERT_EQ(trace.size(), 141u);
  EXPECT_EQ(Field(trace[0], "frame"), "0");
  EXPECT_EQ(Field(trace[0], "CycleTicks"), "501");
  EXPECT_EQ(Field(trace[0], "SpeedLevel"), "5");
  EXPECT_EQ(Field(trace[30], "SpeedLevel"), "6");
  EXPECT_EQ(Field(trace[30], "SpeedDisplayTicks"), "19");
  EXPECT_EQ(Field(trace[30], "DGCStarField2.Velocity"), "6");
  EXPECT_EQ(Field(trace[31], "MouseMoveTolerance"), "4");
  EXPECT_EQ(Field(trace[60], "MouseMoveTolerance"), "6");
  EXPECT_EQ(Field(trace[89], "flipped"), "true");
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
  const int beforeFrame0 = recorded - frames;  // one page per flipped frame
  ASSERT_GT(beforeFrame0, 100) << "the fades were recorded";
  ASSERT_EQ(Field(trace[frames], "PanelX"), "0") << "the panel is on the page";
  for (const int frame : {0, 1, 2, 130, 250, 256, frames}) {
    ASSERT_EQ(Field(trace[size_t(frame)], "flipped"), frame == 0 ? "false" : "true");
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", beforeFrame0 + frame);
    EXPECT_EQ(Field(trace[size_t(frame)], "PageCRC32"), std::to_string(PngCrc32(dir_ / "frames" / name)))
        << "frame " << frame;
  }
  EXPECT_NE(Field(trace[1], "PageCRC32"), Field(trace[2], "PageCRC32"));
}

TEST_F(Sim, AnExitKeyClosesWithAClosedLine) {
  const SimRun run =
      Start("--frames 100 --seed 3 --events '12:key:\\x1b' --trace '" + (dir_ / "t.jsonl").string() + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  const std::vector<std::string> trace = Lines(dir_ / "t.jsonl");
  ASSERT_EQ(trace.size(), 13u);
  EXPECT_EQ(trace.back(), "{\"event\":\"closed\",\"frame\":12}");
}

TEST_F(Sim, MalformedEventListsAreRefused) {
  for (const char* spec :
       {"0:key:a", "3:jump", "3:key:\\q", "3:key:\\x4", "3:key", "3:key:ab", "x:move", "3:move:1", "3", "5:key:a,,"}) {
    const SimRun run = Start(std::string("--events '") + spec + "'");
    EXPECT_EQ(run.status, 2) << spec;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << spec << ": " << run.out;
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
      restarts += ticks == "0" && previousTicks != "0";
      rests += rest == "2" && previousRest == "0";
      previousTicks = ticks;
      previousRest = rest;
    }
    EXPECT_GE(restarts, 2) << speed;
    EXPECT_EQ(rests, restarts) << speed;
  }
}

}  // namespace
