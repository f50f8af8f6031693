/*
 * Builds and changes the tree of folders and files that the fake storage objects read. Parents own
 * their children through shared pointers and children point back weakly, so there is no ownership
 * cycle. Adding goes through child, to find an existing entry, and then make_child, which checks
 * the name and derives the path. The setters and fault switches return the node itself, so calls
 * can be chained. Removal detaches a node and marks its whole subtree, while outside holders keep
 * it alive.
 */
#include "backends/fake/FakeStorageNode.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace platform::fake {

FakeStorageNode::FakeStorageNode(std::string name, std::string path, bool folder,
                                 std::weak_ptr<FakeStorageNode> parent)
    : name_(std::move(name)), path_(std::move(path)), folder_(folder), parent_(std::move(parent)) {}

// Returns a new vector, so a caller may add or remove children while walking it.
std::vector<std::shared_ptr<FakeStorageNode>> FakeStorageNode::files() const {
  std::vector<std::shared_ptr<FakeStorageNode>> out;
  for (const auto& c : children_)
    if (!c->folder_) out.push_back(c);
  return out;
}

std::vector<std::shared_ptr<FakeStorageNode>> FakeStorageNode::folders() const {
  std::vector<std::shared_ptr<FakeStorageNode>> out;
  for (const auto& c : children_)
    if (c->folder_) out.push_back(c);
  return out;
}

