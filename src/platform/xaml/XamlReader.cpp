/*
 * Turns XAML markup into live objects. libxml2 parses the text, and the result is copied into a
 * tree of Node values that outlives the XML document. A Builder walks that tree, resolves each
 * element name to a type, activates it, applies the attributes and then recurses into the
 * children. Load creates the root object itself, while LoadInto fills a component that already
 * exists and hands it elements by connection id. The builders of one load share a LoadContext;
 * data templates keep that context and their part of the tree, so that they can build their
 * content later.
 */
#include "platform/xaml/XamlReader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/PlatformError.h"
#include "platform/system/ResourceLoader.h"
#include "platform/xaml/Application.h"
#include "platform/xaml/DataTemplate.h"
#include "platform/xaml/FrameworkElement.h"
#include "platform/xaml/IComponentConnector.h"
#include "platform/xaml/IXamlMetadataProvider.h"
#include "platform/xaml/ResourceDictionary.h"
#include "platform/xaml/ValueConverter.h"
#include "platform/xaml/XamlParseException.h"
#include "platform/xaml/XamlTypeInfoProvider.h"

namespace platform::xaml {

namespace {

constexpr std::string_view kPresentationNs = "http://schemas.microsoft.com/winfx/2006/xaml/presentation";
constexpr std::string_view kXamlNs = "http://schemas.microsoft.com/winfx/2006/xaml";
constexpr std::string_view kCompatibilityNs = "http://schemas.openxmlformats.org/markup-compatibility/2006";
// 16 MiB, or 16,777,216 bytes. The bound also keeps the size within the int that the libxml2 call
// takes.
constexpr std::size_t kMaxMarkupSize = 16u << 20;

// ---- the parsed markup, kept after the XML document is gone (templates build from it later) ----

using NamespaceMap = std::map<std::string, std::string>;

// ns is the namespace URI, and stays empty for an attribute without a prefix, because XML's
// default namespace does not apply to attributes. The prefix is kept for messages.
struct Attribute {
  std::string ns;
  std::string prefix;
  std::string local;
  std::string value;
  std::string qualified() const { return prefix.empty() ? local : prefix + ":" + local; }
};

struct Node;
using NodePtr = std::shared_ptr<const Node>;

// An element or a piece of text. A text node fills only is_text, blank, text and line; its
// namespaces pointer stays null, so prefixes may be looked up on element nodes only. Nodes are
// shared as const once they are built, which lets templates use them long after the load.
struct Node {
  bool is_text = false;
  bool blank = false;  // a text of white space only
  std::string text;
  std::string ns;
  std::string prefix;
  std::string local;
  int line = 0;
  std::vector<Attribute> attributes;
  std::vector<NodePtr> children;
  // Prefix to URI for everything in scope at this element, with "" for the default namespace. The
  // map is shared with the parent unless the element declares namespaces itself.
  std::shared_ptr<const NamespaceMap> namespaces;
  std::string qualified() const { return prefix.empty() ? local : prefix + ":" + local; }
};

// Also true for empty text. The cast to unsigned char is needed because isspace is undefined for
// negative values, which the bytes of non-ASCII UTF-8 become where char is signed.
bool is_blank(std::string_view text) {
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

// libxml2 gives null for a missing prefix; as an empty string it becomes the "" key of the default
// namespace.
std::string xml_text(const xmlChar* text) {
  return text ? reinterpret_cast<const char*>(text) : "";
}

// Copies one element and, by recursion, its whole subtree, so that nothing points into the xmlDoc
// afterwards. Each level passes its own namespace map down to its children.
NodePtr convert(xmlDoc* doc, xmlNode* element, const std::shared_ptr<const NamespaceMap>& outer) {
  auto node = std::make_shared<Node>();
  node->local = xml_text(element->name);
  if (element->ns) {
    node->ns = xml_text(element->ns->href);
    node->prefix = xml_text(element->ns->prefix);
  }
  node->line = static_cast<int>(xmlGetLineNo(element));
  if (element->nsDef) {
    // The outer map is copied before the element's own declarations overwrite entries, so a prefix
    // declared again here changes its meaning for this subtree only.
    auto map = std::make_shared<NamespaceMap>(outer ? *outer : NamespaceMap{});
    for (xmlNs* ns = element->nsDef; ns; ns = ns->next) (*map)[xml_text(ns->prefix)] = xml_text(ns->href);
    node->namespaces = std::move(map);
  } else {
    node->namespaces = outer ? outer : std::make_shared<NamespaceMap>();
  }
  for (xmlAttr* a = element->properties; a; a = a->next) {
    Attribute attribute;
    attribute.local = xml_text(a->name);
    if (a->ns) {
      attribute.ns = xml_text(a->ns->href);
      attribute.prefix = xml_text(a->ns->prefix);
    }
    // This returns a separate allocation with references already replaced by their text. It must
    // be released with xmlFree once it has been copied.
    xmlChar* value = xmlNodeListGetString(doc, a->children, 1);
    attribute.value = xml_text(value);
    xmlFree(value);
    node->attributes.push_back(std::move(attribute));
  }
  // Other node kinds, such as comments, are dropped. Text on the two sides of a comment therefore
  // arrives as two text nodes.
  for (xmlNode* child = element->children; child; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) {
      node->children.push_back(convert(doc, child, node->namespaces));
    } else if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
      auto text = std::make_shared<Node>();
      text->is_text = true;
      text->text = xml_text(child->content);
      text->blank = is_blank(text->text);
      text->line = static_cast<int>(xmlGetLineNo(child));
      // Text without a line number of its own borrows its element's, so that messages still point
      // somewhere useful.
      if (text->line <= 0) text->line = node->line;
      node->children.push_back(std::move(text));
    }
  }
  return node;
}

// Gives the root of the copied tree or throws XamlParseException. The XML document is freed on
// return, which is possible because convert keeps no pointer into it.
NodePtr parse(std::string_view markup, const std::string& file) {
  static std::once_flag init;
  // libxml2's global setup has to be finished before several threads parse at once; call_once
  // makes later callers wait for the first.
  std::call_once(init, [] { xmlInitParser(); });
  if (markup.size() > kMaxMarkupSize) throw XamlParseException(file, 0, "", "the markup is too large");
  // No network, no document type loading, no entity substitution; errors are collected, not printed.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(xmlNewParserCtxt(), &xmlFreeParserCtxt);
  if (!parser) throw std::bad_alloc();
  // The first error is the one to report (later ones follow from it).
  struct FirstError {
    bool set = false;
    int line = 0;
    std::string message;
  } first;
  xmlSetStructuredErrorFunc(&first, [](void* data, xmlErrorPtr error) {
    auto* f = static_cast<FirstError*>(data);
    // Warnings are passed over, so a harmless warning cannot take the place of the error that
    // stopped the parse.
    if (f->set || !error || error->level < XML_ERR_ERROR) return;
    f->set = true;
    f->line = error->line;
    f->message = error->message ? error->message : "";
  });
  // The size check above keeps the cast to int in range.
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlCtxtReadMemory(parser.get(), markup.data(), static_cast<int>(markup.size()), nullptr, "UTF-8",
                        options),
      &xmlFreeDoc);
  // The handler holds the address of the local variable first, so it has to be removed before this
  // function returns or throws.
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  if (!doc || !parser->wellFormed) {
    // libxml2 ends its messages with a line break, which is cut off to keep the exception text on
    // one line.
    std::string message = first.set ? first.message : "not well-formed";
    while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back()))) message.pop_back();
    throw XamlParseException(file, first.line, "", "malformed markup: " + message);
  }
  // With every document type declaration refused, even an empty one, the tree cannot hold
  // references to entities declared by the markup itself, which convert would silently drop.
  if (doc->intSubset || doc->extSubset)
    throw XamlParseException(
        file, doc->intSubset ? static_cast<int>(xmlGetLineNo(reinterpret_cast<xmlNode*>(doc->intSubset))) : 1,
        "", "a document type declaration is not allowed");
  xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root) throw XamlParseException(file, 1, "", "the markup has no root element");
  return convert(doc.get(), root, nullptr);
}

