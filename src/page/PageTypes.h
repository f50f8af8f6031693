#pragma once

namespace vorta_scanner_free {

// The markup type information of the system's own types: the page
// ("vorta_scanner_free.MainPage", with its activator and its member
// "_DeleteButton"), the item's bindable properties by name (for the row
// template's bindings) and the view model's Items (for the list's binding).
//
// The application registers them once at start-up, before the frame
// navigates to the page; tests call it before they build a page. Calling it
// again replaces the records with equal ones.
class PageTypes {
 public:
  PageTypes() = delete;
  static void Register();
};

}  // namespace vorta_scanner_free
