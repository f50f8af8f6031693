#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "backends/gnome/PresenterNode.h"
#include "platform/foundation/Uri.h"
#include "platform/xaml/BitmapImage.h"
#include "platform/xaml/Image.h"

namespace platform::gnome {

// An Image as a picture. The picture comes from the image's source (an
// address of the application's resources or a file, read in the background,
// or the bytes of a bitmap set from a stream) or, when the animated-picture
// behaviour is attached, from its address, played frame by frame while the
// image is on screen.
class PresenterImageNode final : public PresenterNode {
 public:
  explicit PresenterImageNode(const xaml::ImagePtr& image);
  ~PresenterImageNode() override;

  // The local file of an address: "ms-appx:///a/b.png" in the resource
  // directory, "file:///a/b.png"; none for any other address.
  static std::optional<std::filesystem::path> local_path(const foundation::Uri& uri);

  // Whether the picture shown is animated (for tests).
  bool animated() const;

 protected:
  void sync(std::string_view property) override;

 private:
  struct Load;
  void sync_picture();
  void watch(const xaml::BitmapImagePtr& bitmap);
  // resource: an application resource, whose decoded picture is shared.
  void load_file(const std::filesystem::path& path, bool animate, bool resource);
  void show(GdkPaintable* paintable);
  static void on_map(GtkWidget* widget, gpointer self);
  static void on_unmap(GtkWidget* widget, gpointer self);

  xaml::Image& image_;
  xaml::BitmapImagePtr watched_;
  std::shared_ptr<PresenterImageNode*> alive_;
  GObjectPtr<GCancellable> cancellable_;
  std::uint64_t generation_ = 0;
};

}  // namespace platform::gnome
