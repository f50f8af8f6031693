#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/foundation/Object.h"

namespace platform::xaml {

// The markup loader. It reads our subset of XAML with libxml2 (no document type, no entities, no
// network):
//
// - elements by type name: the default namespace holds the platform's types (Grid, TextBlock, Run,
//   SolidColorBrush, DataTemplate, ...), "using:ns" the types of code namespace ns (registered with
//   XamlTypeInfoProvider, e.g. "using:XamlAnimatedGif" for AnimationBehavior);
// - attributes: properties ("Width", "Text"), attached properties ("Grid.Row",
//   "gif:AnimationBehavior.SourceUri"), events ("Click": known by name, wired by the component's
//   Connect), x:Name, x:Uid, x:ConnectionId, x:Key, x:Class (the root only), xmlns declarations and the
//   attributes of ignorable (mc:Ignorable) prefixes;
// - values: text converted as the platform's type converters do, {Binding path[, Mode=TwoWay]},
//   {StaticResource key} (the element's and its ancestors' Resources, then the application's);
// - content: child elements go to the type's content property (Children, Child, Content, Inlines),
//   text to the content property as text; property elements (<Grid.RowDefinitions>,
//   <ListView.ItemTemplate>, <Page.Resources>);
// - x:Uid: every text of the resource map "Resources" under "<uid>.<Property>" sets that property;
// - DataTemplate: its content is built anew at each LoadContent, and calls the component's Connect for
//   the template's connection ids each time.
//
// Connect is called once for each x:ConnectionId outside templates, in document order, as the elements
// are built (after their attributes are set, before their children).
//
// A markup error throws XamlParseException naming the file, the line and the element.
class XamlReader {
 public:
  // Builds the tree of a markup text whose root is created from its type.
  static foundation::ObjectPtr Load(std::string_view markup, const std::string& file_name = "<markup>");
  // Builds the markup into component (the root element stands for the component: the component's type
  // must be the root's type or derive from it); calls the component's Connect as described.
  static void LoadInto(const foundation::ObjectPtr& component, std::string_view markup,
                       const std::string& file_name);
  // As LoadInto, from a file. Throws foundation::PlatformError(NotFound) when it cannot be read.
  static void LoadFileInto(const foundation::ObjectPtr& component, const std::filesystem::path& file);
};

}  // namespace platform::xaml
