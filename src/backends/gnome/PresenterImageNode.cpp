/*
 * Shows an image element in a GTK picture, either as a still texture or as a playing animation.
 * sync_picture picks the source: bytes held in memory are decoded at once, while files go through
 * load_file and a chain of asynchronous callbacks in Load that ends in show. Each pass raises
 * generation_, and a callback whose number is out of date drops its result. Images that share a
 * bitmap are listed in a common watcher map, and decoded application pictures in a common cache;
 * neither has a lock, so the code must stay on one thread.
 */
#include "backends/gnome/PresenterImageNode.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/gnome/PresenterAnimation.h"
#include "backends/gnome/PresenterGuard.h"
#include "platform/system/ResourceLoader.h"
#include "platform/xaml/AnimationBehavior.h"

namespace platform::gnome {

namespace {

// The images that show each bitmap: a bitmap has one change hook, which
// tells every image that shows it.
std::unordered_map<xaml::BitmapImage*, std::vector<PresenterImageNode*>>& watchers() {
  // The keys and nodes are raw pointers, so entries must go before the objects do; watch removes
  // them.
  static std::unordered_map<xaml::BitmapImage*, std::vector<PresenterImageNode*>> map;
  return map;
}

// None maps to scale-down: the picture keeps its own size but shrinks when it has less room, and
// is never enlarged.
GtkContentFit fit(xaml::Stretch stretch) {
  switch (stretch) {
    case xaml::Stretch::None:
      return GTK_CONTENT_FIT_SCALE_DOWN;
    case xaml::Stretch::Fill:
      return GTK_CONTENT_FIT_FILL;
    case xaml::Stretch::UniformToFill:
      return GTK_CONTENT_FIT_COVER;
    case xaml::Stretch::Uniform:
      break;
  }
  return GTK_CONTENT_FIT_CONTAIN;
}

// An unset or unusable length becomes -1, which gdk-pixbuf's scaled loading takes as no limit on
// that side. A length of 47.6 becomes 48.
int decode_size(double v) {
  return std::isfinite(v) && v > 0 ? static_cast<int>(std::lround(v)) : -1;
}

// The application's own pictures, decoded once per size: every row of a list
// shows the same few icons, and a row is built whenever GTK needs one. The
// resource directory is read-only while the application runs; pictures from
// anywhere else are read afresh each time.
constexpr std::size_t kResourceCacheLimit = 64;

std::unordered_map<std::string, GObjectPtr<GdkTexture>>& resource_pictures() {
  static std::unordered_map<std::string, GObjectPtr<GdkTexture>> map;
  return map;
}

// The size is part of the key because the texture is decoded to it: width 32 with no height gives
// a key starting with 32x-1:.
std::string resource_key(const std::filesystem::path& path, int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height) + ":" + path.string();
}

}  // namespace

// One background read of a picture file; it finds its node only while the
// node lives and still wants this picture.
struct PresenterImageNode::Load {
  // Points to a shared cell holding the node's address, not to the node itself; the node's
  // destructor clears that cell.
  std::weak_ptr<PresenterImageNode*> node;
  // The node's generation_ when the load began.
  std::uint64_t generation;
  bool animate;
  int width;
  int height;
  // Set for an application resource: where its decoded picture is kept.
  std::string cache_key;

  // Null when the node is gone or has since started on another picture. Callbacks must ask this
  // after each asynchronous step and not reuse an earlier answer.
  PresenterImageNode* target() const {
    auto n = node.lock();
    return n && *n && (*n)->generation_ == generation ? *n : nullptr;
  }

  static void opened(GObject* file, GAsyncResult* result, gpointer data) {
    // Takes the load back from the C callback, so every early return frees it. The read is
    // finished before the node is looked up, so its stream or error is released even when nobody
    // wants it.
    std::unique_ptr<Load> load(static_cast<Load*>(data));
    GErrorPtr error;
    GError* raw = nullptr;
    GObjectPtr<GFileInputStream> stream(g_file_read_finish(G_FILE(file), result, &raw));
    error.reset(raw);
    PresenterImageNode* node = load->target();
    if (!node) return;
    if (!stream) return node->show(nullptr);
    GCancellable* cancel = node->cancellable_.get();
    // Ownership passes to the next callback, which wraps the load again.
    Load* next = load.release();
    if (next->animate) {
      gdk_pixbuf_animation_new_from_stream_async(G_INPUT_STREAM(stream.get()), cancel, animation_read, next);
    } else {
      // TRUE keeps the aspect ratio, so width and height are the box the picture is fitted into.
      gdk_pixbuf_new_from_stream_at_scale_async(G_INPUT_STREAM(stream.get()), next->width, next->height, TRUE,
                                                cancel, picture_read, next);
    }
  }