// ---- building ----

struct LoadContext {
  std::string file;
  // Weak because templates keep the context: a strong pointer would let a component be kept alive
  // by its own templates. Empty when the markup is loaded without a component.
  std::weak_ptr<foundation::Object> component;
  // Namespace URIs, not prefixes, taken from the root's mc:Ignorable. Attributes in these
  // namespaces are skipped.
  std::set<std::string> ignorable;
  std::shared_ptr<system::ResourceLoader> strings;
  bool strings_tried = false;
  // Element types by namespace and name: a template builds the same names for every row.
  std::map<std::pair<std::string, std::string>, IXamlTypePtr> types;

  // Loads the strings at the first x:Uid that needs them. The flag is set before the attempt, so a
  // failure is remembered too and is not repeated for every element; the result is null from then
  // on.
  system::ResourceLoader* Strings() {
    if (!strings_tried) {
      strings_tried = true;
      try {
        strings = system::ResourceLoader::GetForCurrentView("Resources");
      } catch (const std::exception&) {
        // Without a resource map the x:Uid texts stay as the markup gives them.
        strings.reset();
      }
    }
    return strings.get();
  }
};

// The application's provider is asked first, so its types win over those of the same name in
// XamlTypeInfoProvider. Without an application, or with one that is no provider, the cast gives
// null and only the second lookup runs.
IXamlTypePtr lookup_type(std::string_view full_name) {
  if (auto* provider = dynamic_cast<IXamlMetadataProvider*>(Application::Current().get())) {
    if (auto type = provider->GetXamlType(full_name)) return type;
  }
  return XamlTypeInfoProvider::Find(full_name);
}