// Compares names exactly, including case, so "A.txt" and "a.txt" are two children.
std::shared_ptr<FakeStorageNode> FakeStorageNode::child(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

// Does not look for an existing child of that name; callers must do so first or the folder gets
// duplicates.
std::shared_ptr<FakeStorageNode> FakeStorageNode::make_child(std::string_view name, bool folder) {
  if (!folder_) throw std::logic_error("fake storage: a file has no children: " + path_);
  if (removed_) throw std::logic_error("fake storage: the folder was deleted: " + path_);
  // Separators are refused because a name is one path step; nested folders are made by chaining
  // add_folder.
  if (name.empty() || name.find_first_of("/\\") != std::string_view::npos)
    throw std::logic_error("fake storage: bad name \"" + std::string(name) + "\" in " + path_);
  std::string path;
  // The root already ends in a slash, so appending another would give "//name".
  if (path_ == "/") {
    path = "/" + std::string(name);
  } else {
    // The separator follows the parent's first character: "/music" gives "/music/a.mp3", while
    // "C:\music" gives "C:\music\a.mp3".
    path = path_ + (path_[0] == '/' ? "/" : "\\") + std::string(name);
  }
  // weak_from_this yields a usable parent link only if this node is itself owned by a shared_ptr.
  auto node = std::make_shared<FakeStorageNode>(std::string(name), std::move(path), folder, weak_from_this());
  children_.push_back(node);
  return node;
}

FakeStorageNode& FakeStorageNode::add_folder(std::string_view name) {
  // Adding a folder twice returns the first one with its children, so set-up code can repeat a
  // path.
  if (auto existing = child(name)) {
    if (!existing->folder_) throw std::logic_error("fake storage: a file is in the way: " + existing->path_);
    return *existing;
  }
  return *make_child(name, true);
}

FakeStorageNode& FakeStorageNode::add_file(std::string_view name, std::uint64_t bytes) {
  if (auto existing = child(name)) {
    if (existing->folder_) throw std::logic_error("fake storage: a folder is in the way: " + existing->path_);
    // An existing file keeps its content, faults and other facts; only the size changes.
    existing->size = bytes;
    return *existing;
  }
  auto node = make_child(name, false);
  node->size = bytes;
  return *node;
}

FakeStorageNode& FakeStorageNode::add_files(std::size_t count, std::uint64_t bytes) {
  for (std::size_t i = 0; i < count; ++i) {
    char name[32];
    // Three digits are a minimum: index 7 gives "file007.dat" and 1000 gives "file1000.dat".
    // Numbering starts at 0 on each call, so a second call resizes the same files instead of
    // adding more.
    std::snprintf(name, sizeof name, "file%03zu.dat", i);
    add_file(name, bytes);
  }
  return *this;
}

// Descendants stay linked to their parents, so each needs its own mark for handles to it to notice
// the removal.
void FakeStorageNode::mark_removed() {
  removed_ = true;
  for (const auto& c : children_) c->mark_removed();
}

void FakeStorageNode::remove() {
  // Holds the node through the erase, which may drop the last other reference; without it
  // mark_removed could run on a destroyed object. The node must be owned by a shared_ptr, or
  // shared_from_this throws.
  auto keep = shared_from_this();
  // A root has no parent to leave and is only marked.
  if (auto p = parent_.lock()) {
    auto& siblings = p->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
  }
  mark_removed();
}

// Leaves any content alone, so the reported size can differ from the length of the bytes.
FakeStorageNode& FakeStorageNode::with_size(std::uint64_t bytes) {
  size = bytes;
  return *this;
}

FakeStorageNode& FakeStorageNode::with_content(std::vector<std::uint8_t> bytes) {
  // Taken before the move, which would leave bytes without a dependable length.
  size = bytes.size();
  content = std::move(bytes);
  return *this;
}

FakeStorageNode& FakeStorageNode::with_content(std::string_view bytes) {
  return with_content(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

FakeStorageNode& FakeStorageNode::with_thumbnail(std::vector<std::uint8_t> bytes) {
  thumbnail = std::move(bytes);
  return *this;
}

FakeStorageNode& FakeStorageNode::with_image(std::uint32_t width, std::uint32_t height) {
  image = {width, height};
  return *this;
}

FakeStorageNode& FakeStorageNode::with_music(foundation::TimeSpan duration, std::uint32_t bitrate) {
  music = {duration, bitrate};
  return *this;
}

FakeStorageNode& FakeStorageNode::with_video(foundation::TimeSpan duration, std::uint32_t bitrate) {
  video = {duration, bitrate};
  return *this;
}

FakeStorageNode& FakeStorageNode::with_accessed(foundation::DateTime when) {
  accessed = when;
  return *this;
}

FakeStorageNode& FakeStorageNode::with_display_type(std::string text) {
  display_type = std::move(text);
  return *this;
}

FakeStorageNode& FakeStorageNode::with_free_space(std::uint64_t bytes) {
  free_space = bytes;
  return *this;
}

// A node has one fault_code for all its faults, so the latest call sets it for those switched on
// earlier. Failing PageRequest here clears failing_page, which widens the fault to every page.
FakeStorageNode& FakeStorageNode::fail(FakeStorageFault fault, foundation::ErrorCode code) {
  faults.insert(fault);
  if (fault == FakeStorageFault::PageRequest) failing_page.reset();
  fault_code = code;
  return *this;
}

// Holds a single start index; a second call replaces the first.
FakeStorageNode& FakeStorageNode::fail_page_at(std::uint32_t start, foundation::ErrorCode code) {
  faults.insert(FakeStorageFault::PageRequest);
  failing_page = start;
  fault_code = code;
  return *this;
}

// Leaves fault_code as it is, for the faults still switched on.
FakeStorageNode& FakeStorageNode::heal(FakeStorageFault fault) {
  faults.erase(fault);
  if (fault == FakeStorageFault::PageRequest) failing_page.reset();
  return *this;
}

// Runs from the last dot and includes it: "a.tar.gz" gives ".gz", "readme" gives nothing, and
// ".profile" is all type.
std::string FakeStorageNode::file_type() const {
  if (folder_) return {};
  const auto dot = name_.rfind('.');
  return dot == std::string::npos ? std::string() : name_.substr(dot);
}

// The counterpart of file_type: for a file the two joined give the full name, so ".profile" has an
// empty display name. A folder keeps its dots.
std::string FakeStorageNode::display_name() const {
  if (folder_) return name_;
  const auto dot = name_.rfind('.');
  return dot == std::string::npos ? name_ : name_.substr(0, dot);
}

// An explicit display_type wins. Otherwise "a.mp3" gives "MP3 File", and a name with no dot or
// only a trailing one gives "File".
std::string FakeStorageNode::described_type() const {
  if (!display_type.empty()) return display_type;
  if (folder_) return "File folder";
  auto type = file_type();
  if (type.size() < 2) return "File";
  std::string upper;
  for (char c : type.substr(1)) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return upper + " File";
}

}  // namespace platform::fake
