#pragma once

#include <map>
#include <memory>
#include <string>

namespace platform::system {

// The resource context of the current view: the qualifiers (language,
// scale, device family, ...) under which resources are chosen. This platform
// chooses resources by language alone (see ResourceLoader) and sets no
// qualifier, so QualifierValues() is empty.
class ResourceContext {
 public:
  using QualifierMap = std::map<std::string, std::string>;

  static std::shared_ptr<ResourceContext> GetForCurrentView();

  const QualifierMap& QualifierValues() const { return qualifiers_; }

 private:
  QualifierMap qualifiers_;
};

}  // namespace platform::system