// The presentation namespace stands for several code namespaces, tried in the order listed, and
// the first match wins: "Grid" is tried as Windows.UI.Xaml.Controls.Grid before the others. For
// "using:App.Views" and "Row" the name is App.Views.Row. A namespace of another form gives null.
IXamlTypePtr resolve_type_uncached(std::string_view ns, std::string_view local) {
  if (ns == kPresentationNs) {
    for (const char* prefix :
         {"Windows.UI.Xaml.Controls.", "Windows.UI.Xaml.Documents.", "Windows.UI.Xaml.Media.",
          "Windows.UI.Xaml.Media.Imaging.", "Windows.UI.Xaml.Controls.Primitives.", "Windows.UI.Xaml."}) {
      if (auto type = lookup_type(std::string(prefix) + std::string(local))) return type;
    }
    return nullptr;
  }
  std::string code_ns;
  if (ns.starts_with("using:")) {
    code_ns = std::string(ns.substr(6));
  } else if (ns.starts_with("clr-namespace:")) {
    code_ns = std::string(ns.substr(14));
    // An assembly part may follow the namespace: "clr-namespace:App.Views;assembly=App" is cut to
    // App.Views.
    if (auto semi = code_ns.find(';'); semi != std::string::npos) code_ns.resize(semi);
  } else {
    return nullptr;
  }
  return lookup_type(code_ns + "." + std::string(local));
}

// Goes through the context's cache when there is one. Only types that were found are stored, so a
// name that fails now is looked up afresh next time, for example when a template builds after more
// types were registered.
IXamlTypePtr resolve_type(LoadContext* context, std::string_view ns, std::string_view local) {
  if (!context) return resolve_type_uncached(ns, local);
  auto key = std::make_pair(std::string(ns), std::string(local));
  auto it = context->types.find(key);
  if (it != context->types.end()) return it->second;
  auto type = resolve_type_uncached(ns, local);
  if (type) context->types.emplace(std::move(key), type);
  return type;
}

std::string trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return std::string(text);
}

// XAML's white-space rule for content text: runs of blanks become one space; the content's first text
// loses its leading blanks, its last text its trailing blanks.
std::string normalize_text(std::string_view text, bool first, bool last) {
  // A blank is held back until it is known what follows. "  a   b " becomes "a b" as the only
  // piece, "a b " as the first of several, and " a b " in the middle.
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      blank = true;
    } else {
      if (blank && (!out.empty() || !first)) out.push_back(' ');
      blank = false;
      out.push_back(c);
    }
  }
  if (blank && !last && !out.empty()) out.push_back(' ');
  return out;
}

std::string type_display(const IXamlType& type) {
  return type.FullName();
}

// Builds objects for one load or for one instance of a template. While it works, scope_ lists the
// open elements and outer_scope_ the dictionaries that surrounded a template, and FindResource
// searches both. With connect_ false it is a trial build, and elements are not handed to the
// component.
class Builder {
 public:
  Builder(std::shared_ptr<LoadContext> context, bool connect,
          std::vector<std::weak_ptr<ResourceDictionary>> outer_scope)
      : context_(std::move(context)), connect_(connect), outer_scope_(std::move(outer_scope)) {}

  // Creates the object for one element in one of three ways: a data template is captured for
  // later, a resource dictionary takes its children as keyed entries, and any other type is
  // activated and filled by BuildInto.
  foundation::ObjectPtr Build(const NodePtr& node) {
    if (node->local.find('.') != std::string::npos)
      fail(*node, "a property element must be a child of the element whose property it sets");
    auto type = resolve_type(context_.get(), node->ns, node->local);
    if (!type) fail(*node, "unknown element type '" + node->qualified() + "'");
    if (type->FullName() == "Windows.UI.Xaml.DataTemplate") return BuildTemplate(node);
    if (!type->IsConstructible())
      fail(*node, "the type " + type_display(*type) + " cannot be created in markup");
    foundation::ObjectPtr instance;
    try {
      instance = type->ActivateInstance();
    } catch (const XamlParseException&) {
      // Activating a component may load markup of its own. That error already names its own file
      // and line, so it passes through unwrapped; this handler must stay ahead of the
      // std::exception one, which would catch it as well.
      throw;
    } catch (const std::exception& e) {
      fail(*node, std::string("creating the element failed: ") + e.what());
    }
    if (type->IsAssignableTo("Windows.UI.Xaml.ResourceDictionary")) {
      // The static cast relies on the type information: a type that reports itself assignable to
      // ResourceDictionary must really derive from it.
      FillDictionary(*node, *std::static_pointer_cast<ResourceDictionary>(instance), node->children);
      return instance;
    }
    BuildInto(instance, type, *node);
    return instance;
  }

