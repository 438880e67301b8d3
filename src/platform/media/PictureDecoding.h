#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "platform/core/time/AsyncOperation.h"
#include "platform/media/PictureDecoder.h"

namespace ragdash::platform {

// A picture decoded off the frame path: a 4096x4096 PNG takes a third of a second to decode and
// scale, which on the main thread is a frozen frame. On the desktop the work runs on a thread
// of its own; the browser build, which has no threads, hands the pixels to the browser's own
// decoder (after the same checks) and gets them back between frames. Tasks wait for it like any
// other operation; dropping it early leaves the work to finish on its own.
//
//   auto decoding = PictureDecoding::Start(bytes);
//   co_await WaitFor(decoding);
//   texture->SetPicture(decoding->TakePicture());
class PictureDecoding : public AsyncOperation {
 public:
  static std::shared_ptr<PictureDecoding> Start(std::span<const std::uint8_t> bytes, PictureDecoder decoder = PictureDecoder());

  bool IsDone() const override { return state_->done.load(std::memory_order_acquire); }
  // The result; empty (not ok, "still decoding") until IsDone(). Taken once.
  DecodedPicture TakePicture();
  // Decodings started and not yet done, in the whole process.
  static int InFlight() { return inFlight_.load(std::memory_order_acquire); }
  // The thread the decode ran on.
  std::thread::id DecodedOn() const { return IsDone() ? state_->decodedOn : std::thread::id(); }

  // The browser's answers (browser build only).
  static std::uint8_t* BrowserPixels(int id, int width, int height);
  static void BrowserDone(int id, bool ok);

 private:
  struct State {
    std::vector<std::uint8_t> bytes;
    PictureDecoder decoder;
    DecodedPicture picture;
    std::thread::id decodedOn;
    std::atomic<bool> done{false};
    void Run();
    void Finish();
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
  static inline std::atomic<int> inFlight_{0};
};

}  // namespace ragdash::platform
