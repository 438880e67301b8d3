// What a house advert's 4096x4096 picture costs the frame that handles it: decoded and scaled
// in the frame, as it was, against the frames of a decode off the frame path (the frame that
// starts it, and the frame that hands the result to the texture). A gradient, so the picture
// compresses as a photograph would rather than as a flat colour.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/media/PictureDecoding.h"
#include "platform/media/Texture.h"
#include "support/PictureEncoding.h"

namespace {

using namespace ragdash::platform;

const std::vector<std::uint8_t>& BigPicture(bool asJpegFile) {
  static const auto make = [](bool asJpeg) {
    constexpr int kSide = 4096;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kSide + x) * 4];
        p[0] = static_cast<std::uint8_t>(x * 255 / kSide);
        p[1] = static_cast<std::uint8_t>(y * 255 / kSide);
        p[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
        p[3] = 255;
      }
    return asJpeg ? ragdash::test::PictureEncoding::Jpeg(kSide, kSide, rgba)
                  : ragdash::test::PictureEncoding::Png(kSide, kSide, rgba);
  };
  static const std::vector<std::uint8_t> png = make(false);
  static const std::vector<std::uint8_t> jpeg = make(true);
  return asJpegFile ? jpeg : png;
}

// Before: the whole decode and scale inside one frame.
void BM_BigPictureDecodedInTheFrame(benchmark::State& state) {
  const auto& bytes = BigPicture(state.range(0) != 0);
  for (auto _ : state) {
    Texture texture(1, 1);
    benchmark::DoNotOptimize(texture.LoadImage(bytes));
  }
  state.SetLabel(state.range(0) ? "JPEG" : "PNG");
}

// After: the longer of the two frames that touch the picture; the decode runs in between.
void BM_BigPictureDecodedOffTheFrame(benchmark::State& state) {
  const auto& bytes = BigPicture(state.range(0) != 0);
  double worstMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto decoding = PictureDecoding::Start(bytes);
    const auto started = std::chrono::steady_clock::now();
    state.PauseTiming();
    while (!decoding->IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    state.ResumeTiming();
    const auto applyStart = std::chrono::steady_clock::now();
    Texture texture(1, 1);
    benchmark::DoNotOptimize(texture.SetPicture(decoding->TakePicture()));
    const auto applied = std::chrono::steady_clock::now();
    const double startMs = std::chrono::duration<double, std::milli>(started - start).count();
    const double applyMs = std::chrono::duration<double, std::milli>(applied - applyStart).count();
    worstMs = std::max({worstMs, startMs, applyMs});
  }
  state.counters["worst_frame_ms"] = worstMs;
  state.SetLabel(state.range(0) ? "JPEG" : "PNG");
}

BENCHMARK(BM_BigPictureDecodedInTheFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BigPictureDecodedOffTheFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
