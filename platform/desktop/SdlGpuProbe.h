// SdlGpuProbe: does this machine draw the window on a real GPU? Only making a GL renderer tells,
// and that loads the GL driver into the process for good (Mesa's software one, as under Xvfb,
// brings LLVM, a thread per core and some 60 MB). So the question is asked in a short-lived child
// process, this program started again with QUORVELLE_GPU_PROBE set, and the game itself loads GL
// only when the answer is a real GPU. A driver that hangs or crashes the child costs nothing but
// the software path.
#pragma once

#include <string>

namespace qv::sdl {

struct GpuProbe {
    bool answered = false;  // the child answered in time
    std::string renderer;   // "opengl" when a GL context could be made, else empty
    std::string gl;         // the GL implementation behind it, when it is GL
    // A renderer exists and is not software (SDL's own, or Mesa's llvmpipe, softpipe, swrast).
    bool Hardware() const;
};

// True for a GL implementation that draws on the CPU.
bool IsSoftwareGl(const std::string& glName);

// In the child: when QUORVELLE_GPU_PROBE is set, prints the answer on standard output and returns
// true (main then exits); otherwise returns false at once.
bool AnswerGpuProbeIfAsked();

// In the game: the child, started before SDL video starts here so that it can answer while the
// game starts up. Killed if it has not answered when this goes away.
class GpuProbeChild {
  public:
    GpuProbeChild();
    ~GpuProbeChild();
    GpuProbeChild(const GpuProbeChild&) = delete;
    GpuProbeChild& operator=(const GpuProbeChild&) = delete;

    // The answer, waiting up to `seconds` for it (once; later calls return the same).
    GpuProbe Wait(double seconds);

  private:
    int pid_ = -1;
    int output_ = -1;  // the read end of the child's standard output
    bool waited_ = false;
    GpuProbe answer_;
};

}  // namespace qv::sdl
