/*
 * Turns a type name into a live page: it looks up the type, activates it, links the page to the
 * frame and makes it the content. A failure in lookup or activation becomes a NavigationFailed
 * event and a false result, with the frame's state untouched.
 */
#include "platform/xaml/Frame.h"

#include <stdexcept>

#include "platform/xaml/Application.h"
#include "platform/xaml/IXamlMetadataProvider.h"
#include "platform/xaml/Page.h"
#include "platform/xaml/XamlTypeInfoProvider.h"

namespace platform::xaml {

namespace {

IXamlTypePtr find_type(const TypeName& type) {
  // The application's own types take precedence; the general type information is asked when the
  // application offers no provider or doesn't know the type.
  if (auto* provider = dynamic_cast<IXamlMetadataProvider*>(Application::Current().get())) {
    if (auto found = provider->GetXamlType(type)) return found;
  }
  return XamlTypeInfoProvider().GetXamlTypeByType(type);
}

}  // namespace

bool Frame::Navigate(const TypeName& page_type, const foundation::ObjectPtr& parameter) {
  (void)parameter;
  UIElementPtr page;
  std::exception_ptr error;
  try {
    auto type = find_type(page_type);
    if (!type) throw std::runtime_error("unknown page type " + page_type.Name);
    if (!type->IsConstructible())
      throw std::runtime_error("the page type " + page_type.Name + " cannot be created");
    page = std::dynamic_pointer_cast<UIElement>(type->ActivateInstance());
    if (!page) throw std::runtime_error("the type " + page_type.Name + " is not a page");
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    foundation::ObjectPtr self = weak_from_this().lock();
    failed_(self, NavigationFailedEventArgs(page_type, error));
    return false;
  }
  if (auto p = std::dynamic_pointer_cast<Page>(page))
    p->SetFrame(std::static_pointer_cast<Frame>(weak_from_this().lock()));
  // Set before the content, so code that hears of the new content reads the matching page type.
  current_type_ = page_type;
  Content(std::static_pointer_cast<foundation::Object>(page));
  return true;
}

}  // namespace platform::xaml