  // The order is attributes, x:Uid texts, Connect, then children. A string resource thus overrides
  // an attribute's value, a property element overrides both, and the component receives an element
  // before that element's children exist. The instance may be new, from Build, or the component
  // given to LoadInto.
  void BuildInto(const foundation::ObjectPtr& instance, const IXamlTypePtr& type, const Node& node) {
    std::optional<std::int32_t> connection_id;
    std::string uid;
    for (const auto& attribute : node.attributes) {
      if (attribute.ns == kXamlNs) {
        const auto& name = attribute.local;
        if (name == "Name") {
          // A type without a writable Name member accepts x:Name and ignores it here.
          if (auto member = type->GetMember("Name"); member && !member->IsReadOnly())
            SetMember(node, *instance, *member, attribute.value, "x:Name");
        } else if (name == "Uid") {
          uid = attribute.value;
        } else if (name == "ConnectionId") {
          std::int32_t id = 0;
          const auto& v = attribute.value;
          // The number must use up the whole value: "12a" stops early, " 12" fails at the blank,
          // and a value beyond 32 bits gives an error code. All three are reported.
          auto result = std::from_chars(v.data(), v.data() + v.size(), id);
          if (v.empty() || result.ec != std::errc() || result.ptr != v.data() + v.size())
            fail(node, "x:ConnectionId '" + v + "' is not a number");
          connection_id = id;
        } else if (name == "Key" || name == "Class" || name == "DataType" || name == "FieldModifier" ||
                   name == "Phase" || name == "DefaultBindMode" || name == "ClassModifier") {
          // Used elsewhere (Key by dictionaries) or meaningful only to a compiler.
        } else {
          fail(node, "unknown attribute 'x:" + name + "'");
        }
        continue;
      }
      // This also passes over mc:Ignorable itself, which make_context has already read from the
      // root.
      if (attribute.ns == kCompatibilityNs || context_->ignorable.count(attribute.ns)) continue;
      if (auto dot = attribute.local.find('.'); dot != std::string::npos) {
        SetAttached(node, instance, *type, attribute, dot);
        continue;
      }
      auto member = type->GetMember(attribute.local);
      if (!member) fail(node, "unknown property '" + attribute.local + "' of " + type_display(*type));
      if (member->IsEvent()) {
        if (trim(attribute.value).empty()) fail(node, "event '" + attribute.local + "' without a handler");
        continue;  // the component's Connect subscribes it
      }
      SetMember(node, *instance, *member, attribute.value, attribute.local);
    }
    if (!uid.empty()) ApplyUid(node, *instance, *type, uid);
    if (connection_id && connect_) Connect(node, *connection_id, instance);

    auto* element = dynamic_cast<FrameworkElement*>(instance.get());
    // Pushed only after the attributes are set, so a resource named in the element's own
    // attributes is searched from its parent outward, while its children also see the element's
    // own resources.
    if (element) scope_.push_back(element);
    BuildChildren(instance, type, node);
    if (element) scope_.pop_back();
  }

 private:
  [[noreturn]] void fail(const Node& node, const std::string& what) const {
    throw XamlParseException(context_->file, node.line, node.qualified(), what);
  }

  // Does nothing when there is no component, when the component has gone by the time a template
  // builds, or when it does not implement IComponentConnector.
  void Connect(const Node& node, std::int32_t id, const foundation::ObjectPtr& target) {
    auto component = context_->component.lock();
    if (!component) return;
    auto* connector = dynamic_cast<IComponentConnector*>(component.get());
    if (!connector) return;
    try {
      connector->Connect(id, target);
    } catch (const XamlParseException&) {
      throw;
    } catch (const std::exception& e) {
      fail(node, "connection " + std::to_string(id) + " failed: " + e.what());
    }
  }

  // ---- values ----

  void Assign(const Node& node, foundation::Object& instance, const IXamlMember& member,
              const foundation::ObjectPtr& value, const std::string& shown, std::string_view text) {
    // Literals, resources, content and x:Uid texts all come through here, so this one check covers
    // them.
    if (member.IsReadOnly()) fail(node, "property '" + shown + "' is read-only");
    try {
      member.SetValue(instance, value);
    } catch (const ValueConversionError& e) {
      fail(node, "property '" + shown + "': value '" + std::string(text) + "' does not convert: " + e.what());
    } catch (const std::logic_error& e) {
      fail(node, "property '" + shown + "': " + e.what());
    }
  }