  static void animation_read(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Load> load(static_cast<Load*>(data));
    GError* raw = nullptr;
    GObjectPtr<GdkPixbufAnimation> animation(gdk_pixbuf_animation_new_from_stream_finish(result, &raw));
    GErrorPtr error(raw);
    PresenterImageNode* node = load->target();
    if (!node) return;
    if (!animation) return node->show(nullptr);
    // A file with a single frame needs no player and is shown as a plain texture.
    if (gdk_pixbuf_animation_is_static_image(animation.get())) {
      GObjectPtr<GdkTexture> texture(
          gdk_texture_new_for_pixbuf(gdk_pixbuf_animation_get_static_image(animation.get())));
      node->show(GDK_PAINTABLE(texture.get()));
      return;
    }
    GObjectPtr<PresenterAnimation> paintable(presenter_animation_new(animation.get()));
    node->show(GDK_PAINTABLE(paintable.get()));
    const bool start =
        xaml::AnimationBehavior::GetAutoStart(std::static_pointer_cast<xaml::Image>(node->element()));
    // The map signal may have fired before the file was read, so a picture already on screen is
    // started here; one mapped later is started by on_map.
    presenter_animation_set_playing(paintable.get(), start && gtk_widget_get_mapped(node->widget()));
  }

  static void picture_read(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Load> load(static_cast<Load*>(data));
    GError* raw = nullptr;
    GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_stream_finish(result, &raw));
    GErrorPtr error(raw);
    PresenterImageNode* node = load->target();
    if (!node) return;
    if (!pixbuf) return node->show(nullptr);
    GObjectPtr<GdkTexture> texture(gdk_texture_new_for_pixbuf(pixbuf.get()));
    if (!load->cache_key.empty()) {
      auto& cache = resource_pictures();
      // A full cache is emptied as a whole. Pictures on screen survive, as their widgets hold
      // references of their own.
      if (cache.size() >= kResourceCacheLimit) cache.clear();
      cache[load->cache_key] = ref_object(texture.get());
    }
    node->show(GDK_PAINTABLE(texture.get()));
  }
};

PresenterImageNode::PresenterImageNode(const xaml::ImagePtr& image)
    : PresenterNode(image), image_(*image), alive_(std::make_shared<PresenterImageNode*>(this)) {
  GtkWidget* picture = gtk_picture_new();
  // Lets the widget be given less room than the picture's own size.
  gtk_picture_set_can_shrink(GTK_PICTURE(picture), TRUE);
  g_signal_connect(picture, "map", G_CALLBACK(on_map), this);
  g_signal_connect(picture, "unmap", G_CALLBACK(on_unmap), this);
  set_widget(picture);
}

PresenterImageNode::~PresenterImageNode() {
  *alive_ = nullptr;
  // Cancelled reads still call back later. By then the cell behind alive_ is null, so they free
  // their load and stop.
  if (cancellable_) g_cancellable_cancel(cancellable_.get());
  // Takes this node's raw pointer out of the watcher map, where a later bitmap change would
  // otherwise reach it.
  watch(nullptr);
}

std::optional<std::filesystem::path> PresenterImageNode::local_path(const foundation::Uri& uri) {
  const std::string& scheme = uri.SchemeName();
  if (scheme != "ms-appx" && scheme != "file") return std::nullopt;
  // Unescaping comes before the check for parent parts, so an escaped pair of dots is caught as
  // well. A malformed escape gives null and therefore no path.
  GCharPtr unescaped(g_uri_unescape_string(uri.Path().c_str(), nullptr));
  if (!unescaped) return std::nullopt;
  std::filesystem::path path(unescaped.get());
  if (scheme == "file") return path;
  // An application resource never lies outside the resource directory.
  for (const auto& part : path)
    if (part == "..") return std::nullopt;
  // relative_path drops the leading slash; joining an absolute path would replace the resource
  // directory instead of extending it.
  return system::ResourceLoader::ResourceDirectory() / path.relative_path();
}

bool PresenterImageNode::animated() const {
  GdkPaintable* p = gtk_picture_get_paintable(GTK_PICTURE(widget()));
  return p && PRESENTER_IS_ANIMATION(p);
}

void PresenterImageNode::on_map(GtkWidget* widget, gpointer self) {
  GdkPaintable* p = gtk_picture_get_paintable(GTK_PICTURE(widget));
  auto* node = static_cast<PresenterImageNode*>(self);
  if (p && PRESENTER_IS_ANIMATION(p)) {
    bool start = true;
    // If reading the setting throws, the failure is reported and start stays true, so the
    // animation plays.
    guarded([&] {
      start = xaml::AnimationBehavior::GetAutoStart(std::static_pointer_cast<xaml::Image>(node->element()));
    });
    presenter_animation_set_playing(PRESENTER_ANIMATION(p), start);
  }
}

void PresenterImageNode::on_unmap(GtkWidget* widget, gpointer) {
  GdkPaintable* p = gtk_picture_get_paintable(GTK_PICTURE(widget));
  if (p && PRESENTER_IS_ANIMATION(p)) presenter_animation_set_playing(PRESENTER_ANIMATION(p), false);
}

