#pragma once

#include <memory>

#include "platform/xaml/UserControl.h"

namespace platform::xaml {

class Frame;

// A page that a frame shows. A page from markup is the root of its markup: Application::LoadComponent
// gives it the markup's content.
class Page : public UserControl {
 public:
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Controls.Page"; }

  // The frame that shows the page, or none.
  std::shared_ptr<xaml::Frame> Frame() const { return frame_.lock(); }
  void SetFrame(const std::shared_ptr<xaml::Frame>& frame) { frame_ = frame; }

 private:
  std::weak_ptr<xaml::Frame> frame_;
};

using PagePtr = std::shared_ptr<Page>;

}  // namespace platform::xaml
