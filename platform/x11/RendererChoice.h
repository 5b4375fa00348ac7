// Which way pages reach the screen: through OpenGL, the GPU scaling the page,
// or by the processor into shared memory. KORVANE_RENDERER forces either, so
// that the GPU's way can be tested where OpenGL is drawn by the processor
// (llvmpipe), and so that a user whose driver misbehaves can avoid it.
#pragma once

#include <string>

namespace x11 {

enum class RendererChoice {
  Automatic,    // OpenGL where a GPU draws it, else shared memory
  Accelerated,  // OpenGL, whoever draws it
  Software,     // shared memory
};

// The choice a value of KORVANE_RENDERER asks for (null: not set). complaint
// is the reason when the value is none known: then the choice is Automatic.
RendererChoice ParseRendererChoice(const char* value, std::string& complaint);
// The environment's choice; a value not known is told in one line on stderr.
RendererChoice RendererAsked();

// Whether any GPU can be there: without a render node none can draw, and asking
// OpenGL would load the whole software rasteriser (tens of megabytes, and a
// good part of a second) only to find that out.
bool HasRenderNode();
// Whether an OpenGL renderer of that name (GL_RENDERER) is drawn by the processor.
bool DrawnByProcessor(const char* glRenderer);

}  // namespace x11