  // Turns attribute text into a value. Text that starts with a brace is a markup extension, unless
  // it starts with "{}", which marks the rest as literal: "{}{0} items" sets "{0} items". Binding,
  // StaticResource, ThemeResource and x:Null are understood, and anything else is an error.
  void SetMember(const Node& node, foundation::Object& instance, const IXamlMember& member,
                 const std::string& value, const std::string& shown) {
    if (member.IsCollection())
      fail(node, "property '" + shown + "' is a collection: give its items as elements");
    if (value.starts_with("{}")) {
      Assign(node, instance, member, box_value(value.substr(2)), shown, value);
      return;
    }
    if (!value.starts_with("{")) {
      Assign(node, instance, member, box_value(value), shown, value);
      return;
    }
    // The value starts with a brace here, so back() has a character to read; a lone "{" fails this
    // test.
    if (value.back() != '}')
      fail(node, "property '" + shown + "': unterminated markup extension '" + value + "'");
    // "{Binding Title, Mode=OneWay}" splits into the extension "Binding" and the arguments "Title,
    // Mode=OneWay". The name ends at the first blank or comma.
    const std::string inner = trim(std::string_view(value).substr(1, value.size() - 2));
    std::size_t name_end = 0;
    while (name_end < inner.size() && !std::isspace(static_cast<unsigned char>(inner[name_end])) &&
           inner[name_end] != ',')
      ++name_end;
    const std::string extension = inner.substr(0, name_end);
    const std::string arguments = trim(std::string_view(inner).substr(name_end));
    if (extension == "Binding") {
      if (member.IsAttachable()) fail(node, "property '" + shown + "': an attached property cannot be bound");
      auto* target = dynamic_cast<DependencyObject*>(&instance);
      if (!target) fail(node, "property '" + shown + "': only element properties can be bound");
      Binding binding = ParseBinding(node, arguments, shown);
      // A binding does not go through Assign, so the read-only check is repeated.
      if (member.IsReadOnly()) fail(node, "property '" + shown + "' is read-only");
      try {
        target->SetBinding(member.Name(), binding);
      } catch (const std::invalid_argument& e) {
        fail(node, "property '" + shown + "': " + e.what());
      }
      return;
    }
    if (extension == "StaticResource" || extension == "ThemeResource") {
      const std::string key = trim(arguments);
      if (key.empty()) fail(node, "property '" + shown + "': " + extension + " without a key");
      // Both extensions are resolved once, at this moment. The resource must therefore already be
      // built: one defined further down in the markup is not found, and a ThemeResource does not
      // follow later changes.
      auto resource = FindResource(key);
      if (!resource) fail(node, "property '" + shown + "': unknown resource '" + key + "'");
      Assign(node, instance, member, resource, shown, value);
      return;
    }
    if (auto colon = extension.find(':'); colon != std::string::npos) {
      // The prefix is looked up rather than compared with "x", so Null works under whatever prefix
      // the markup binds to the XAML namespace.
      auto it = node.namespaces->find(extension.substr(0, colon));
      if (it != node.namespaces->end() && it->second == kXamlNs && extension.substr(colon + 1) == "Null") {
        Assign(node, instance, member, nullptr, shown, value);
        return;
      }
    }
    fail(node, "property '" + shown + "': unknown markup extension '{" + extension + "}'");
  }

  // Cuts the arguments at commas: "Title, Mode=OneWay" sets the path to Title and the mode to
  // OneWay. A path without "Path=" is accepted only as the first piece. There is no quoting, so a
  // setting cannot contain a comma.
  Binding ParseBinding(const Node& node, const std::string& arguments, const std::string& shown) {
    Binding binding;
    bool first = true;
    std::size_t start = 0;
    // The comparison with <= lets the loop see the empty piece after a trailing comma, so "Title,"
    // is an error. The wholly empty arguments of "{Binding}" end the loop and leave the binding as
    // constructed.
    while (start <= arguments.size()) {
      std::size_t comma = arguments.find(',', start);
      if (comma == std::string::npos) comma = arguments.size();
      const std::string part = trim(std::string_view(arguments).substr(start, comma - start));
      start = comma + 1;
      if (part.empty()) {
        if (!first || comma < arguments.size()) fail(node, "property '" + shown + "': empty binding setting");
        break;
      }
      const auto eq = part.find('=');
      if (eq == std::string::npos) {
        if (!first) fail(node, "property '" + shown + "': the binding path must come first");
        binding.Path(part);
      } else {
        const std::string key = trim(std::string_view(part).substr(0, eq));
        const std::string val = trim(std::string_view(part).substr(eq + 1));
        if (key == "Path") {
          binding.Path(val);
        } else if (key == "Mode") {
          try {
            binding.Mode(value_to_enum<BindingMode>(box_value(val)));
          } catch (const ValueConversionError&) {
            fail(node, "property '" + shown + "': unknown binding mode '" + val + "'");
          }
        } else {
          fail(node, "property '" + shown + "': unsupported binding setting '" + key + "'");
        }
      }
      first = false;
      if (comma >= arguments.size()) break;
    }
    return binding;
  }

  // Handles attributes written as Owner.Property. An attachable member, as Grid.Row would be,
  // needs an element assignable to the member's target type. Any other member is an ordinary
  // property spelled with its owner, and is accepted only if the element is of that owner type or
  // derives from it.
  void SetAttached(const Node& node, const foundation::ObjectPtr& instance, const IXamlType& type,
                   const Attribute& attribute, std::size_t dot) {
    const std::string owner = attribute.local.substr(0, dot);
    const std::string property = attribute.local.substr(dot + 1);
    std::string ns = attribute.ns;
    // An attribute without a prefix has no namespace, so its owner is looked up in the element's
    // default namespace instead.
    if (ns.empty()) {
      auto it = node.namespaces->find("");
      if (it != node.namespaces->end()) ns = it->second;
    }
    auto owner_type = resolve_type(context_.get(), ns, owner);
    if (!owner_type) fail(node, "unknown type '" + owner + "' of property '" + attribute.qualified() + "'");
    auto member = owner_type->GetMember(property);
    if (!member || member->IsEvent()) fail(node, "unknown property '" + attribute.qualified() + "'");
    if (member->IsAttachable()) {
      if (!type.IsAssignableTo(member->TargetTypeName()))
        fail(node, "property '" + attribute.qualified() + "' cannot be attached to " + type_display(type));
    } else if (!type.IsAssignableTo(owner_type->FullName())) {
      fail(node, "property '" + attribute.qualified() + "' belongs to another type");
    }
    SetMember(node, *instance, *member, attribute.value, attribute.qualified());
  }

