/*
 * Turns the environment's wish into a renderer choice, and separately tests for a GPU by device
 * files and by OpenGL's renderer name; no state is kept between calls.
 */
#include "platform/x11/RendererChoice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace x11 {

RendererChoice ParseRendererChoice(const char* value, std::string& complaint) {
  complaint.clear();
  // Set but empty counts as not set, so it brings no complaint.
  if (!value || !*value) return RendererChoice::Automatic;
  if (std::strcmp(value, "accelerated") == 0) return RendererChoice::Accelerated;
  if (std::strcmp(value, "software") == 0) return RendererChoice::Software;
  complaint = std::string("KORVANE_RENDERER is accelerated or software, not ") + value +
              ": the renderer is chosen as without it";
  return RendererChoice::Automatic;
}

RendererChoice RendererAsked() {
  std::string complaint;
  const RendererChoice choice = ParseRendererChoice(std::getenv("KORVANE_RENDERER"), complaint);
  if (!complaint.empty()) std::fprintf(stderr, "korvane: %s\n", complaint.c_str());
  return choice;
}

bool HasRenderNode() {
  std::error_code error;
  // Without /dev/dri the error code is set instead of an exception thrown, the loop has no entries
  // and the answer is false.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

bool DrawnByProcessor(const char* glRenderer) {
  // Found anywhere in the name, as llvmpipe's goes on with version details; case matters, and null
  // gives false.
  return glRenderer && (std::strstr(glRenderer, "llvmpipe") || std::strstr(glRenderer, "softpipe") ||
                        std::strstr(glRenderer, "Software"));
}

}  // namespace x11
