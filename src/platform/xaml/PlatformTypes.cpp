// The markup type records of the platform's own types.

#include <cmath>
#include <limits>

#include "platform/xaml/AnimationBehavior.h"
#include "platform/xaml/BitmapImage.h"
#include "platform/xaml/Border.h"
#include "platform/xaml/Button.h"
#include "platform/xaml/CheckBox.h"
#include "platform/xaml/DataTemplate.h"
#include "platform/xaml/Frame.h"
#include "platform/xaml/Grid.h"
#include "platform/xaml/Image.h"
#include "platform/xaml/LineBreak.h"
#include "platform/xaml/ListView.h"
#include "platform/xaml/Page.h"
#include "platform/xaml/ProgressBar.h"
#include "platform/xaml/Run.h"
#include "platform/xaml/ScrollViewer.h"
#include "platform/xaml/StackPanel.h"
#include "platform/xaml/TextBlock.h"
#include "platform/xaml/WebView.h"
#include "platform/xaml/XamlTypeBuilder.h"

namespace platform::xaml {

namespace {

// Describes the platform's elements, brushes, text and controls to the markup system, so that
// types and members can be reached by the names markup uses. Each record ties a type name to a C++
// class, names its base type and gives typed getters and setters, collection appenders, attached
// properties, events and a content property as needed; its closing Register() call hands it over.
// The local functions group the records, and register_platform_types() runs them in turn. A base
// type is registered before the types that name it as base, and members listed on a base are not
// listed again on the types derived from it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Default of the MaxWidth and MaxHeight properties. Any finite size compares less than infinity,
// so an element left at this value has no upper limit. NaN could not serve here, because an
// ordered comparison with NaN is false whichever way round it is written.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr const char* kControls = "Windows.UI.Xaml.Controls.";

// Used for a record's own name and for the base name in derived records, so both spellings agree.
// controls("Grid") gives "Windows.UI.Xaml.Controls.Grid". Names in the nested Primitives namespace
// are written out in full by the records instead.
std::string controls(const char* name) {
  // The prefix has to become a std::string first: it and name are both plain char pointers, which
  // cannot be added to each other.
  return std::string(kControls) + name;
}

// Checks an object from markup before it joins a typed collection. T may be a base class:
// child_of<UIElement> accepts any element. The result shares ownership with item and is never
// null, so the appenders below need no check of their own; what is only the wording for the error
// message.
template <class T>
std::shared_ptr<T> child_of(const foundation::ObjectPtr& item, const char* what) {
  // The cast gives null both for an object of another type and for a null item, so the single test
  // below covers the two cases.
  auto child = std::dynamic_pointer_cast<T>(item);
  // The message names the offending type. A ListView given to a Grid's RowDefinitions reads "only
  // row definitions can be added here, not Windows.UI.Xaml.Controls.ListView"; a null item ends in
  // "not nothing", which also keeps GetRuntimeClassName from being called through a null pointer.
  if (!child)
    throw ValueConversionError(std::string("only ") + what + " can be added here, not " +
                               (item ? item->GetRuntimeClassName() : std::string("nothing")));
  return child;
}

// Registers the root of the type hierarchy. The later groups name DependencyObject or
// FrameworkElement as their base, so this group has to stay ahead of them. Object is the only
// record with an empty base name, which ends the chain.
void register_base_types() {
  XamlTypeBuilder<foundation::Object>("Object", "").Register();
  XamlTypeBuilder<DependencyObject>("Windows.UI.Xaml.DependencyObject", "Object").Register();

  // UIElement and FrameworkElement have no activator: they exist to carry members for the element
  // types that name them as base.
  XamlTypeBuilder<UIElement>("Windows.UI.Xaml.UIElement", "Windows.UI.Xaml.DependencyObject")
      .Property(
          "Visibility", [](UIElement& e) { return e.Visibility(); },
          [](UIElement& e, Visibility v) { e.Visibility(v); })
      .Register();

  // PropertyWithDefault states the value a property has when nothing sets it, here where that is
  // not simply zero or empty: NaN for Width and Height (automatic size), infinity for the
  // maximums, Stretch for the alignments and 1.0 for Opacity. NaN is not equal even to itself, so
  // code that asks whether Width is still at its default must use std::isnan and not ==. Resources
  // has a getter and no setter, so entries go into the dictionary the element already has; the
  // dictionary cannot be exchanged through this record.
  XamlTypeBuilder<FrameworkElement>("Windows.UI.Xaml.FrameworkElement", "Windows.UI.Xaml.UIElement")
      .Property(
          "Name", [](FrameworkElement& e) { return e.Name(); },
          [](FrameworkElement& e, std::string v) { e.Name(std::move(v)); })
      .Property(
          "Margin", [](FrameworkElement& e) { return e.Margin(); },
          [](FrameworkElement& e, Thickness v) { e.Margin(v); })
      .PropertyWithDefault(
          "Width", [](FrameworkElement& e) { return e.Width(); },
          [](FrameworkElement& e, double v) { e.Width(v); }, kNaN)
      .PropertyWithDefault(
          "Height", [](FrameworkElement& e) { return e.Height(); },
          [](FrameworkElement& e, double v) { e.Height(v); }, kNaN)
      .Property(
          "MinWidth", [](FrameworkElement& e) { return e.MinWidth(); },
          [](FrameworkElement& e, double v) { e.MinWidth(v); })
      .Property(
          "MinHeight", [](FrameworkElement& e) { return e.MinHeight(); },
          [](FrameworkElement& e, double v) { e.MinHeight(v); })
      .PropertyWithDefault(
          "MaxWidth", [](FrameworkElement& e) { return e.MaxWidth(); },
          [](FrameworkElement& e, double v) { e.MaxWidth(v); }, kInf)
      .PropertyWithDefault(
          "MaxHeight", [](FrameworkElement& e) { return e.MaxHeight(); },
          [](FrameworkElement& e, double v) { e.MaxHeight(v); }, kInf)
      .PropertyWithDefault(
          "HorizontalAlignment", [](FrameworkElement& e) { return e.HorizontalAlignment(); },
          [](FrameworkElement& e, HorizontalAlignment v) { e.HorizontalAlignment(v); },
          HorizontalAlignment::Stretch)
      .PropertyWithDefault(
          "VerticalAlignment", [](FrameworkElement& e) { return e.VerticalAlignment(); },
          [](FrameworkElement& e, VerticalAlignment v) { e.VerticalAlignment(v); },
          VerticalAlignment::Stretch)
      .PropertyWithDefault(
          "Opacity", [](FrameworkElement& e) { return e.Opacity(); },
          [](FrameworkElement& e, double v) { e.Opacity(v); }, 1.0)
      .Property(
          "DataContext", [](FrameworkElement& e) { return e.DataContext(); },
          [](FrameworkElement& e, foundation::ObjectPtr v) { e.DataContext(std::move(v)); })
      .Property(
          "Tag", [](FrameworkElement& e) { return e.Tag(); },
          [](FrameworkElement& e, foundation::ObjectPtr v) { e.Tag(std::move(v)); })
      .Property("Resources", [](FrameworkElement& e) { return e.Resources(); })
      .Typed("Windows.UI.Xaml.ResourceDictionary")
      .Event("Loaded")
      .Register();

  // This name must match, letter for letter, the string passed to Typed for the Resources property
  // above. Both are plain strings, so the compiler does not notice when only one of them is
  // changed.
  XamlTypeBuilder<ResourceDictionary>("Windows.UI.Xaml.ResourceDictionary",
                                      "Windows.UI.Xaml.DependencyObject")
      .DefaultActivator()
      .Register();
  XamlTypeBuilder<DataTemplate>("Windows.UI.Xaml.DataTemplate", "Windows.UI.Xaml.DependencyObject")
      .DefaultActivator()
      .Register();
}

void register_media_types() {
  // Brush is the declared base that lets properties such as Background take any kind of brush. It
  // has no activator; SolidColorBrush is the one that can be created.
  XamlTypeBuilder<Brush>("Windows.UI.Xaml.Media.Brush", "Windows.UI.Xaml.DependencyObject").Register();
  // Color is the content property, so the colour may be written either as an attribute or as the
  // text between the tags.
  XamlTypeBuilder<SolidColorBrush>("Windows.UI.Xaml.Media.SolidColorBrush", "Windows.UI.Xaml.Media.Brush")
      .DefaultActivator()
      .Property(
          "Color", [](SolidColorBrush& b) { return b.color(); },
          [](SolidColorBrush& b, Color c) { b.color(c); })
      .ContentProperty("Color")
      .Register();
  XamlTypeBuilder<ImageSource>("Windows.UI.Xaml.Media.ImageSource", "Windows.UI.Xaml.DependencyObject")
      .Register();
  // UriSource is an optional address, so an image without a source is an empty optional and not an
  // address with empty text. The setters take their values by copy, and the larger ones are moved
  // on into the object.
  XamlTypeBuilder<BitmapImage>("Windows.UI.Xaml.Media.Imaging.BitmapImage",
                               "Windows.UI.Xaml.Media.ImageSource")
      .DefaultActivator()
      .Property(
          "UriSource", [](BitmapImage& b) { return b.UriSource(); },
          [](BitmapImage& b, std::optional<foundation::Uri> u) { b.UriSource(std::move(u)); })
      .Property(
          "DecodePixelWidth", [](BitmapImage& b) { return b.DecodePixelWidth(); },
          [](BitmapImage& b, std::int32_t v) { b.DecodePixelWidth(v); })
      .Property(
          "DecodePixelHeight", [](BitmapImage& b) { return b.DecodePixelHeight(); },
          [](BitmapImage& b, std::int32_t v) { b.DecodePixelHeight(v); })
      .Register();
}

// Registers the layout containers together with the row and column definitions a Grid holds. Panel
// comes first because Grid and StackPanel name it as their base.
void register_panels() {
  // Children, Background and the content property are declared here once; Grid and StackPanel get
  // them through their base name. A collection is described by a function that appends one item,
  // so markup children are added one at a time, in the order in which the function is called.
  XamlTypeBuilder<Panel>(controls("Panel"), "Windows.UI.Xaml.FrameworkElement")
      .Collection("Children", "Windows.UI.Xaml.Controls.UIElementCollection",
                  [](Panel& p, const foundation::ObjectPtr& item) {
                    // child_of runs before Append is entered, so an object of the wrong type
                    // throws and leaves the children as they were.
                    p.Children().Append(child_of<UIElement>(item, "elements"));
                  })
      .Property(
          "Background", [](Panel& p) { return p.Background(); },
          [](Panel& p, BrushPtr b) { p.Background(std::move(b)); })
      .ContentProperty("Children")
      .Register();

  // Row, Column, RowSpan and ColumnSpan are attached properties: Grid owns the names, but the
  // values are set on other objects. The accessors therefore receive the child and not the grid.
  // Their C++ parameter is the wider DependencyObject, while the record names UIElement as the
  // type they may be attached to.
  XamlTypeBuilder<Grid>(controls("Grid"), controls("Panel"))
      .DefaultActivator()
      .Collection("RowDefinitions", "Windows.UI.Xaml.Controls.RowDefinitionCollection",
                  [](Grid& g, const foundation::ObjectPtr& item) {
                    // Row definitions are not elements, so they have a collection of their own
                    // beside Children, and an element placed here by mistake is refused.
                    g.RowDefinitions().Append(child_of<RowDefinition>(item, "row definitions"));
                  })
      .Collection("ColumnDefinitions", "Windows.UI.Xaml.Controls.ColumnDefinitionCollection",
                  [](Grid& g, const foundation::ObjectPtr& item) {
                    g.ColumnDefinitions().Append(child_of<ColumnDefinition>(item, "column definitions"));
                  })
      .Property(
          "Padding", [](Grid& g) { return g.Padding(); }, [](Grid& g, Thickness v) { g.Padding(v); })
      .Property(
          "RowSpacing", [](Grid& g) { return g.RowSpacing(); }, [](Grid& g, double v) { g.RowSpacing(v); })
      .Property(
          "ColumnSpacing", [](Grid& g) { return g.ColumnSpacing(); },
          [](Grid& g, double v) { g.ColumnSpacing(v); })
      .Attached<DependencyObject>(
          "Row", "Windows.UI.Xaml.UIElement",
          [](DependencyObject& e) {
            // The accessor gets a plain reference, but Grid::GetRow wants a shared pointer.
            // Locking the object's own weak pointer joins the existing ownership; building a new
            // shared_ptr from the address would delete the object twice. The lock gives null for
            // an object that no shared_ptr owns, so the child must be held by one. The static cast
            // is enough, as e is already known to be a DependencyObject. The other attached
            // accessors in this file do the same.
            return Grid::GetRow(std::static_pointer_cast<DependencyObject>(e.weak_from_this().lock()));
          },
          [](DependencyObject& e, std::int32_t v) {
            Grid::SetRow(std::static_pointer_cast<DependencyObject>(e.weak_from_this().lock()), v);
          })
      .Attached<DependencyObject>(
          "Column", "Windows.UI.Xaml.UIElement",
          [](DependencyObject& e) {
            return Grid::GetColumn(std::static_pointer_cast<DependencyObject>(e.weak_from_this().lock()));
          },
          [](DependencyObject& e, std::int32_t v) {
            Grid::SetColumn(std::static_pointer_cast<DependencyObject>(e.weak_from_this().lock()), v);
          })
      .Attached<DependencyObject>(
          "RowSpan", "Windows.UI.Xaml.UIElement",
          [](DependencyObject& e) {
            return Grid::GetRowSpan(std::static_pointer_cast<DependencyObject>(e.weak_from_this().lock()));
          },
          [](DependencyObject& e, std::int32_t v) {
            Grid::SetRowSpan(std::static_pointer_cast<DependencyObject>(e.weak_from_this().lock()), v);
          })
      .Attached<DependencyObject>(
          "ColumnSpan", "Windows.UI.Xaml.UIElement",
          [](DependencyObject& e) {
            return Grid::GetColumnSpan(std::static_pointer_cast<DependencyObject>(e.weak_from_this().lock()));
          },
          [](DependencyObject& e, std::int32_t v) {
            Grid::SetColumnSpan(std::static_pointer_cast<DependencyObject>(e.weak_from_this().lock()), v);
          })
      .Register();

  // Height is a GridLength and not a plain number, because a row's size may also be automatic or a
  // share of the remaining space. MinHeight and MaxHeight are plain numbers, and without a
  // MaxHeight the row is unbounded. ColumnDefinition mirrors this record with widths, so a change
  // to one usually belongs in both.
  XamlTypeBuilder<RowDefinition>(controls("RowDefinition"), "Windows.UI.Xaml.DependencyObject")
      .DefaultActivator()
      .Property(
          "Height", [](RowDefinition& d) { return d.Height(); },
          [](RowDefinition& d, GridLength v) { d.Height(v); })
      .Property(
          "MinHeight", [](RowDefinition& d) { return d.MinHeight(); },
          [](RowDefinition& d, double v) { d.MinHeight(v); })
      .PropertyWithDefault(
          "MaxHeight", [](RowDefinition& d) { return d.MaxHeight(); },
          [](RowDefinition& d, double v) { d.MaxHeight(v); }, kInf)
      .Register();
  XamlTypeBuilder<ColumnDefinition>(controls("ColumnDefinition"), "Windows.UI.Xaml.DependencyObject")
      .DefaultActivator()
      .Property(
          "Width", [](ColumnDefinition& d) { return d.Width(); },
          [](ColumnDefinition& d, GridLength v) { d.Width(v); })
      .Property(
          "MinWidth", [](ColumnDefinition& d) { return d.MinWidth(); },
          [](ColumnDefinition& d, double v) { d.MinWidth(v); })
      .PropertyWithDefault(
          "MaxWidth", [](ColumnDefinition& d) { return d.MaxWidth(); },
          [](ColumnDefinition& d, double v) { d.MaxWidth(v); }, kInf)
      .Register();

  XamlTypeBuilder<StackPanel>(controls("StackPanel"), controls("Panel"))
      .DefaultActivator()
      .Property(
          "Orientation", [](StackPanel& p) { return p.Orientation(); },
          [](StackPanel& p, Orientation v) { p.Orientation(v); })
      .Property(
          "Spacing", [](StackPanel& p) { return p.Spacing(); }, [](StackPanel& p, double v) { p.Spacing(v); })
      .Property(
          "Padding", [](StackPanel& p) { return p.Padding(); },
          [](StackPanel& p, Thickness v) { p.Padding(v); })
      .Register();

  // A border holds one element, so Child is an ordinary property and not a collection, and it is
  // also the content property. Border derives from FrameworkElement and not from Panel or Control,
  // which is why it lists its own Background and Padding. CornerRadius is one double, so separate
  // values for the four corners cannot be given.
  XamlTypeBuilder<Border>(controls("Border"), "Windows.UI.Xaml.FrameworkElement")
      .DefaultActivator()
      .Property(
          "Child", [](Border& b) { return b.Child(); },
          [](Border& b, UIElementPtr v) { b.Child(std::move(v)); })
      .Property(
          "Background", [](Border& b) { return b.Background(); },
          [](Border& b, BrushPtr v) { b.Background(std::move(v)); })
      .Property(
          "BorderBrush", [](Border& b) { return b.BorderBrush(); },
          [](Border& b, BrushPtr v) { b.BorderBrush(std::move(v)); })
      .Property(
          "BorderThickness", [](Border& b) { return b.BorderThickness(); },
          [](Border& b, Thickness v) { b.BorderThickness(v); })
      .Property(
          "CornerRadius", [](Border& b) { return b.CornerRadius(); },
          [](Border& b, double v) { b.CornerRadius(v); })
      .Property(
          "Padding", [](Border& b) { return b.Padding(); }, [](Border& b, Thickness v) { b.Padding(v); })
      .ContentProperty("Child")
      .Register();
}

// Registers the text types. Inline comes before Run and LineBreak, which name it as base, and all
// of them derive from DependencyObject and not from FrameworkElement: pieces of text have no
// margin, size or data context of their own in these records.
void register_text() {
  // The default FontSize is NaN, which no real size can equal, so a piece of text without its own
  // size can be told from one that sets it. The test for it has to be std::isnan.
  XamlTypeBuilder<Inline>("Windows.UI.Xaml.Documents.Inline", "Windows.UI.Xaml.DependencyObject")
      .Property(
          "FontWeight", [](Inline& i) { return i.FontWeight(); },
          [](Inline& i, FontWeight v) { i.FontWeight(v); })
      .PropertyWithDefault(
          "FontSize", [](Inline& i) { return i.FontSize(); }, [](Inline& i, double v) { i.FontSize(v); },
          kNaN)
      .Property(
          "Foreground", [](Inline& i) { return i.Foreground(); },
          [](Inline& i, BrushPtr v) { i.Foreground(std::move(v)); })
      .Register();
  // The content property is a string here, so text between the tags becomes the Run's Text
  // directly.
  XamlTypeBuilder<Run>("Windows.UI.Xaml.Documents.Run", "Windows.UI.Xaml.Documents.Inline")
      .DefaultActivator()
      .Property(
          "Text", [](Run& r) { return r.Text(); }, [](Run& r, std::string v) { r.Text(std::move(v)); })
      .ContentProperty("Text")
      .Register();
  XamlTypeBuilder<LineBreak>("Windows.UI.Xaml.Documents.LineBreak", "Windows.UI.Xaml.Documents.Inline")
      .DefaultActivator()
      .Register();

  // Text can be given as the Text attribute or as inlines, and the content property is Inlines.
  // Text written between the tags therefore has to reach the appender as a Run, not as a bare
  // string. The default FontSize comes from the class constant, so the record follows if that
  // constant changes.
  XamlTypeBuilder<TextBlock>(controls("TextBlock"), "Windows.UI.Xaml.FrameworkElement")
      .DefaultActivator()
      .Property(
          "Text", [](TextBlock& t) { return t.Text(); }, [](TextBlock& t, std::string v) { t.Text(v); })
      .Collection("Inlines", "Windows.UI.Xaml.Documents.InlineCollection",
                  [](TextBlock& t, const foundation::ObjectPtr& item) {
                    // Accepts Run and LineBreak alike through their common base; anything else, a
                    // nested element included, throws.
                    t.Inlines().Append(child_of<Inline>(item, "runs and line breaks"));
                  })
      .PropertyWithDefault(
          "FontSize", [](TextBlock& t) { return t.FontSize(); },
          [](TextBlock& t, double v) { t.FontSize(v); }, TextBlock::DefaultFontSize)
      .Property(
          "FontWeight", [](TextBlock& t) { return t.FontWeight(); },
          [](TextBlock& t, FontWeight v) { t.FontWeight(v); })
      .Property(
          "FontFamily", [](TextBlock& t) { return t.FontFamily(); },
          [](TextBlock& t, std::string v) { t.FontFamily(std::move(v)); })
      .Property(
          "Foreground", [](TextBlock& t) { return t.Foreground(); },
          [](TextBlock& t, BrushPtr v) { t.Foreground(std::move(v)); })
      .PropertyWithDefault(
          "TextWrapping", [](TextBlock& t) { return t.TextWrapping(); },
          [](TextBlock& t, TextWrapping v) { t.TextWrapping(v); }, TextWrapping::NoWrap)
      .PropertyWithDefault(
          "TextAlignment", [](TextBlock& t) { return t.TextAlignment(); },
          [](TextBlock& t, TextAlignment v) { t.TextAlignment(v); }, TextAlignment::Left)
      .Property(
          "TextTrimming", [](TextBlock& t) { return t.TextTrimming(); },
          [](TextBlock& t, TextTrimming v) { t.TextTrimming(v); })
      .Property(
          "Padding", [](TextBlock& t) { return t.Padding(); },
          [](TextBlock& t, Thickness v) { t.Padding(v); })
      .ContentProperty("Inlines")
      .Register();
}

// Registers the controls from the general to the special, for example Control, ContentControl,
// ButtonBase, ToggleButton, CheckBox. A new control belongs below the record of its base.
void register_controls() {
  // The look shared by controls is declared here and reaches the derived types through their base
  // names. These defaults are written as literals, so a changed initial value in the Control class
  // has to be changed here too. A derived class may start from another value: the constructor of
  // ListViewItem sets HorizontalContentAlignment to Stretch, not the Center given here.
  XamlTypeBuilder<Control>(controls("Control"), "Windows.UI.Xaml.FrameworkElement")
      .Property(
          "Foreground", [](Control& c) { return c.Foreground(); },
          [](Control& c, BrushPtr v) { c.Foreground(std::move(v)); })
      .Property(
          "Background", [](Control& c) { return c.Background(); },
          [](Control& c, BrushPtr v) { c.Background(std::move(v)); })
      .Property(
          "BorderBrush", [](Control& c) { return c.BorderBrush(); },
          [](Control& c, BrushPtr v) { c.BorderBrush(std::move(v)); })
      .Property(
          "BorderThickness", [](Control& c) { return c.BorderThickness(); },
          [](Control& c, Thickness v) { c.BorderThickness(v); })
      .Property(
          "Padding", [](Control& c) { return c.Padding(); }, [](Control& c, Thickness v) { c.Padding(v); })
      .PropertyWithDefault(
          "FontSize", [](Control& c) { return c.FontSize(); }, [](Control& c, double v) { c.FontSize(v); },
          14.0)
      .Property(
          "FontWeight", [](Control& c) { return c.FontWeight(); },
          [](Control& c, FontWeight v) { c.FontWeight(v); })
      .Property(
          "FontFamily", [](Control& c) { return c.FontFamily(); },
          [](Control& c, std::string v) { c.FontFamily(std::move(v)); })
      .PropertyWithDefault(
          "IsEnabled", [](Control& c) { return c.IsEnabled(); }, [](Control& c, bool v) { c.IsEnabled(v); },
          true)
      .PropertyWithDefault(
          "HorizontalContentAlignment", [](Control& c) { return c.HorizontalContentAlignment(); },
          [](Control& c, HorizontalAlignment v) { c.HorizontalContentAlignment(v); },
          HorizontalAlignment::Center)
      .PropertyWithDefault(
          "VerticalContentAlignment", [](Control& c) { return c.VerticalContentAlignment(); },
          [](Control& c, VerticalAlignment v) { c.VerticalContentAlignment(v); }, VerticalAlignment::Center)
      .Register();

  // Content is any object, not only an element, so plain text or a data item can be the content.
  // UserControl further down is narrower and takes an element only.
  XamlTypeBuilder<ContentControl>(controls("ContentControl"), controls("Control"))
      .DefaultActivator()
      .Property(
          "Content", [](ContentControl& c) { return c.Content(); },
          [](ContentControl& c, foundation::ObjectPtr v) { c.Content(std::move(v)); })
      .ContentProperty("Content")
      .Register();
  // Click is declared once for Button, ToggleButton and CheckBox, which reach it through their
  // base names. An event is given by name alone; no code here attaches a handler to it.
  XamlTypeBuilder<ButtonBase>("Windows.UI.Xaml.Controls.Primitives.ButtonBase", controls("ContentControl"))
      .Event("Click")
      .Register();
  XamlTypeBuilder<Button>(controls("Button"), "Windows.UI.Xaml.Controls.Primitives.ButtonBase")
      .DefaultActivator()
      .Register();
  // IsChecked has three states: true, false and an empty optional for indeterminate. The default
  // is spelled as an optional that holds false, because a default-constructed optional would be
  // empty and so mean indeterminate.
  XamlTypeBuilder<ToggleButton>("Windows.UI.Xaml.Controls.Primitives.ToggleButton",
                                "Windows.UI.Xaml.Controls.Primitives.ButtonBase")
      .DefaultActivator()
      .PropertyWithDefault(
          "IsChecked", [](ToggleButton& t) { return t.IsChecked(); },
          [](ToggleButton& t, std::optional<bool> v) { t.IsChecked(v); }, std::optional<bool>(false))
      .Property(
          "IsThreeState", [](ToggleButton& t) { return t.IsThreeState(); },
          [](ToggleButton& t, bool v) { t.IsThreeState(v); })
      .Event("Checked")
      .Event("Unchecked")
      .Event("Indeterminate")
      .Register();
  XamlTypeBuilder<CheckBox>(controls("CheckBox"), "Windows.UI.Xaml.Controls.Primitives.ToggleButton")
      .DefaultActivator()
      .Register();

  XamlTypeBuilder<Image>(controls("Image"), "Windows.UI.Xaml.FrameworkElement")
      .DefaultActivator()
      .Property(
          "Source", [](Image& i) { return i.Source(); },
          [](Image& i, ImageSourcePtr v) { i.Source(std::move(v)); })
      .PropertyWithDefault(
          "Stretch", [](Image& i) { return i.Stretch(); }, [](Image& i, Stretch v) { i.Stretch(v); },
          Stretch::Uniform)
      .Register();

  // ProgressBar adds nothing but an activator to this record; its range and value are the members
  // listed here.
  XamlTypeBuilder<RangeBase>("Windows.UI.Xaml.Controls.Primitives.RangeBase", controls("Control"))
      .Property(
          "Minimum", [](RangeBase& r) { return r.Minimum(); }, [](RangeBase& r, double v) { r.Minimum(v); })
      .Property(
          "Maximum", [](RangeBase& r) { return r.Maximum(); }, [](RangeBase& r, double v) { r.Maximum(v); })
      .Property(
          "Value", [](RangeBase& r) { return r.Value(); }, [](RangeBase& r, double v) { r.Value(v); })
      .Register();
  XamlTypeBuilder<ProgressBar>(controls("ProgressBar"), "Windows.UI.Xaml.Controls.Primitives.RangeBase")
      .DefaultActivator()
      .Register();

  // The two offsets have getters only, so markup can read the scroll position but not set it. Code
  // moves it, as ListView::ScrollIntoView does for its own scroll viewer.
  XamlTypeBuilder<ScrollViewer>(controls("ScrollViewer"), controls("ContentControl"))
      .DefaultActivator()
      .Property("VerticalOffset", [](ScrollViewer& s) { return s.VerticalOffset(); })
      .Property("HorizontalOffset", [](ScrollViewer& s) { return s.HorizontalOffset(); })
      .PropertyWithDefault(
          "VerticalScrollBarVisibility", [](ScrollViewer& s) { return s.VerticalScrollBarVisibility(); },
          [](ScrollViewer& s, ScrollBarVisibility v) { s.VerticalScrollBarVisibility(v); },
          ScrollBarVisibility::Auto)
      .Property(
          "HorizontalScrollBarVisibility", [](ScrollViewer& s) { return s.HorizontalScrollBarVisibility(); },
          [](ScrollViewer& s, ScrollBarVisibility v) { s.HorizontalScrollBarVisibility(v); })
      .Register();

  // Items takes any object without a child_of check, since list items are data and need not be
  // elements; a null item is passed on to Append as well. Objects nested in the markup go to
  // Items, while a bound list is given through ItemsSource.
  XamlTypeBuilder<ItemsControl>(controls("ItemsControl"), controls("Control"))
      .Property(
          "ItemsSource", [](ItemsControl& c) { return c.ItemsSource(); },
          [](ItemsControl& c, foundation::ObjectPtr v) { c.ItemsSource(std::move(v)); })
      .Property(
          "ItemTemplate", [](ItemsControl& c) { return c.ItemTemplate(); },
          [](ItemsControl& c, DataTemplatePtr v) { c.ItemTemplate(std::move(v)); })
      .Collection("Items", "Windows.UI.Xaml.Controls.ItemCollection",
                  [](ItemsControl& c, const foundation::ObjectPtr& item) { c.Items().Append(item); })
      .ContentProperty("Items")
      .Register();
  // There is no separate C++ class for ListViewBase, so ListView stands behind two names. The
  // members sit on the base name, as on the platform, and this record has no activator. The
  // default Single repeats the initial value of selection_mode_ in ListView, and the two must stay
  // equal.
  XamlTypeBuilder<ListView>(controls("ListViewBase"), controls("ItemsControl"))
      .Property(
          "IsItemClickEnabled", [](ListView& l) { return l.IsItemClickEnabled(); },
          [](ListView& l, bool v) { l.IsItemClickEnabled(v); })
      .PropertyWithDefault(
          "SelectionMode", [](ListView& l) { return l.SelectionMode(); },
          [](ListView& l, ListViewSelectionMode v) { l.SelectionMode(v); }, ListViewSelectionMode::Single)
      .Event("ItemClick")
      .Register();
  // The name that markup creates. It matches what ListView::GetRuntimeClassName answers, so a
  // lookup by an object's class name ends here and finds the click and selection members one step
  // up, on ListViewBase.
  XamlTypeBuilder<ListView>(controls("ListView"), controls("ListViewBase")).DefaultActivator().Register();
  XamlTypeBuilder<ListViewItem>(controls("ListViewItem"), controls("ContentControl"))
      .DefaultActivator()
      .Register();

  // WebView derives from FrameworkElement and not from Control, so the font, brush and IsEnabled
  // members of Control are not available on it.
  XamlTypeBuilder<WebView>(controls("WebView"), "Windows.UI.Xaml.FrameworkElement")
      .DefaultActivator()
      .Property(
          "Source", [](WebView& w) { return w.Source(); },
          [](WebView& w, std::optional<foundation::Uri> v) { w.Source(std::move(v)); })
      .Event("NavigationStarting")
      .Event("LoadCompleted")
      .Event("NavigationFailed")
      .Register();

  // Page adds only an activator and takes Content from here, so the markup inside a page becomes
  // its single root element.
  XamlTypeBuilder<UserControl>(controls("UserControl"), controls("Control"))
      .DefaultActivator()
      .Property(
          "Content", [](UserControl& u) { return u.Content(); },
          [](UserControl& u, UIElementPtr v) { u.Content(std::move(v)); })
      .ContentProperty("Content")
      .Register();
  XamlTypeBuilder<Page>(controls("Page"), controls("UserControl")).DefaultActivator().Register();
  XamlTypeBuilder<Frame>(controls("Frame"), controls("ContentControl"))
      .DefaultActivator()
      .Event("NavigationFailed")
      .Register();
}

// Registers the attached properties that play an animated image. The type only lends its name to
// them: it has no activator and no members of its own, and the values are set on an Image.
void register_animation_behavior() {
  // Built once because each attached property below names the same target type. The accessors take
  // Image& to match, so the static casts inside them rely on the target really being an Image.
  const std::string image = controls("Image");
  XamlTypeBuilder<AnimationBehavior>("XamlAnimatedGif.AnimationBehavior", "Object")
      .Attached<Image>(
          "SourceUri", image,
          [](Image& i) {
            return AnimationBehavior::GetSourceUri(
                std::static_pointer_cast<Image>(i.weak_from_this().lock()));
          },
          [](Image& i, std::optional<foundation::Uri> v) {
            AnimationBehavior::SetSourceUri(std::static_pointer_cast<Image>(i.weak_from_this().lock()),
                                            std::move(v));
          })
      .Attached<Image>(
          "SourceStream", image,
          [](Image& i) {
            return AnimationBehavior::GetSourceStream(
                std::static_pointer_cast<Image>(i.weak_from_this().lock()));
          },
          [](Image& i, storage::IRandomAccessStreamPtr v) {
            AnimationBehavior::SetSourceStream(std::static_pointer_cast<Image>(i.weak_from_this().lock()),
                                               std::move(v));
          })
      .Typed("Windows.Storage.Streams.IRandomAccessStream")
      .Attached<Image>(
          "RepeatBehavior", image,
          [](Image& i) {
            return AnimationBehavior::GetRepeatBehavior(
                std::static_pointer_cast<Image>(i.weak_from_this().lock()));
          },
          [](Image& i, RepeatBehavior v) {
            AnimationBehavior::SetRepeatBehavior(std::static_pointer_cast<Image>(i.weak_from_this().lock()),
                                                 v);
          })
      .Attached<Image>(
          "AutoStart", image,
          [](Image& i) {
            return AnimationBehavior::GetAutoStart(
                std::static_pointer_cast<Image>(i.weak_from_this().lock()));
          },
          [](Image& i, bool v) {
            AnimationBehavior::SetAutoStart(std::static_pointer_cast<Image>(i.weak_from_this().lock()), v);
          })
      .Attached<Image>(
          "AnimateInDesignMode", image,
          [](Image& i) {
            return AnimationBehavior::GetAnimateInDesignMode(
                std::static_pointer_cast<Image>(i.weak_from_this().lock()));
          },
          [](Image& i, bool v) {
            AnimationBehavior::SetAnimateInDesignMode(
                std::static_pointer_cast<Image>(i.weak_from_this().lock()), v);
          })
      .Register();
}

}  // namespace

// The only function here that is visible outside this file, and the one that must run before
// markup uses these types. It keeps no record of having run, so a second call would register
// everything again.
void register_platform_types() {
  // Has to stay first, since the groups after it use DependencyObject and FrameworkElement as base
  // types.
  register_base_types();
  register_media_types();
  register_panels();
  register_text();
  register_controls();
  // Comes after register_controls(), which registers the Image type that these attached properties
  // name as their target.
  register_animation_behavior();
}

}  // namespace platform::xaml
