#include "platform/media/PictureDecoding.h"

#include <utility>


namespace ragdash::platform {

void PictureDecoding::State::Run() {
  picture = decoder.Decode(bytes);
  Finish();
}

void PictureDecoding::State::Finish() {
  decodedOn = std::this_thread::get_id();
  bytes = {};
  done.store(true, std::memory_order_release);
  inFlight_.fetch_sub(1, std::memory_order_acq_rel);
}

#if !defined(__EMSCRIPTEN__)
// The browser build's Start is in platform/browser/PictureDecodingBrowser.cpp.
std::shared_ptr<PictureDecoding> PictureDecoding::Start(std::span<const std::uint8_t> bytes, PictureDecoder decoder) {
  auto decoding = std::make_shared<PictureDecoding>();
  auto& state = decoding->state_;
  state->bytes.assign(bytes.begin(), bytes.end());
  state->decoder = decoder;
  inFlight_.fetch_add(1, std::memory_order_acq_rel);
  // The thread keeps the state alive, so a decoding dropped early costs the frame nothing.
  std::thread([state] { state->Run(); }).detach();
  return decoding;
}
#endif

DecodedPicture PictureDecoding::TakePicture() {
  if (!IsDone()) {
    DecodedPicture none;
    none.error = "still decoding";
    return none;
  }
  return std::move(state_->picture);
}

}  // namespace ragdash::platform
