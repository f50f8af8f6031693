/*
 * Starts the page's binding context with an empty list, not a null one.
 */
#include "model/vortaViewModel.h"

namespace vorta_scanner_free {

vortaViewModel::vortaViewModel() : _items(std::make_shared<vortaItemList>()) {}

}  // namespace vorta_scanner_free