  // Looks for a string named "<uid>.<member>" for each plain writable member, going from the type
  // up through its base types. With the uid "Ok", the string "Ok.Content" is assigned to Content.
  void ApplyUid(const Node& node, foundation::Object& instance, const IXamlType& type,
                const std::string& uid) {
    auto* strings = context_->Strings();
    if (!strings) return;
    std::set<std::string> seen;
    std::shared_ptr<const IXamlType> hold;
    const IXamlType* t = &type;
    // The limit of 64 levels ends the walk even if the base types form a loop.
    for (int depth = 0; t && depth < 64; ++depth) {
      for (const auto& member : t->Members()) {
        if (member->IsEvent() || member->IsReadOnly() || member->IsCollection() || member->IsAttachable())
          continue;
        // The walk starts at the most derived type, so its member is used when a base type has one
        // of the same name.
        if (!seen.insert(member->Name()).second) continue;
        std::string text = strings->GetString(uid + "." + member->Name());
        // An empty string counts as not found and leaves the markup's value in place.
        if (text.empty()) continue;
        Assign(node, instance, *member, box_value(text), "x:Uid " + uid + "." + member->Name(), text);
      }
      // hold owns the base type for as long as the raw pointer t refers to it.
      hold = t->BaseType();
      t = hold.get();
    }
  }

  // Searches from near to far: the open elements, innermost first, then the dictionaries around
  // the template, then the application's resources. A nearer key hides a farther one. Dictionaries
  // that no longer exist are skipped, and a null entry counts as not found, so the search goes on
  // past it.
  foundation::ObjectPtr FindResource(const std::string& key) {
    for (auto it = scope_.rbegin(); it != scope_.rend(); ++it) {
      if (auto value = (*it)->Resources()->Lookup(key)) return value;
    }
    for (auto it = outer_scope_.rbegin(); it != outer_scope_.rend(); ++it) {
      if (auto dictionary = it->lock()) {
        if (auto value = dictionary->Lookup(key)) return value;
      }
    }
    if (auto app = Application::Current()) {
      if (auto value = app->Resources()->Lookup(key)) return value;
    }
    return nullptr;
  }

  // ---- content ----

  void BuildChildren(const foundation::ObjectPtr& instance, const IXamlTypePtr& type, const Node& node) {
    // Null for a type without a content property. Such a type still accepts blank text and
    // property elements, but no other children.
    IXamlMemberPtr content = type->ContentProperty();
    bool content_set = false;
    // The first and last content pieces (text or element) decide the white-space trimming.
    std::vector<std::size_t> content_pieces;
    for (std::size_t i = 0; i < node.children.size(); ++i) {
      const auto& child = node.children[i];
      // Blank text and property elements are not pieces, so a resources block ahead of the text
      // does not stop the text's leading blanks from being cut.
      if (child->is_text ? !child->blank : child->local.find('.') == std::string::npos)
        content_pieces.push_back(i);
    }
    for (std::size_t i = 0; i < node.children.size(); ++i) {
      const NodePtr& child = node.children[i];
      if (child->is_text) {
        if (child->blank) continue;
        if (!content) fail(node, type_display(*type) + " takes no text content");
        // content_pieces cannot be empty here, since the loop above has recorded this very text.
        const std::string text =
            normalize_text(child->text, i == content_pieces.front(), i == content_pieces.back());
        if (content->IsCollection()) {
          // Where the content is a collection, text has to become an item, and only a TextBlock or
          // a derived type allows that: the text is wrapped in a Run.
          auto run = lookup_type("Windows.UI.Xaml.Documents.Run");
          if (!run || !type->IsAssignableTo("Windows.UI.Xaml.Controls.TextBlock"))
            fail(node, type_display(*type) + " takes no text content");
          auto object = run->ActivateInstance();
          run->GetMember("Text")->SetValue(*object, box_value(text));
          AddItem(node, *instance, *content, object);
        } else {
          // The flag covers text and elements together, so text followed by an element is refused.
          // Text split by a comment also counts as two pieces.
          if (content_set) fail(node, type_display(*type) + " takes one piece of content");
          content_set = true;
          Assign(node, *instance, *content, box_value(text), content->Name(), text);
        }
        continue;
      }
      if (auto dot = child->local.find('.'); dot != std::string::npos) {
        BuildPropertyElement(instance, type, *child, dot);
        continue;
      }
      if (!content) fail(*child, type_display(*type) + " takes no content elements");
      // The child is complete, with all its descendants, before it joins its parent.
      auto value = Build(child);
      if (content->IsCollection()) {
        AddItem(*child, *instance, *content, value);
      } else {
        if (content_set) fail(*child, type_display(*type) + " takes one piece of content");
        content_set = true;
        Assign(*child, *instance, *content, value, content->Name(), child->qualified());
      }
    }
  }

