/*
 * Shows a text block in a GTK label: the text of its inlines is joined into one string, and Pango
 * attributes over byte ranges of it carry weight, size and colour. A full sync builds the text at
 * once, while a change of a single text property puts the node in a set shared by the text nodes.
 * One idle source empties that set and rebuilds the labels, so several changes before it runs cost
 * one rebuild. Wrapping, trimming and alignment go straight to the label.
 */
#include "backends/gnome/PresenterTextNode.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "backends/gnome/PresenterGuard.h"
#include "backends/gnome/PresenterStyle.h"

namespace platform::gnome {

namespace {

using AttrListPtr = std::unique_ptr<PangoAttrList, FnDeleter<pango_attr_list_unref>>;

// The range is in bytes and leaves out end. The list takes ownership of attr, so nothing here
// frees it.
void add(PangoAttrList* list, PangoAttribute* attr, std::size_t start, std::size_t end) {
  attr->start_index = static_cast<guint>(start);
  attr->end_index = static_cast<guint>(end);
  pango_attr_list_insert(list, attr);
}

// Pango wants 16-bit channels and holds alpha in an attribute of its own; a channel of 0.5 becomes
// lround(32767.5) = 32768.
void add_color(PangoAttrList* list, const GdkRGBA& c, std::size_t start, std::size_t end) {
  auto channel = [](float v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535)); };
  add(list, pango_attr_foreground_new(channel(c.red), channel(c.green), channel(c.blue)), start, end);
  add(list, pango_attr_foreground_alpha_new(channel(c.alpha)), start, end);
}

// The text nodes whose text changed since the last flush, and the source
// that flushes them: after the code that changed them has returned, before
// GTK lays out the frame (GDK_PRIORITY_REDRAW is G_PRIORITY_HIGH_IDLE + 20).
constexpr int kFlushPriority = G_PRIORITY_HIGH_IDLE + 10;
std::unordered_set<PresenterTextNode*>& queued_nodes() {
  static std::unordered_set<PresenterTextNode*> nodes;
  return nodes;
}
guint flush_source = 0;

}  // namespace

PresenterTextNode::PresenterTextNode(const xaml::TextBlockPtr& text) : PresenterNode(text), text_(*text) {
  GtkWidget* label = gtk_label_new(nullptr);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_label_set_yalign(GTK_LABEL(label), 0);
  set_widget(label);
}

PresenterTextNode::~PresenterTextNode() {
  if (queued_) queued_nodes().erase(this);
}

void PresenterTextNode::queue_text() {
  if (queued_) return;
  queued_ = true;
  queued_nodes().insert(this);
  if (!flush_source) flush_source = g_idle_add_full(kFlushPriority, on_flush, nullptr, nullptr);
}

gboolean PresenterTextNode::on_flush(gpointer) {
  // Cleared first, so that a text changed while the nodes sync can start a new source; this one
  // ends with G_SOURCE_REMOVE.
  flush_source = 0;
  auto nodes = std::move(queued_nodes());
  // A moved-from set has no specified contents, so it is emptied before nodes queue in it again.
  queued_nodes().clear();
  for (PresenterTextNode* node : nodes) {
    node->queued_ = false;
    guarded([&] { node->sync_text(); });
  }
  return G_SOURCE_REMOVE;
}

void PresenterTextNode::sync(std::string_view property) {
  PresenterNode::sync(property);
  auto* label = GTK_LABEL(widget());
  if (property.empty()) {
    sync_text();
  } else if (property == "Text" || property == "Inlines" || property == "FontSize" ||
             property == "FontWeight" || property == "FontFamily" || property == "Foreground") {
    queue_text();
  }
  if (covers(property, "TextWrapping")) {
    const bool wrap = text_.TextWrapping() != xaml::TextWrapping::NoWrap;
    gtk_label_set_wrap(label, wrap);
    // PANGO_WRAP_WORD breaks between words, whereas PANGO_WRAP_WORD_CHAR also splits a word too
    // long for the line.
    gtk_label_set_wrap_mode(label, text_.TextWrapping() == xaml::TextWrapping::WrapWholeWords
                                       ? PANGO_WRAP_WORD
                                       : PANGO_WRAP_WORD_CHAR);
  }
  if (covers(property, "TextTrimming")) {
    gtk_label_set_ellipsize(
        label, text_.TextTrimming() == xaml::TextTrimming::None ? PANGO_ELLIPSIZE_NONE : PANGO_ELLIPSIZE_END);
  }
  if (covers(property, "TextAlignment")) {
    // xalign places the text within the label and justify sets its lines against each other, so
    // the cases set both.
    switch (text_.TextAlignment()) {
      case xaml::TextAlignment::Center:
        gtk_label_set_xalign(label, 0.5f);
        gtk_label_set_justify(label, GTK_JUSTIFY_CENTER);
        break;
      case xaml::TextAlignment::Right:
        gtk_label_set_xalign(label, 1.0f);
        gtk_label_set_justify(label, GTK_JUSTIFY_RIGHT);
        break;
      case xaml::TextAlignment::Justify:
        gtk_label_set_xalign(label, 0.0f);
        gtk_label_set_justify(label, GTK_JUSTIFY_FILL);
        break;
      default:
        gtk_label_set_xalign(label, 0.0f);
        gtk_label_set_justify(label, GTK_JUSTIFY_LEFT);
        break;
    }
  }
}

void PresenterTextNode::sync_text() {
  std::string text;
  AttrListPtr attrs(pango_attr_list_new());
  const auto block_color = PresenterStyle::color_of(text_.Foreground());
  const double block_size = text_.FontSize();
  if (!text_.FontFamily().empty())
    add(attrs.get(), pango_attr_family_new(text_.FontFamily().c_str()), 0, PANGO_ATTR_INDEX_TO_TEXT_END);
  for (const auto& piece : text_.Inlines()) {
    if (!piece) continue;
    // Offsets count UTF-8 bytes, not characters: the pieces "Hé" and "llo" get the ranges 0 to 3
    // and 3 to 6.
    const std::size_t start = text.size();
    text += piece->PlainText();
    const std::size_t end = text.size();
    if (start == end) continue;
    const auto weight = piece->FontWeight().value_or(text_.FontWeight());
    add(attrs.get(), pango_attr_weight_new(static_cast<PangoWeight>(weight.Weight)), start, end);
    // A NaN size means the piece has none of its own and takes the block's; a size of 14.5 then
    // becomes 14.5 * 1024 = 14848 Pango units.
    const double size = std::isnan(piece->FontSize()) ? block_size : piece->FontSize();
    if (std::isfinite(size) && size > 0)
      add(attrs.get(), pango_attr_size_new_absolute(static_cast<int>(std::lround(size * PANGO_SCALE))), start,
          end);
    // A piece whose own brush is not a solid colour gets no colour attribute; it does not fall
    // back to the block's.
    const auto color = piece->Foreground() ? PresenterStyle::color_of(piece->Foreground()) : block_color;
    if (color) add_color(attrs.get(), *color, start, end);
  }
  auto* label = GTK_LABEL(widget());
  // The same text again (a binding that re-reads an unchanged value) costs no new layout.
  PangoAttrList* shown = gtk_label_get_attributes(label);
  // Attributes are compared too, as a new colour or weight leaves the text equal.
  if (text == gtk_label_get_text(label) && shown && pango_attr_list_equal(shown, attrs.get())) return;
  gtk_label_set_text(label, text.c_str());
  gtk_label_set_attributes(label, attrs.get());
}

}  // namespace platform::gnome