void PresenterImageNode::sync(std::string_view property) {
  PresenterNode::sync(property);
  if (covers(property, "Stretch")) gtk_picture_set_content_fit(GTK_PICTURE(widget()), fit(image_.Stretch()));
  // 18 is the length of the prefix. Width and Height count too, because files are decoded to the
  // element's size.
  if (property.empty() || property == "Source" || property == "Width" || property == "Height" ||
      property.substr(0, 18) == "AnimationBehavior.")
    sync_picture();
}

void PresenterImageNode::watch(const xaml::BitmapImagePtr& bitmap) {
  // Watching the same bitmap again must not add this node to the list twice.
  if (watched_ == bitmap) return;
  auto& map = watchers();
  if (watched_) {
    auto found = map.find(watched_.get());
    if (found != map.end()) {
      std::erase(found->second, this);
      if (found->second.empty()) {
        map.erase(found);
        // The last image to leave removes the hook along with the map entry.
        watched_->SetChangeHook({});
      }
    }
  }
  watched_ = bitmap;
  if (!bitmap) return;
  auto& list = map[bitmap.get()];
  list.push_back(this);
  // Only the first watcher installs the hook; later ones just join the list. The hook captures the
  // raw key, so it does not itself keep the bitmap alive.
  if (list.size() == 1) {
    xaml::BitmapImage* key = bitmap.get();
    bitmap->SetChangeHook([key](xaml::DependencyObject&, std::string_view) {
      auto found = watchers().find(key);
      if (found == watchers().end()) return;
      const auto nodes = found->second;  // a node may stop watching while told
      for (auto* node : nodes) guarded([&] { node->sync_picture(); });
    });
  }
}

void PresenterImageNode::show(GdkPaintable* paintable) {
  gtk_picture_set_paintable(GTK_PICTURE(widget()), paintable);
}

void PresenterImageNode::load_file(const std::filesystem::path& path, bool animate, bool resource) {
  const int width = decode_size(image_.Width());
  const int height = decode_size(image_.Height());
  std::string key;
  // Only still pictures are cached. The key stays empty otherwise, which tells picture_read not to
  // store its result.
  if (resource && !animate) {
    key = resource_key(path, width, height);
    if (auto found = resource_pictures().find(key); found != resource_pictures().end())
      return show(GDK_PAINTABLE(found->second.get()));
  }
  // One cancellable serves all of this node's loads. Starting a new load does not cancel an older
  // one, whose result is dropped by its generation.
  if (!cancellable_) cancellable_.reset(g_cancellable_new());
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  auto load = std::make_unique<Load>(Load{alive_, generation_, animate, width, height, std::move(key)});
  g_file_read_async(file.get(), G_PRIORITY_DEFAULT, cancellable_.get(), Load::opened, load.release());
}

void PresenterImageNode::sync_picture() {
  // With the counter going from 4 to 5, a load started at 4 finds no target when it returns. The
  // old picture stays visible until the new one is ready.
  ++generation_;  // loads under way for an earlier picture are dropped
  auto self = std::static_pointer_cast<xaml::Image>(element());
  if (xaml::AnimationBehavior::IsAnimated(self)) {
    // An animation source takes precedence over Source, so changes of a bitmap no longer matter
    // here.
    watch(nullptr);
    if (auto uri = xaml::AnimationBehavior::GetSourceUri(self)) {
      if (auto path = local_path(*uri)) return load_file(*path, true, false);
    }
    return show(nullptr);
  }
  auto bitmap = std::dynamic_pointer_cast<xaml::BitmapImage>(image_.Source());
  watch(bitmap);
  if (!bitmap) return show(nullptr);
  // Bytes in memory win over the bitmap's URI. They are decoded right here, so no load or
  // generation check is involved.
  if (!bitmap->Bytes().empty()) {
    const auto& bytes = bitmap->Bytes();
    using BytesPtr = std::unique_ptr<GBytes, FnDeleter<g_bytes_unref>>;
    BytesPtr data(g_bytes_new(bytes.data(), bytes.size()));
    GError* raw = nullptr;
    GObjectPtr<GdkTexture> texture(gdk_texture_new_from_bytes(data.get(), &raw));
    GErrorPtr error(raw);
    return show(texture ? GDK_PAINTABLE(texture.get()) : nullptr);
  }
  if (bitmap->UriSource()) {
    if (auto path = local_path(*bitmap->UriSource())) {
      // The extension only selects the animated route; animation_read still handles a GIF with one
      // frame as a still picture.
      const bool gif = path->extension() == ".gif";
      return load_file(*path, gif, bitmap->UriSource()->SchemeName() == "ms-appx");
    }
  }
  show(nullptr);
}

}  // namespace platform::gnome