  // The counterpart of Assign for collections: it gives the same kinds of error a position in the
  // markup.
  void AddItem(const Node& node, foundation::Object& instance, const IXamlMember& member,
               const foundation::ObjectPtr& item) {
    try {
      member.AddItem(instance, item);
    } catch (const ValueConversionError& e) {
      fail(node, "property '" + member.Name() + "': " + e.what());
    } catch (const std::logic_error& e) {
      fail(node, "property '" + member.Name() + "': " + e.what());
    }
  }

  // Handles a child written as Owner.Property, whose owner must be the instance's type or one of
  // its bases. Resources go into the element's own dictionary, a collection receives each child
  // element, and any other property takes exactly one element or one text. Attached properties
  // cannot be set in this form.
  void BuildPropertyElement(const foundation::ObjectPtr& instance, const IXamlTypePtr& type, const Node& node,
                            std::size_t dot) {
    const std::string owner = node.local.substr(0, dot);
    const std::string property = node.local.substr(dot + 1);
    auto owner_type = resolve_type(context_.get(), node.ns, owner);
    if (!owner_type) fail(node, "unknown type '" + owner + "'");
    if (!type->IsAssignableTo(owner_type->FullName()))
      fail(node, "property element of " + type_display(*owner_type) + " inside " + type_display(*type));
    auto member = owner_type->GetMember(property);
    if (!member || member->IsEvent() || member->IsAttachable())
      fail(node, "unknown property '" + property + "' of " + type_display(*owner_type));
    // Attributes of the XAML namespace, such as x:Name, are refused here as well; only those in
    // compatibility or ignorable namespaces pass.
    for (const auto& attribute : node.attributes)
      if (attribute.ns != kCompatibilityNs && !context_->ignorable.count(attribute.ns))
        fail(node, "a property element takes no attributes");

    if (member->TypeName() == "Windows.UI.Xaml.ResourceDictionary") {
      auto* element = dynamic_cast<FrameworkElement*>(instance.get());
      if (!element) fail(node, "only elements have resources");
      // The entries go straight into the element's own dictionary. As the element is already on
      // scope_, a later resource can refer to an earlier one of the same block.
      FillDictionary(node, *element->Resources(), node.children);
      return;
    }
    std::vector<NodePtr> elements;
    std::string text;
    for (const auto& child : node.children) {
      if (child->is_text) {
        // Pieces are joined, so unlike in content text a comment in the middle does not split the
        // value.
        if (!child->blank) text += child->text;
      } else {
        elements.push_back(child);
      }
    }
    if (member->IsCollection()) {
      if (!text.empty()) fail(node, "property '" + property + "' takes elements, not text");
      for (const auto& child : elements) AddItem(*child, *instance, *member, Build(child));
      return;
    }
    // One element alone or text alone adds up to 1. An empty property element gives 0, and an
    // element with text beside it gives 2; both are errors.
    if (elements.size() + (text.empty() ? 0 : 1) != 1)
      fail(node, "property '" + property + "' takes one value");
    if (!elements.empty()) {
      Assign(*elements.front(), *instance, *member, Build(elements.front()), property,
             elements.front()->qualified());
    } else {
      // Only the ends are trimmed, and inner blanks stay as written. The text does not go through
      // SetMember, so braces have no special meaning here.
      const std::string value = trim(text);
      Assign(node, *instance, *member, box_value(value), property, value);
    }
  }

  // Builds and inserts the resources one by one, in document order. The key comes from x:Key or
  // x:Name; if a resource has both, the one written later counts.
  void FillDictionary(const Node& node, ResourceDictionary& dictionary,
                      const std::vector<NodePtr>& children) {
    for (const auto& child : children) {
      if (child->is_text) {
        if (!child->blank) fail(node, "resources are elements with an x:Key");
        continue;
      }
      std::string key;
      for (const auto& attribute : child->attributes)
        if (attribute.ns == kXamlNs && (attribute.local == "Key" || attribute.local == "Name"))
          key = attribute.value;
      if (key.empty()) fail(*child, "a resource needs an x:Key");
      // The dictionary may hold entries from before this call, and those clash in the same way.
      if (dictionary.HasKey(key)) fail(*child, "the resource key '" + key + "' is used twice");
      dictionary.Insert(key, Build(child));
    }
  }

