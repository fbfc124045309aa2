/*
 * A headless driver that reports no window and ignores every frame and poll.
 */
#include "platform/video.h"

namespace video {
namespace {
class NullDriver : public Driver {
 public:
  bool is_window() const override { return false; }
  void present(const Frame&) override {}
  void poll(int) override {}
};
}  // namespace

std::unique_ptr<Driver> make_null() { return std::make_unique<NullDriver>(); }
}  // namespace video
