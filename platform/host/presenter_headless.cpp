// The presenter with no display: nothing is shown and no desktop event ever arrives. Screens are
// seen through the shot command and the window dump instead.
#include "platform/host/presenter.h"

namespace qx {
namespace {

class HeadlessPresenter : public Presenter {
 public:
  void Present() override {}
  void PollEvents() override {}
  void WaitEvents(int) override {}
  void Raise() override {}
  bool Headless() const override { return true; }
};

}  // namespace

std::unique_ptr<Presenter> MakeHeadlessPresenter() { return std::make_unique<HeadlessPresenter>(); }

}  // namespace qx
