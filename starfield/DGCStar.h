// A field of single-pixel stars written straight into the display's back buffer,
// in three motions: out of the depth, sideways, or up and down.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

class TDGCScreen;

enum TStarMode { Horizontal, Vertical, ThreeD };

struct TStar {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Z = 0;  // depth 0..255, small is near
  uint8_t Color = 0;
};

class TDGCStarField {
 public:
  static constexpr int32_t Capacity = 10000;

  // Published properties with their defaults.
  int32_t NumberOfStars = 200;
  int32_t Velocity = 2;
  bool Towards = true;
  TDGCScreen* DGCScreen = nullptr;
  int32_t CenterX = 9999;
  int32_t CenterY = 9999;
  bool Flashing = false;
  bool Erase = true;
  bool Colored = false;
  int32_t EdgeLeft = 0;
  int32_t EdgeRight = 9999;
  int32_t EdgeTop = 0;
  int32_t EdgeBottom = 9999;
  TStarMode StarMode = ThreeD;

  std::string Version() const { return "DGC Beta 6"; }
  void SetVersion(const std::string&) {}

  // Takes the back buffer's size, resolves edges and centre, places the stars
  // and draws them once.
  void Initialize();
  // Erases the edge rectangle when Erase, then moves and plots every star.
  void Update();
  // The removal notification: forgets a display that goes away.
  void Notification(const TDGCScreen* removed);

  // Star n, for n = 1..Capacity.
  TStar& Star(int32_t n) { return Stars[size_t(n - 1)]; }
  const TStar& Star(int32_t n) const { return Stars[size_t(n - 1)]; }

 private:
  void PlaceStars();
  void PlaceFlatColor(TStar& star);
  void MoveAndPlot();
  void MoveThreeD(TStar& star, uint8_t* pixels);
  void MoveHorizontal(TStar& star, uint8_t* pixels);
  void MoveVertical(TStar& star, uint8_t* pixels);
  void RespawnThreeD(TStar& star);
  void NewDepthAndColor(TStar& star);
  bool Inside(int32_t x, int32_t y) const;
  void Plot(uint8_t* pixels, int32_t x, int32_t y, uint8_t color) const;
  int32_t StarsInUse() const;
  int32_t DepthSpeed(int32_t z) const;
  static uint8_t DepthColor(int32_t z);

  struct FreeStars {
    void operator()(TStar* stars) const { std::free(stars); }
  };
  // Zeroed by the system as its pages are first touched: a field of a few
  // hundred stars keeps a few kB of the capacity's 160 kB in memory.
  static TStar* ZeroedStars();
  std::unique_ptr<TStar[], FreeStars> Stars{ZeroedStars()};
  int32_t ScreenWidth = 0;
  int32_t ScreenHeight = 0;
  int32_t Pitch = 0;
};