  // Returns a template that keeps the parsed content and builds a fresh element from it at each
  // use. At most one element is allowed inside; an empty template gets no build function at all.
  foundation::ObjectPtr BuildTemplate(const NodePtr& node) {
    for (const auto& attribute : node->attributes) {
      if (attribute.ns == kXamlNs || attribute.ns == kCompatibilityNs ||
          context_->ignorable.count(attribute.ns))
        continue;
      fail(*node, "unknown property '" + attribute.local + "' of a data template");
    }
    NodePtr content;
    for (const auto& child : node->children) {
      if (child->is_text) {
        if (!child->blank) fail(*node, "a data template holds one element");
        continue;
      }
      if (content) fail(*child, "a data template holds one element");
      content = child;
    }
    if (!content) return std::make_shared<DataTemplate>();
    // Held weakly: a template kept in the same resources must not keep them alive.
    std::vector<std::weak_ptr<ResourceDictionary>> scope = outer_scope_;
    // Open elements are added after the outer dictionaries, which keeps the innermost last, as the
    // backward search in FindResource expects.
    for (auto* element : scope_) scope.push_back(element->Resources());

    // Build the content once now, so that a markup error shows while the markup loads.
    Builder check(context_, false, scope);
    // The trial element is thrown away, so its builder has connect_ off; otherwise the component
    // would be connected to an element that is never shown.
    if (!std::dynamic_pointer_cast<UIElement>(check.Build(content)))
      fail(*content, "the content of a data template must be an element");

    auto context = context_;
    // The captures are copies that share the context and the nodes, so the template does not
    // depend on this Builder. Every call uses a new Builder with connecting on, so the component
    // gets a Connect with the same ids for each instance.
    return std::make_shared<DataTemplate>([context, content, scope]() -> UIElementPtr {
      Builder builder(context, true, scope);
      return std::dynamic_pointer_cast<UIElement>(builder.Build(content));
    });
  }

  std::shared_ptr<LoadContext> context_;
  bool connect_;
  std::vector<std::weak_ptr<ResourceDictionary>> outer_scope_;
  // Innermost last. The raw pointers hold because the caller of BuildInto owns each instance until
  // it is popped.
  std::vector<FrameworkElement*> scope_;
};

// Starts the state shared by one load. Only the root's mc:Ignorable is read: a list such as "d
// local" is split at blanks, and each prefix must be declared on the root.
std::shared_ptr<LoadContext> make_context(const Node& root, const std::string& file,
                                          const foundation::ObjectPtr& component) {
  auto context = std::make_shared<LoadContext>();
  context->file = file;
  context->component = component;
  for (const auto& attribute : root.attributes) {
    if (attribute.ns != kCompatibilityNs || attribute.local != "Ignorable") continue;
    std::size_t start = 0;
    const std::string& list = attribute.value;
    while (start < list.size()) {
      while (start < list.size() && std::isspace(static_cast<unsigned char>(list[start]))) ++start;
      std::size_t end = start;
      while (end < list.size() && !std::isspace(static_cast<unsigned char>(list[end]))) ++end;
      if (end > start) {
        auto it = root.namespaces->find(list.substr(start, end - start));
        if (it == root.namespaces->end())
          throw XamlParseException(
              file, root.line, root.qualified(),
              "mc:Ignorable names an undeclared prefix '" + list.substr(start, end - start) + "'");
        // Storing the URI means that a different prefix bound to the same namespace further down
        // is ignored too.
        context->ignorable.insert(it->second);
      }
      start = end;
    }
  }
  return context;
}

}  // namespace

// Builds a free-standing object. As there is no component, connection ids are still checked to be
// numbers but connect nothing.
foundation::ObjectPtr XamlReader::Load(std::string_view markup, const std::string& file_name) {
  NodePtr root = parse(markup, file_name);
  Builder builder(make_context(*root, file_name, nullptr), true, {});
  return builder.Build(root);
}

// Treats the component as the already created root of the markup. Nothing is rolled back on an
// error: a component whose load throws part way keeps the properties, children and connections
// made so far.
void XamlReader::LoadInto(const foundation::ObjectPtr& component, std::string_view markup,
                          const std::string& file_name) {
  if (!component) throw std::invalid_argument("XamlReader::LoadInto: no component");
  NodePtr root = parse(markup, file_name);
  if (root->local.find('.') != std::string::npos)
    throw XamlParseException(file_name, root->line, root->qualified(),
                             "the root cannot be a property element");
  // There is no context yet, and so no cache; it is made only after the checks below have passed.
  auto type = resolve_type(nullptr, root->ns, root->local);
  if (!type)
    throw XamlParseException(file_name, root->line, root->qualified(),
                             "unknown element type '" + root->qualified() + "'");
  auto component_type = lookup_type(component->GetRuntimeClassName());
  // If the runtime class name is not registered, the object's dynamic C++ type is tried. When
  // neither is known, the compatibility check below is skipped.
  if (!component_type) component_type = XamlTypeInfoProvider::Find(std::type_index(typeid(*component)));
  if (component_type && !component_type->IsAssignableTo(type->FullName()))
    throw XamlParseException(
        file_name, root->line, root->qualified(),
        "the component is a " + component_type->FullName() + ", not a " + type->FullName());
  Builder builder(make_context(*root, file_name, component), true, {});
  // Members are looked up on the type the root element names, not on the component's own type, so
  // root attributes can set only what that type offers.
  builder.BuildInto(component, type, *root);
}

// Reads the whole file before parsing, and passes the path on as the name shown in parse errors.
// Any failure to open it is reported as NotFound.
void XamlReader::LoadFileInto(const foundation::ObjectPtr& component, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    throw foundation::PlatformError(foundation::ErrorCode::NotFound,
                                    "cannot read the markup file " + file.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LoadInto(component, bytes, file.string());
}

}  // namespace platform::xaml
